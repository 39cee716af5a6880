#include "receive/baseband.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavolin {

void Baseband::set_up(double rate, double centre_hz, double target_rate)
{
    rate_ = rate;
    decimation_ = std::clamp(static_cast<int>(std::lround(rate / target_rate)), 1, kMostDecimation);
    filled_ = 0;
    phasor_ = 1;
    blocks_ = 0;
    previous_sum_ = previous_weighted_ = 0;
    out_ = 0;
    centre_hz_ = -1;
    retune(centre_hz);
}

void Baseband::retune(double centre_hz)
{
    if (centre_hz == centre_hz_) return;
    centre_hz_ = centre_hz;
    const double w = 2 * std::numbers::pi * centre_hz / rate_;
    for (int i = 0; i < decimation_; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const auto re = static_cast<float>(std::cos(w * i)), im = static_cast<float>(-std::sin(w * i));
        table_[k] = Four{re, im, static_cast<float>(i) * re, static_cast<float>(i) * im};
    }
    step_ = std::polar(1.0, -w * decimation_);
}

void Baseband::convert_block(const float* block)
{
    // The block's samples mixed down, summed plainly and weighted by their place: the two halves
    // of the triangle that this block ends and the next one begins. The oscillator's phase at
    // the block's start multiplies the block's sums once, not every sample.
    // Two partial sums of each, for the even and odd samples: they add up in parallel.
    Four even{}, odd{};
    int i = 0;
    for (; i + 1 < decimation_; i += 2) {
        const auto k = static_cast<std::size_t>(i);
        even += block[k] * table_[k];
        odd += block[k + 1] * table_[k + 1];
    }
    if (i < decimation_) {
        const auto k = static_cast<std::size_t>(i);
        even += block[k] * table_[k];
    }
    const Four s = even + odd;
    const std::complex<double> sum = phasor_ * std::complex<double>(s[0], s[1]);
    const std::complex<double> weighted = phasor_ * std::complex<double>(s[2], s[3]);
    const double m = decimation_;
    out_ = (previous_sum_ + previous_weighted_ + (m - 1) * sum - weighted) / m;
    previous_sum_ = sum;
    previous_weighted_ = weighted;
    filled_ = 0;
    phasor_ *= step_;
    if ((++blocks_ & 255) == 0) phasor_ /= std::abs(phasor_);
}

}  // namespace kavolin
