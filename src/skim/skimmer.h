#pragma once
// The band scan's signals read for stations calling CQ, and each such station spotted: at its
// mark's radio frequency, with its SNR and speed, no sooner again than ten minutes for the same
// call within 100 Hz. Qt-free; `kavolin skim` and the windows both run it.
#include <cstdint>
#include <string>
#include <vector>

#include "receive/band_scan.h"

namespace kavolin {

struct Spot {
    std::string call;      // upper case
    double rf_khz = 0;     // of the mark
    double snr_db = 0;
    BandSpeed speed{45, 10000.0 / 220};
    int64_t utc_seconds = 0;  // since the epoch
    uint32_t signal_id = 0;   // the band scan's signal it came from
};

// Where the receiver's audio stands on the air.
struct Dial {
    double khz = 0;       // the rig's dial (suppressed carrier)
    bool lsb = false;     // audio tones below the dial
    // The radio frequency of an audio tone, kHz.
    double rf_khz(double audio_hz) const { return lsb ? khz - audio_hz / 1000 : khz + audio_hz / 1000; }
};

class Skimmer {
public:
    static constexpr std::size_t kTextRead = 300;     // the end of each signal's text that is read
    static constexpr int64_t kRespotSeconds = 600;
    static constexpr double kSameStationHz = 100;
    static constexpr double kSnrSeconds = 1;  // of a signal's spectrum measured before its SNR is given

    explicit Skimmer(Dial dial = {}) : dial_(dial) {}
    void set_dial(Dial dial) { dial_ = dial; }
    const Dial& dial() const { return dial_; }

    // Reads the signals on the air now; the spots new since the last look are returned. A
    // signal is read again only when its text has changed, and spotted once its SNR is known.
    // `channel`: which band scan they come from, when several share the skimmer (each with its
    // own dial, set before its look).
    std::vector<Spot> look(const std::vector<const BandSignal*>& on_air, int64_t utc_seconds, uint32_t channel = 0);

    // The call last spotted on a signal, empty when none.
    std::string call_of(uint32_t signal_id, uint32_t channel = 0) const;

    // Every signal heard since the start, one entry for the same speed within 50 Hz, by when
    // it was first heard; the oldest forgotten beyond a thousand.
    struct Heard {
        double rf_khz = 0;
        BandSpeed speed{45, 10000.0 / 220};
        double snr_db = 0;   // the best
        std::string call;    // the last spotted on it
    };
    const std::vector<Heard>& heard() const { return heard_; }
    uint64_t spots_made() const { return spots_made_; }
    // The spots of the last ten minutes, oldest first: all a re-spot is weighed against.
    const std::vector<Spot>& recent() const { return recent_; }

private:
    struct Read {
        uint32_t channel;
        uint32_t id;
        std::size_t size;      // of its text when last read
        std::string tail;      // the end of it then, which tells a change once the text is cut
        std::string call;
    };
    bool spotted_lately(const Spot& s) const;
    void note_heard(const BandSignal& signal, const std::string& call);

    Dial dial_;
    std::vector<Read> read_;
    std::vector<Spot> recent_;
    std::vector<Heard> heard_;
    uint64_t spots_made_ = 0;
};

}  // namespace kavolin
