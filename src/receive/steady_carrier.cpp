#include "receive/steady_carrier.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavolin {

namespace {

// Share of the error taken per window learnt from (a time constant of a few tenths of a second
// at the decisions' rate), and of the phase error into the frequency (critically damped).
constexpr double kAmplitudeGain = 0.005;
constexpr double kFrequencyGain = 0.003;  // Hz per radian
// The carrier's amplitude against the noise's in a window from which it is taken out, and below
// which it no longer is: enough that noise alone never passes for one.
constexpr double kStandsOut = 4, kFades = 2;
// Farther than this from the filter's frequency it is outside the filter, Hz.
constexpr double kReach = 40;

}  // namespace

void SteadyCarrier::reset(double rate)
{
    rate_ = rate;
    value_ = 0;
    active_ = false;
    set_frequency(0);
}

void SteadyCarrier::set_frequency(double hz)
{
    hz_ = std::clamp(hz, -kReach, kReach);
    step_ = std::polar(1.0, 2 * std::numbers::pi * hz_ / rate_);
}

void SteadyCarrier::retuned(double hz) { set_frequency(hz_ - hz); }

void SteadyCarrier::learn(std::complex<double> mean, double window, double noise)
{
    // The window's mean stands for the carrier half a window ago; what was taken out of it
    // while it was, counts back in.
    const std::complex<double> back = std::polar(1.0, -std::numbers::pi * hz_ * window / rate_);
    const std::complex<double> then = value_ * back;
    if (active_) mean += then;
    const std::complex<double> error = mean - then;
    value_ += kAmplitudeGain * error * std::conj(back);
    const double amplitude = std::abs(value_);
    if (amplitude * window > noise) set_frequency(hz_ + kFrequencyGain * std::arg(mean * std::conj(then)));
    const double over_noise = amplitude * window / std::max(noise, 1e-30);
    active_ = over_noise > (active_ ? kFades : kStandsOut);
}

}  // namespace kavolin
