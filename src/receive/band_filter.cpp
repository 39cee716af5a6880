/*
 * Designs the low-pass sections and does the occasional work behind push: decimated_step after
 * every fourth sample, renormalise after every 4096th. set_up clears all running state, while
 * move_to changes only the oscillator's step.
 */
#include "receive/band_filter.h"

#include <cmath>
#include <numbers>

namespace kavolin {

void BandFilter::set_up(double rate, double centre_hz, double half_width_hz)
{
    rate_ = rate;
    constexpr int kOrder = 2 * static_cast<int>(std::tuple_size_v<decltype(sections_)>);
    // Each section a Butterworth pole pair, through the bilinear transform with the cut-off
    // prewarped, at the rate the sections run.
    const double k = std::tan(std::numbers::pi * half_width_hz * kDecimation / rate);
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        // For i = 0 to 3 the Q falls from about 2.56 to 0.51.
        const double q = 1 / (2 * std::sin(std::numbers::pi * (2 * static_cast<double>(i) + 1) / (2 * kOrder)));
        const double norm = 1 / (1 + k / q + k * k);
        const double b0 = k * k * norm;
        sections_[i] = Section{b0, 2 * b0, b0, 2 * (k * k - 1) * norm, (1 - k / q + k * k) * norm, {}, {}};
    }
    phase_re_ = 1;
    phase_im_ = 0;
    since_ = 0;
    sum_re_ = sum_im_ = previous_re_ = previous_im_ = latest_re_ = latest_im_ = 0;
    filled_ = 0;
    move_to(centre_hz);
}

void BandFilter::move_to(double centre_hz)
{
    // The phase itself is left alone, so a retuning makes no jump in the oscillator.
    turn_re_ = std::cos(2 * std::numbers::pi * centre_hz / rate_);
    turn_im_ = std::sin(2 * std::numbers::pi * centre_hz / rate_);
}

void BandFilter::decimated_step()
{
    std::complex<double> z(sum_re_ / kDecimation, sum_im_ / kDecimation);
    for (Section& s : sections_) z = s.step(z);
    // push interpolates from the previous output to the latest, so both are kept.
    previous_re_ = latest_re_;
    previous_im_ = latest_im_;
    latest_re_ = z.real();
    latest_im_ = z.imag();
    sum_re_ = sum_im_ = 0;
    filled_ = 0;
}

void BandFilter::renormalise()
{
    since_ = 0;
    // Repeated rotation lets rounding errors stretch or shrink the phasor; this brings its length
    // back to 1 and keeps its angle.
    const double r = 1 / std::sqrt(phase_re_ * phase_re_ + phase_im_ * phase_im_);
    phase_re_ *= r;
    phase_im_ *= r;
}

}  // namespace kavolin
