#pragma once
// An unkeyed carrier inside one tone's filter (a birdie, a station tuning up), as that filter
// sees it: its amplitude, phase and frequency, learnt only from windows where the other tone is
// keyed on, so that the tone itself, off then, never counts. Taken out of the filter's samples
// once it clearly stands out of the noise; never otherwise, so that a clean channel decodes as
// without it.
#include <complex>

namespace kavolin {

class SteadyCarrier {
public:
    // `window`: the samples of each window learnt from.
    void reset(double rate, double window);
    // The filter's oscillator moved by `hz`: the carrier moves the other way in its frame.
    void retuned(double hz);
    // What to take out of the filter's next sample (0 while it does not stand out).
    std::complex<double> next()
    {
        const std::complex<double> v = value_;
        value_ *= step_;
        return active_ ? v : 0.0;
    }
    // The mean over the last window of the filter's sample, carrier and all, while
    // the other tone was keyed on (what was taken out not counted); `noise` the mean amplitude
    // of a window of noise alone.
    void learn(std::complex<double> mean, double noise);
    bool active() const { return active_; }

private:
    void set_frequency(double hz);

    double rate_ = 1, window_ = 1;
    double hz_ = 0;  // in the filter's frame
    std::complex<double> value_ = 0, step_ = 1;  // per sample, now
    std::complex<double> back_ = 1;  // the turn over half a window back
    double windows_ = 0;  // learnt from
    double magnitude_ = 0;  // their mean amplitude
    bool active_ = false;
};

}  // namespace kavolin
