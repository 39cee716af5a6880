#include "receive/waterfall.h"

#include <algorithm>
#include <cmath>

#include "receive/fft.h"

namespace kavolin {

namespace {

struct Stop {
    double at;  // 0..1 along the scale
    int r, g, b;
};
// Dark blue for the noise, blue for a trace above it, then yellow and white for signals.
constexpr Stop kStops[] = {{0, 0, 0, 48}, {0.2, 0, 60, 255}, {0.5, 255, 255, 0}, {1, 255, 255, 255}};

// The floor moves by a fifth of each new line's, so that it settles in a couple of seconds.
constexpr double kFloorWeight = 0.2;

uint32_t rgb(int r, int g, int b)
{
    return 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
}

}  // namespace

WaterfallLine::WaterfallLine()
{
    for (std::size_t i = 0; i < palette_.size(); ++i) {
        const double x = static_cast<double>(i) / (palette_.size() - 1);
        std::size_t k = 0;
        while (k + 2 < std::size(kStops) && x > kStops[k + 1].at) ++k;
        const Stop& a = kStops[k];
        const Stop& b = kStops[k + 1];
        const double t = (x - a.at) / (b.at - a.at);
        palette_[i] = rgb(static_cast<int>(std::lround(a.r + t * (b.r - a.r))),
                          static_cast<int>(std::lround(a.g + t * (b.g - a.g))),
                          static_cast<int>(std::lround(a.b + t * (b.b - a.b))));
    }
}

uint32_t WaterfallLine::colour(double over_floor_db) const
{
    const double x = (over_floor_db - kBlackOverFloor) / (kWhiteOverFloor - kBlackOverFloor);
    const auto i = static_cast<std::size_t>(std::clamp(std::lround(x * (palette_.size() - 1)), 0L,
                                                       static_cast<long>(palette_.size() - 1)));
    return palette_[i];
}

const uint32_t* WaterfallLine::draw(const SpectrumState& sp, const FourierState& f)
{
    const int32_t w = std::clamp(sp.width, 2, kMaxCurvePoints);
    constexpr int32_t kBins = kLastDisplayedBin - kFirstDisplayedBin;
    for (int32_t x = 0; x < w; ++x) {
        // Every bin the column covers, so that a narrow tone shows however wide the image.
        const int32_t first = kFirstDisplayedBin + kBins * x / (w - 1);
        const int32_t last = std::max(first, kFirstDisplayedBin + kBins * (x + 1) / (w - 1) - 1);
        int32_t strongest = 0;
        for (int32_t bin = first; bin <= std::min(last, kLastDisplayedBin); ++bin)
            strongest = std::max(strongest, f.history[2][static_cast<std::size_t>(bin - 1)]);
        level_[static_cast<std::size_t>(x)] = static_cast<float>(20 * std::log10(std::max(strongest, 1)));
    }
    // Most of the band is noise: its median is the floor.
    std::copy_n(level_.begin(), w, sorted_.begin());
    std::nth_element(sorted_.begin(), sorted_.begin() + w / 2, sorted_.begin() + w);
    const double median = sorted_[static_cast<std::size_t>(w / 2)];
    floor_db_ = lines_ == 0 ? median : floor_db_ + kFloorWeight * (median - floor_db_);
    ++lines_;
    for (int32_t x = 0; x < w; ++x) line_[static_cast<std::size_t>(x)] = colour(level_[static_cast<std::size_t>(x)] - floor_db_);
    return line_.data();
}

}  // namespace kavolin
