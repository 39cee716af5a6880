#include "receive/band_filter.h"

#include <cmath>
#include <numbers>

namespace kavolin {

void BandFilter::set_up(double rate, double centre_hz, double half_width_hz)
{
    rate_ = rate;
    constexpr int kOrder = 2 * static_cast<int>(std::tuple_size_v<decltype(sections_)>);
    // Each section a Butterworth pole pair, through the bilinear transform with the cut-off prewarped.
    const double k = std::tan(std::numbers::pi * half_width_hz / rate);
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const double q = 1 / (2 * std::sin(std::numbers::pi * (2 * static_cast<double>(i) + 1) / (2 * kOrder)));
        const double norm = 1 / (1 + k / q + k * k);
        const double b0 = k * k * norm;
        sections_[i] = Section{b0, 2 * b0, b0, 2 * (k * k - 1) * norm, (1 - k / q + k * k) * norm, {}, {}};
    }
    phase_ = 1;
    since_ = 0;
    move_to(centre_hz);
}

void BandFilter::move_to(double centre_hz)
{
    turn_ = std::polar(1.0, 2 * std::numbers::pi * centre_hz / rate_);
}

}  // namespace kavolin
