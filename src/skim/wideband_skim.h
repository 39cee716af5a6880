#pragma once
// A wideband I/Q receiver skimmed: its span through the channeliser, a band scan on every
// channel, one skimmer over them all, so that a signal two channels share is spotted once.
#include <cstdint>
#include <memory>
#include <vector>

#include "receive/band_scan.h"
#include "skim/channeliser.h"
#include "skim/skimmer.h"

namespace kavolin {

class WidebandSkim {
public:
    // `centre_khz`: the receiver's tuning, the middle of the span. `swap_iq`: I and Q the other
    // way round on the card, which mirrors the span.
    WidebandSkim(double rate, double centre_khz, bool swap_iq, const BandOptions& options);

    // I/Q frames, I first unless swapped, full scale 1. The spots found meanwhile are appended.
    void push(const float* iq, std::size_t frames, int64_t utc_seconds, std::vector<Spot>& spots);

    Skimmer& skimmer() { return skimmer_; }
    std::size_t channels() const { return channeliser_.channels(); }
    // The span's signals followed now, over every channel.
    std::size_t signals_on_air() const;

private:
    Channeliser channeliser_;
    double centre_khz_;
    bool swap_;
    std::vector<std::unique_ptr<BandScan>> scans_;
    Skimmer skimmer_;
    std::vector<float> swapped_;
};

}  // namespace kavolin
