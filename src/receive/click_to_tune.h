#pragma once
// Finding the two tones of a signal near a press on the spectrum.
#include <cstdint>

namespace kavolin {

struct EngineParameters;
struct FourierState;

struct TonePair {
    bool found = false;   // false when neither neighbour lies within the displayed bins
    uint16_t mark = 0;    // Hz
    uint16_t space = 0;   // Hz
};

// Bins either side of the expected second peak that are searched, by speed.
int32_t tone_search_half_width(uint16_t speed);

// The pair of peaks around the strongest bin of low_bin..high_bin, keeping the current shift
// and sense of `p`, read from the three-frame sums.
TonePair estimate_tones(const EngineParameters& p, const FourierState& f, int32_t low_bin,
                        int32_t high_bin);

}  // namespace kavolin
