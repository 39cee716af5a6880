/*
 * Estimates mark and space from the spectrum within a given range of bins. The strongest bin there
 * is taken as one tone; the other is sought one shift above and one shift below it, and the
 * stronger side wins. The two peaks fix only the centre of the pair, while the spacing stays the
 * current shift.
 */
#include "receive/click_to_tune.h"

#include <algorithm>
#include <cstdlib>

#include "receive/engine_parameters.h"
#include "receive/fft.h"
#include "receive/spectrum.h"

namespace kavolin {

int32_t tone_search_half_width(uint16_t speed)
{
    switch (speed) {
    case 45: return 17;
    case 75: return 28;
    case 100: return 37;
    default: return 19;  // 50; reception never runs at another speed
    }
}

namespace {

int32_t largest_near(const FourierState& f, int32_t centre, int32_t h)
{
    int32_t largest = f.magnitude[centre - h];
    for (int32_t bin = centre - h; bin <= centre + h; ++bin) largest = std::max(largest, f.magnitude[bin]);
    return largest;
}

}  // namespace

TonePair estimate_tones(const EngineParameters& p, const FourierState& f, int32_t low_bin, int32_t high_bin)
{
    const int32_t peak = strongest_bin(f, low_bin, high_bin);
    const int32_t shift = std::abs(static_cast<int32_t>(p.space) - static_cast<int32_t>(p.mark));
    // The shift in whole bins, rounded down; kBinWidth is in thousandths of a hertz.
    const int32_t s = shift * 1000 / kBinWidth;
    const int32_t h = tone_search_half_width(p.speed);

    const bool room_above = peak + s <= kLastDisplayedBin;
    const bool room_below = peak - s >= kFirstDisplayedBin;
    // A shift wider than half the display leaves no side to search: the tuning stays.
    if (!room_above && !room_below) return {};
    // The -1 makes a side without room lose to a magnitude of 0 or more.
    const int32_t above = room_above ? largest_near(f, peak + s, h) : -1;
    const int32_t below = room_below ? largest_near(f, peak - s, h) : -1;
    const int32_t centre = above > below ? peak + s : peak - s;
    const int32_t other = strongest_bin(f, centre - h, centre + h);

    // Twice the centre, in thousandths of a hertz: peaks at 1000 and 1180 Hz with a shift of 170
    // give 2180000, hence low 1005 and high 1175.
    const int32_t sum = (peak + other) * kBinWidth;
    const auto low = static_cast<uint16_t>((sum - shift * 1000) / 2000);
    const auto high = static_cast<uint16_t>((sum + shift * 1000) / 2000);
    if (p.reversed) return {true, high, low};
    return {true, low, high};
}

}  // namespace kavolin
