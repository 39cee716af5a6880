#pragma once
// Where the wanted signal's two tones are, from the spectrum of the baseband around them. A
// pair counts only when both its tones stand out of the noise, the told shift apart: a single
// tone, a carrier or a stronger signal elsewhere neither pulls the estimate nor is taken for the
// pair. It is first looked for within a reach of the told pair (which is preferred whenever a
// pair stands there), then followed wherever it drifts.
#include <array>
#include <complex>
#include <cstdint>
#include <vector>

#include "receive/float_fft.h"

namespace kavolin {

struct PairTrackerSetup {
    double rate = 2756;        // baseband samples per second
    double mark_hz = -85;      // the tones, from the baseband's centre
    double space_hz = 85;
    double baud = 45.45;
    double reach_hz = 100;     // how far from the told pair a pair is looked for
};

class PairTracker {
public:
    void set_up(const PairTrackerSetup& setup);
    // One baseband sample; true when the spectrum has been looked at again (about ten times a second).
    bool push(std::complex<double> z)
    {
        ring_[static_cast<std::size_t>(count_++) & (kLength - 1)] = z;
        if ((count_ & (kHop - 1)) != 0 || count_ < kLength) return false;
        look();
        return true;
    }

    // A pair has been found and is followed.
    bool locked() const { return locked_; }
    // Found at the last look, where it was not a moment before.
    bool found_now() const { return found_now_; }
    // Both tones stood out at the last look.
    bool present() const { return present_; }
    // The pair's offset from the told one, Hz.
    double offset_hz() const { return offset_hz_; }
    // Where the tone is followed, from the baseband's centre, Hz (0 mark, 1 space).
    double tone_frequency(int tone) const { return (tone == 0 ? setup_.mark_hz : setup_.space_hz) + offset_hz_; }
    // Each tone within a few Hz of where it is followed: its runs keep their phase.
    bool settled() const { return settled_; }
    // How far the weaker tone's peak stands above the noise floor around the pair, dB (0 until found).
    double clearance_db() const { return clearance_db_; }
    // The baseband's centre moved by `hz`: the spectra and the offset move with it.
    void recentre(double hz);

    // Samples each look spans.
    static constexpr int kSpan = 512;

private:
    static constexpr int kLength = kSpan;
    static constexpr int kHop = 256;

    void look();
    double bin_hz() const { return setup_.rate / kLength; }
    // Bin of a frequency (may lie outside the array; then nothing is there).
    double bin_of(double hz) const { return hz / bin_hz() + kLength / 2; }
    // Power around `hz` within half a baud, above the noise floor.
    double tone_excess(const std::vector<double>& spectrum, double hz, double floor) const;
    double noise_floor(const std::vector<double>& spectrum) const;
    // How well a keyed tone at `hz` explains the spectrum.
    double tone_match(const std::vector<double>& spectrum, double hz, double floor) const;
    // The pair's error (both tones moved together) that best explains the spectrum, and each
    // tone's own best (the pair's when `pair_only`), Hz.
    double best_fit(const std::vector<double>& spectrum, double mark, double space, double floor, bool pair_only,
                    double& mark_error, double& space_error) const;
    // Mean power within `bauds` of `hz`.
    double tone_power(const std::vector<double>& spectrum, double hz, double bauds) const;
    // The spectrum peaks at `hz` as a keyed tone's does; `outward` points away from the pair's other tone.
    bool stands_as_a_tone(const std::vector<double>& spectrum, double hz, double outward) const;
    void search();
    void follow();

    PairTrackerSetup setup_;
    std::array<std::complex<double>, kLength> ring_{};
    int64_t count_ = 0;
    std::array<float, kLength> window_{};
    FloatFft fft_{kLength};
    std::vector<double> shape_;  // a keyed tone's spectrum against its distance, bauds
    std::vector<double> fast_, slow_;  // power by bin, centre at kLength / 2
    double strongest_fast_ = 0, strongest_slow_ = 0;
    std::vector<double> scratch_;
    int looks_ = 0;
    bool locked_ = false, found_now_ = false, present_ = false, settled_ = false;
    bool confirmed_ = false;  // present at a look after the one that found it
    int absent_looks_ = 0;
    double offset_hz_ = 0;
    double clearance_db_ = 0;
    double drift_hz_ = 0;  // per look
};

}  // namespace kavolin
