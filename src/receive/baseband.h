#pragma once
// The audio around one signal, brought down to a few kHz: mixed with an oscillator at a chosen
// centre and decimated through a triangular window (two boxcars of the decimation's length),
// whose zeros fall where the decimation folds the band back onto itself. Cheap enough for
// every sample of a 48 kHz recording; what needs selectivity is done after it, at the low rate.
#include <array>
#include <complex>
#include <cstdint>

namespace kavolin {

class Baseband {
public:
    // The output rate is the input rate over a whole decimation, as near `target_rate` as it
    // goes (Hz).
    void set_up(double rate, double centre_hz, double target_rate = 2800);
    // A new centre, the oscillator's phase running on.
    void retune(double centre_hz);
    double output_rate() const { return rate_ / decimation_; }
    int decimation() const { return decimation_; }
    double centre_hz() const { return centre_hz_; }

    // One input sample; true when an output sample is ready, then in output().
    bool push(float x)
    {
        block_[filled_++] = x;
        if (filled_ < decimation_) return false;
        convert_block(block_.data());
        return true;
    }
    // Input samples from `x` on, up to `end`, until an output sample is ready (true; `x` then
    // points past the samples taken) or the input is all taken (false). Whole blocks are read
    // where they lie.
    bool push(const float*& x, const float* end)
    {
        if (filled_ == 0 && end - x >= decimation_) {
            convert_block(x);
            x += decimation_;
            return true;
        }
        while (x < end)
            if (push(*x++)) return true;
        return false;
    }
    std::complex<double> output() const { return out_; }

private:
    static constexpr int kMostDecimation = 64;
    void convert_block(const float* block);

    double rate_ = 22050;
    double centre_hz_ = 0;
    int decimation_ = 1;
    int filled_ = 0;
    std::array<float, kMostDecimation> block_{};
    // The oscillator over one block, as cos and -sin from the block's start, and the same
    // weighted by the place in the block: the four side by side, so that one vector product
    // takes a sample into all four sums.
    using Four = float __attribute__((vector_size(16)));
    std::array<Four, kMostDecimation> table_{};
    std::complex<double> phasor_ = 1, step_ = 1;  // at the block's start, and per block
    uint32_t blocks_ = 0;
    std::complex<double> previous_sum_ = 0, previous_weighted_ = 0;
    std::complex<double> out_ = 0;
};

}  // namespace kavolin
