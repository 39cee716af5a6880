#include "receive/steady_carrier.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavolin {

namespace {

// Share of the error taken per window learnt from (a time constant of a few tenths of a second
// at the decisions' rate), and how far a phase error moves the frequency.
constexpr double kAmplitudeGain = 0.02;
constexpr double kFrequencyGain = 0.012;  // Hz per radian
// The carrier's amplitude against the noise's in a window from which it is taken out, and below
// which it no longer is: noise and what leaks of the keying into the windows stay under 2.3.
constexpr double kStandsOut = 2.5, kFades = 1.5;
// How steady its phase must be: the mean of the windows against their mean amplitude (leaks of
// the keying stay under 0.7).
constexpr double kCoherent = 0.85;
// Farther than this from the filter's frequency it is outside the filter, Hz.
constexpr double kReach = 40;

double magnitude(std::complex<double> z) { return std::sqrt(std::norm(z)); }

}  // namespace

void SteadyCarrier::reset(double rate, double window)
{
    rate_ = rate;
    window_ = window;
    value_ = 0;
    windows_ = 0;
    magnitude_ = 0;
    active_ = false;
    set_frequency(0);
}

void SteadyCarrier::set_frequency(double hz)
{
    hz_ = std::clamp(hz, -kReach, kReach);
    step_ = std::polar(1.0, 2 * std::numbers::pi * hz_ / rate_);
    back_ = std::polar(1.0, -std::numbers::pi * hz_ * window_ / rate_);
}

void SteadyCarrier::retuned(double hz) { set_frequency(hz_ - hz); }

void SteadyCarrier::learn(std::complex<double> mean, double noise)
{
    // The window's mean stands for the carrier half a window ago; what was taken out of it
    // while it was, counts back in.
    const std::complex<double> back = back_;
    const std::complex<double> then = value_ * back;
    if (active_) mean += then;
    const std::complex<double> error = mean - then;
    // At first the mean of what came, so that a carrier there from the start is soon taken out.
    windows_ += 1;
    const double gain = std::max(kAmplitudeGain, 1 / windows_);
    value_ += gain * error * std::conj(back);
    magnitude_ += gain * (magnitude(mean) - magnitude_);
    const double amplitude = magnitude(value_);
    if (amplitude * window_ > noise) set_frequency(hz_ + kFrequencyGain * std::arg(mean * std::conj(then)));
    const double over_noise = amplitude * window_ / std::max(noise, 1e-30);
    // Judged only once the mean has settled on enough windows that noise cannot make one; and
    // a carrier keeps its phase from window to window, where what leaks of the tone's own keying
    // into the windows learnt from does not.
    const double coherence = amplitude / std::max(magnitude_, 1e-30);
    active_ = windows_ * kAmplitudeGain >= 1 && coherence > kCoherent &&
              over_noise > (active_ ? kFades : kStandsOut);
}

}  // namespace kavolin
