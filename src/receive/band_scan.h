#pragma once
// Every RTTY signal in the passband at once. The scan looks for pairs of spectral peaks at a
// standard shift (170, 200, 425, 850 Hz), keeps those whose tones are keyed against each other
// at a standard speed, and copies each with a deep decoder of its own, with its own tuning
// and letters/figures state. A signal keeps its decoder while it is on the air and is dropped
// after a silence. Qt-free; the window and `kavolin decode --all` both run it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "receive/band_spectrum.h"
#include "receive/keying_analysis.h"
#include "receive/shift_decoder.h"

namespace kavolin {

class DeepDecoder;

struct BandOptions {
    double rate = 22050;           // samples per second
    bool afc = true;               // each decoder follows its own signal's drift
    UnshiftOnSpace unshift = UnshiftOnSpace::Auto;  // each learns its own sender's habit
    // Everything copied is kept for copies(); without, a window that runs for hours keeps only
    // the end of what each signal on the air copied.
    bool keep_copies = true;
};

// A signal as the scan knows it.
struct BandSignal {
    uint32_t id = 0;       // stable while the signal is followed; never reused in a run
    double mark_hz = 0;    // where its tones are now, the decoder's tuning included
    double space_hz = 0;
    BandSpeed speed{45, 10000.0 / 220};
    double snr_db = 0;     // its power over the noise's in 2500 Hz, averaged while it is heard
    double snr_seconds = 0;  // how long the SNR has been measured: a moment, and it is still rough
    std::string text;      // everything it copied, Windows-1252; CR starts a line, as in the pane
    // The lower of its two tones, Hz: signals are shown in this order.
    double low_hz() const { return mark_hz < space_hz ? mark_hz : space_hz; }
};

class BandScan {
public:
    BandScan();
    ~BandScan();
    BandScan(const BandScan&) = delete;
    BandScan& operator=(const BandScan&) = delete;

    // Forgets every signal and starts afresh.
    void set_up(const BandOptions& options);
    // Samples as the sound card delivers them: unsigned 8-bit, 128 the zero line.
    void push(const uint8_t* samples, std::size_t n);
    // Audio of any scale, as a channel of a wideband receiver gives it.
    void push(const float* samples, std::size_t n);
    // The end of the audio: every decoder shows what it still holds.
    void finish();

    // The signals followed now, in order of frequency; valid until the next push or set-up.
    const std::vector<const BandSignal*>& on_air() const { return shown_; }
    // Everything copied since the set-up: one entry per signal with text, dropped ones
    // included, the same tones and speed counted as one signal, in order of frequency.
    std::vector<BandSignal> copies() const;
    // Moves on whenever a signal comes, goes or copies a character.
    uint64_t changes() const { return changes_; }

private:
    struct Followed;

    void push_sample(float x);
    void scan();
    void find_signals();
    // The spectrum's peaks above the floor, each the highest within three bins.
    void find_peaks();
    // Pairs of peaks a standard shift apart and of like power, the strongest first.
    void pair_peaks();
    // The likeliest pairs not yet followed, looked at for the keying of a signal.
    void try_candidates();
    bool claimed(double low_hz, double high_hz) const;
    // The pair's keying matches that of a signal followed (other than `itself`): it is its
    // product, not a signal.
    bool shadow(std::size_t span, double low_hz, double high_hz, const Followed* itself);
    // `first_seen`: the sample position where its keying was first seen.
    void start_following(double low_hz, double high_hz, const KeyingVerdict& v, int64_t first_seen);
    // Filter and decoder set up on the signal's tones as the scan found them.
    void tune(Followed& f);
    void look_again(Followed& f);
    void take_characters(Followed& f);
    void drop_silent();
    void update_shown();
    // The last n samples in order, oldest first.
    const float* recent(std::size_t n);
    // n samples from the position `first` on, which must still be kept.
    const float* stretch(int64_t first, std::size_t n);
    // The power at a tone, the strongest bin within a few hertz of it.
    float tone_power(const std::vector<float>& p, double hz) const;
    bool heard(const Followed& f, double hz) const;
    // The signal's power over the noise's in 2500 Hz, from the averaged spectrum.
    double power_over_noise(const Followed& f) const;

    BandOptions options_;
    BandSpectrum spectrum_;
    KeyingAnalysis analysis_;
    std::vector<float> history_;  // the last seconds of audio, a ring
    std::size_t history_mask_ = 0;
    int64_t pushed_ = 0;          // samples since the set-up
    std::vector<float> scratch_;
    std::vector<float> sorted_;
    std::vector<double> candidate_edges_;
    struct Peak {
        double hz;
        float power;
    };
    std::vector<Peak> peaks_;
    struct Candidate {
        double low_hz, high_hz;
        float weaker;  // the weaker tone's power
    };
    std::vector<Candidate> candidates_;
    double floor_ = 0;            // the band's noise power in a bin
    double noise_ = 0;            // the same, measured for the SNR
    int frames_ = 0;

    struct Rejected {
        double low_hz, high_hz;
        int64_t until;            // sample positions: not looked at before,
        int64_t forget;           // and counted afresh after
        int times;                // found not keyed so many times in a row, less one
    };
    std::vector<Rejected> rejected_;
    struct Replacement {
        double low_hz, high_hz;
        KeyingVerdict verdict;
        int64_t first_seen;
    };
    std::vector<Replacement> replacements_;
    std::vector<std::unique_ptr<Followed>> followed_;
    std::vector<std::unique_ptr<DeepDecoder>> spare_;  // decoders of dropped signals, reused
    std::vector<BandSignal> finished_;
    std::vector<const BandSignal*> shown_;
    uint32_t next_id_ = 1;
    uint64_t changes_ = 0;
};

// "45.45", "50", "75", "100".
const char* band_speed_name(const BandSpeed& s);

}  // namespace kavolin
