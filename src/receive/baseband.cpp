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
        table_re_[static_cast<std::size_t>(i)] = static_cast<float>(std::cos(w * i));
        table_im_[static_cast<std::size_t>(i)] = static_cast<float>(-std::sin(w * i));
    }
    step_ = std::polar(1.0, -w * decimation_);
}

void Baseband::convert_block()
{
    // The block's samples mixed down, summed plainly and weighted by their place: the two halves
    // of the triangle that this block ends and the next one begins.
    const float pr = static_cast<float>(phasor_.real()), pi = static_cast<float>(phasor_.imag());
    float sr = 0, si = 0, wr = 0, wi = 0;
    for (int i = 0; i < decimation_; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const float x = block_[k];
        const float zr = x * (table_re_[k] * pr - table_im_[k] * pi);
        const float zi = x * (table_re_[k] * pi + table_im_[k] * pr);
        sr += zr;
        si += zi;
        wr += static_cast<float>(i) * zr;
        wi += static_cast<float>(i) * zi;
    }
    const std::complex<double> sum(sr, si), weighted(wr, wi);
    const double m = decimation_;
    out_ = (previous_sum_ + previous_weighted_ + (m - 1) * sum - weighted) / m;
    previous_sum_ = sum;
    previous_weighted_ = weighted;
    filled_ = 0;
    phasor_ *= step_;
    if ((++blocks_ & 255) == 0) phasor_ /= std::abs(phasor_);
}

}  // namespace kavolin
