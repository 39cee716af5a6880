#pragma once
// The waterfall: the spectrum's newest single frame as one line of colour a block, column by
// column over the spectrum's 200 to 2500 Hz, from dark blue through yellow to white. The
// contrast follows the noise floor, so that the band's noise stays dark blue whatever the
// input level, and a signal shows as a trail as bright as it stands above it.
#include <array>
#include <cstdint>

#include "receive/spectrum.h"

namespace kavolin {

struct FourierState;

class WaterfallLine {
public:
    WaterfallLine();

    // The spectrum's newest frame as `sp.width` pixels, 0xFFRRGGBB; the floor moves with it.
    const uint32_t* draw(const SpectrumState& sp, const FourierState& f);
    // Forgets the floor, as for another receiver.
    void reset() { floor_db_ = 0; lines_ = 0; }

    // dB over the floor of the darkest and of the brightest colour.
    static constexpr double kBlackOverFloor = -3;
    static constexpr double kWhiteOverFloor = 40;

    double floor_db() const { return floor_db_; }
    // The colour of a level, dB over the floor.
    uint32_t colour(double over_floor_db) const;

private:
    std::array<uint32_t, 256> palette_{};
    std::array<uint32_t, kMaxCurvePoints> line_{};
    std::array<float, kMaxCurvePoints> level_{};  // dB, by column
    std::array<float, kMaxCurvePoints> sorted_{};
    double floor_db_ = 0;
    uint32_t lines_ = 0;
};

}  // namespace kavolin
