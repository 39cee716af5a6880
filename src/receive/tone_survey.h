#pragma once
// The tones a whole recording held: the spectrum's single frames summed over its length. A
// decode that found nothing names the strongest two, so that the operator knows where to tune.
#include <array>
#include <cstdint>

#include "receive/spectrum.h"

namespace kavolin {

struct FourierState;

struct ToneSurvey {
    std::array<uint64_t, kLastDisplayedBin + 1> sums{};  // by bin; only the displayed band is filled
    uint32_t frames = 0;
};

struct StrongTones {
    int count = 0;                   // 0 when no tone stands out of the band, else 1 or 2
    uint16_t lower = 0, higher = 0;  // Hz; with one tone both are that tone
};

// Closer peaks belong to one keyed tone (its sidebands); the narrowest shift in use is 170 Hz.
constexpr int32_t kToneSeparationHz = 60;

// Adds the newest single frame of the spectrum.
void add_spectrum_frame(ToneSurvey& survey, const FourierState& f);
// The two strongest peaks of the band that stand out of its average, at least kToneSeparationHz
// apart.
StrongTones strongest_tones(const ToneSurvey& survey);

}  // namespace kavolin
