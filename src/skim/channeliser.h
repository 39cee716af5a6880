#pragma once
// A wideband receiver's I/Q span cut into overlapping audio channels, each as a receiver's
// passband would hear it: an FFT filter bank (overlap-save fast convolution). One transform of
// the span per block; each channel takes its bins through one low-pass, shifted so that its
// slice of the span lies 200-2500 Hz above the channel's zero, and one small inverse transform
// gives its audio at 6000 samples a second, whatever the input rate. Neighbouring channels
// overlap by more than the widest RTTY signal, so that each signal lies whole in one at least.
#include <complex>
#include <cstddef>
#include <vector>

#include "receive/float_fft.h"

namespace kavolin {

class Channeliser {
public:
    static constexpr double kChannelRate = 6000;   // samples a second of each channel's audio
    static constexpr double kAudioLowHz = 200;     // what a channel's band scan looks at
    static constexpr double kAudioHighHz = 2500;

    // `rate`: the I/Q rate, 48000, 96000 or 192000 (a multiple of 6000 whose ratio is a power of two).
    explicit Channeliser(double rate);

    double rate() const { return rate_; }
    std::size_t channels() const { return zero_hz_.size(); }
    // Where a channel's audio zero lies in the span, Hz from its centre: a tone at `a` Hz in the
    // channel's audio is at zero_hz + a in the span.
    double zero_hz(std::size_t channel) const { return zero_hz_[channel]; }

    // I/Q frames (I then Q, full scale 1). Calls `each(channel, audio, n)` with every channel's
    // new audio whenever a block is complete.
    template <typename Each>
    void push(const float* iq, std::size_t frames, Each each)
    {
        for (std::size_t i = 0; i < frames; ++i) {
            input_[write_++] = {iq[2 * i], iq[2 * i + 1]};
            if (write_ == input_.size()) {
                block();
                for (std::size_t c = 0; c < channels(); ++c) each(c, audio_[c].data(), audio_[c].size());
                // The last samples of this block start the next one.
                std::copy(input_.end() - static_cast<std::ptrdiff_t>(overlap_), input_.end(), input_.begin());
                write_ = overlap_;
            }
        }
    }

private:
    void block();

    double rate_;
    std::size_t size_ = 0;        // input transform, points
    std::size_t small_ = 0;       // each channel's inverse transform, points
    std::size_t overlap_ = 0;     // input samples kept from block to block
    std::size_t kept_ = 0;        // channel samples a block gives
    std::size_t offset_bins_ = 0; // where the channel's band centre goes in its own spectrum
    FloatFft wide_;
    FloatFft narrow_;
    std::vector<std::complex<float>> input_;
    std::size_t write_ = 0;
    std::vector<std::complex<float>> response_;  // the low-pass, bins -kReach .. kReach
    std::vector<long> centre_bin_; // each channel's band centre in the span's transform
    std::vector<double> zero_hz_;
    std::vector<std::vector<float>> audio_;
};

}  // namespace kavolin
