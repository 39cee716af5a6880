#pragma once
// One signal's share of the passband: the audio moved down to the pair's centre, low-pass
// filtered (an eighth-order Butterworth on both components) and moved back up, so that a
// decoder hears its two tones and their keying and little of the neighbours beside them. A
// pure tone stays a pure tone, its phase running on, as a decoder that integrates runs needs.
// The low-pass runs at a quarter of the rate, on the average of every four samples, and its
// output is drawn back up to the full rate between its samples: the band is a few hundred
// hertz wide, and the images this leaves lie kilohertz away.
#include <array>
#include <complex>

namespace kavolin {

class BandFilter {
public:
    static constexpr int kDecimation = 4;

    // `centre_hz` between the two tones; `half_width_hz` from the centre to the band's edge.
    void set_up(double rate, double centre_hz, double half_width_hz);
    // Follows the signal: the same band around a new centre, the filter's state kept.
    void move_to(double centre_hz);

    float push(float x)
    {
        // Written out in real arithmetic: a complex product would check every result for NaN.
        sum_re_ += x * phase_re_;
        sum_im_ -= x * phase_im_;
        if (++filled_ == kDecimation) decimated_step();
        const double t = filled_ * (1.0 / kDecimation);
        const double y_re = previous_re_ + (latest_re_ - previous_re_) * t;
        const double y_im = previous_im_ + (latest_im_ - previous_im_) * t;
        const double out = 2 * (y_re * phase_re_ - y_im * phase_im_);
        const double re = phase_re_ * turn_re_ - phase_im_ * turn_im_;
        phase_im_ = phase_re_ * turn_im_ + phase_im_ * turn_re_;
        phase_re_ = re;
        if (++since_ == 4096) renormalise();
        return static_cast<float>(out);
    }

private:
    struct Section {
        double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        std::complex<double> s1, s2;  // transposed direct form II state
        std::complex<double> step(std::complex<double> x)
        {
            const std::complex<double> y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            return y;
        }
    };

    void decimated_step();
    void renormalise();

    double rate_ = 22050;
    std::array<Section, 4> sections_{};
    double phase_re_ = 1, phase_im_ = 0, turn_re_ = 1, turn_im_ = 0;
    // At the quarter rate: the four samples' sum so far, and the filter's last two outputs.
    double sum_re_ = 0, sum_im_ = 0, previous_re_ = 0, previous_im_ = 0, latest_re_ = 0, latest_im_ = 0;
    int filled_ = 0;
    int since_ = 0;
};

}  // namespace kavolin
