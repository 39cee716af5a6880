#pragma once
// The power spectrum of the whole passband for the band scan: Hann-windowed frames of 4096
// samples every 2048, averaged over about half a second to find tones, and over the last two
// frames to tell whether they are still there. Floating point; the spectrum shown in the
// window keeps its own integer transform.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "receive/float_fft.h"

namespace kavolin {

class BandSpectrum {
public:
    static constexpr std::size_t kSize = 4096;  // samples a frame
    static constexpr std::size_t kHop = 2048;   // samples between frames

    explicit BandSpectrum(double rate = 22050);

    // One sample; true when it completed a frame and the average moved.
    bool push(float x);
    void reset();

    // Hz a bin.
    double bin_hz() const { return rate_ / static_cast<double>(kSize); }
    // The averaged power by bin, 0 .. kSize / 2.
    const std::vector<float>& power() const { return average_; }
    // The same over about a fifth of a second: a tone that stops leaves it at once.
    const std::vector<float>& recent_power() const { return recent_; }
    // Frames averaged since the start, at most the averaging length.
    int frames() const { return frames_; }

private:
    void frame();

    double rate_;
    std::vector<float> window_;
    std::vector<float> samples_;  // the last kSize samples, a ring
    std::size_t write_ = 0;
    std::size_t since_frame_ = 0;
    FloatFft fft_{static_cast<int>(kSize)};
    std::vector<float> average_;
    std::vector<float> recent_;
    int frames_ = 0;
};

}  // namespace kavolin
