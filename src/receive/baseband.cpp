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
        table_re_[k] = static_cast<float>(std::cos(w * i));
        table_im_[k] = static_cast<float>(-std::sin(w * i));
        weighted_re_[k] = static_cast<float>(i) * table_re_[k];
        weighted_im_[k] = static_cast<float>(i) * table_im_[k];
    }
    step_ = std::polar(1.0, -w * decimation_);
}

void Baseband::convert_block(const float* block)
{
    // The block's samples mixed down, summed plainly and weighted by their place: the two halves
    // of the triangle that this block ends and the next one begins. The oscillator's phase at
    // the block's start multiplies the block's sums once, not every sample.
    // Two partial sums of each, for the even and odd samples: they add up in parallel.
    float sr0 = 0, si0 = 0, wr0 = 0, wi0 = 0, sr1 = 0, si1 = 0, wr1 = 0, wi1 = 0;
    int i = 0;
    for (; i + 1 < decimation_; i += 2) {
        const auto k = static_cast<std::size_t>(i);
        const float x0 = block[k], x1 = block[k + 1];
        sr0 += x0 * table_re_[k];
        si0 += x0 * table_im_[k];
        wr0 += x0 * weighted_re_[k];
        wi0 += x0 * weighted_im_[k];
        sr1 += x1 * table_re_[k + 1];
        si1 += x1 * table_im_[k + 1];
        wr1 += x1 * weighted_re_[k + 1];
        wi1 += x1 * weighted_im_[k + 1];
    }
    if (i < decimation_) {
        const auto k = static_cast<std::size_t>(i);
        sr0 += block[k] * table_re_[k];
        si0 += block[k] * table_im_[k];
        wr0 += block[k] * weighted_re_[k];
        wi0 += block[k] * weighted_im_[k];
    }
    const std::complex<double> sum = phasor_ * std::complex<double>(sr0 + sr1, si0 + si1);
    const std::complex<double> weighted = phasor_ * std::complex<double>(wr0 + wr1, wi0 + wi1);
    const double m = decimation_;
    out_ = (previous_sum_ + previous_weighted_ + (m - 1) * sum - weighted) / m;
    previous_sum_ = sum;
    previous_weighted_ = weighted;
    filled_ = 0;
    phasor_ *= step_;
    if ((++blocks_ & 255) == 0) phasor_ /= std::abs(phasor_);
}

}  // namespace kavolin
