#include "receive/tone_survey.h"

#include <algorithm>
#include <cstdlib>

#include "receive/fft.h"

namespace kavolin {

namespace {

// A tone stands out when its sum is this many times the band's average: the strongest bin of
// noise alone, summed over a second of frames, stays below twice it.
constexpr uint64_t kStandOutFactor = 3;
// The second tone of a pair is at least this fraction of the first (a fade costs a few dB);
// what is weaker is the leakage of the first into the bins beside it.
constexpr uint64_t kSecondToneFraction = 10;
// A peak is the largest sum within this many bins either side (8 Hz): a slope is none.
constexpr int32_t kPeakHalfWidth = 3;
constexpr int32_t kSeparationBins = kToneSeparationHz * 1000 / kBinWidth;

uint16_t bin_hz(int32_t bin) { return static_cast<uint16_t>((int64_t{bin} * kBinWidth + 500) / 1000); }

bool is_peak(const ToneSurvey& t, int32_t bin)
{
    const int32_t first = std::max(kFirstDisplayedBin, bin - kPeakHalfWidth);
    const int32_t last = std::min(kLastDisplayedBin, bin + kPeakHalfWidth);
    for (int32_t b = first; b <= last; ++b)
        if (t.sums[b] > t.sums[bin]) return false;
    return true;
}

// The strongest peak above `floor` that lies far enough from `away` (-1: anywhere), or -1.
int32_t strongest_peak(const ToneSurvey& t, uint64_t floor, int32_t away)
{
    int32_t best = -1;
    for (int32_t bin = kFirstDisplayedBin; bin <= kLastDisplayedBin; ++bin) {
        if (t.sums[bin] <= floor || (away >= 0 && std::abs(bin - away) < kSeparationBins)) continue;
        if ((best < 0 || t.sums[bin] > t.sums[best]) && is_peak(t, bin)) best = bin;
    }
    return best;
}

}  // namespace

void add_spectrum_frame(ToneSurvey& survey, const FourierState& f)
{
    // history[2] is the newest frame, bin b at index b - 1.
    for (int32_t bin = kFirstDisplayedBin; bin <= kLastDisplayedBin; ++bin)
        survey.sums[bin] += static_cast<uint64_t>(std::max(0, f.history[2][bin - 1]));
    ++survey.frames;
}

StrongTones strongest_tones(const ToneSurvey& survey)
{
    uint64_t total = 0;
    for (int32_t bin = kFirstDisplayedBin; bin <= kLastDisplayedBin; ++bin) total += survey.sums[bin];
    const uint64_t floor = kStandOutFactor * total / (kLastDisplayedBin - kFirstDisplayedBin + 1);
    StrongTones tones;
    const int32_t first = strongest_peak(survey, floor, -1);
    if (first < 0) return tones;
    const int32_t second = strongest_peak(survey, std::max(floor, survey.sums[first] / kSecondToneFraction), first);
    tones.count = second < 0 ? 1 : 2;
    tones.lower = bin_hz(second < 0 ? first : std::min(first, second));
    tones.higher = bin_hz(std::max(first, second));
    return tones;
}

}  // namespace kavolin
