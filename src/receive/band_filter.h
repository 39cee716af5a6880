#pragma once
// One signal's share of the passband: the audio moved down to the pair's centre, low-pass
// filtered (an eighth-order Butterworth on both components) and moved back up, so that a
// decoder hears its two tones and their keying and little of the neighbours beside them. A
// pure tone stays a pure tone, its phase running on, as a decoder that integrates runs needs.
#include <array>
#include <complex>

namespace kavolin {

class BandFilter {
public:
    // `centre_hz` between the two tones; `half_width_hz` from the centre to the band's edge.
    void set_up(double rate, double centre_hz, double half_width_hz);
    // Follows the signal: the same band around a new centre, the filter's state kept.
    void move_to(double centre_hz);

    float push(float x)
    {
        std::complex<double> z = static_cast<double>(x) * std::conj(phase_);
        for (Section& s : sections_) z = s.step(z);
        const double y = 2 * (z * phase_).real();
        phase_ *= turn_;
        if (++since_ == 4096) {
            since_ = 0;
            phase_ /= std::abs(phase_);
        }
        return static_cast<float>(y);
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

    double rate_ = 22050;
    std::array<Section, 4> sections_{};
    std::complex<double> phase_ = 1, turn_ = 1;
    int since_ = 0;
};

}  // namespace kavolin
