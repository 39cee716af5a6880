#include "receive/band_spectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavolin {

namespace {

// Weight of the newest frame: about six frames, half a second, so that a signal shows
// within a few characters and its keying averages out of the peaks.
constexpr float kNewest = 0.16f;
constexpr float kNewestRecent = 0.5f;

}  // namespace

BandSpectrum::BandSpectrum(double rate)
    : rate_(rate), window_(kSize), samples_(kSize),
      average_(kSize / 2 + 1), recent_(kSize / 2 + 1)
{
    for (std::size_t i = 0; i < kSize; ++i)
        window_[i] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / kSize));
}

void BandSpectrum::reset()
{
    std::fill(samples_.begin(), samples_.end(), 0.0f);
    std::fill(average_.begin(), average_.end(), 0.0f);
    std::fill(recent_.begin(), recent_.end(), 0.0f);
    write_ = 0;
    since_frame_ = 0;
    frames_ = 0;
}

bool BandSpectrum::push(float x)
{
    samples_[write_] = x;
    write_ = (write_ + 1) & (kSize - 1);
    if (++since_frame_ < kHop) return false;
    since_frame_ = 0;
    frame();
    return true;
}

void BandSpectrum::frame()
{
    // Oldest sample first, windowed.
    float* re = fft_.re();
    float* im = fft_.im();
    for (std::size_t i = 0; i < kSize; ++i) {
        re[i] = samples_[(write_ + i) & (kSize - 1)] * window_[i];
        im[i] = 0.0f;
    }
    fft_.transform();
    const float w = frames_ < 6 ? 1.0f / static_cast<float>(frames_ + 1) : kNewest;
    const float r = frames_ < 1 ? 1.0f : kNewestRecent;
    for (std::size_t k = 0; k <= kSize / 2; ++k) {
        const float power = re[k] * re[k] + im[k] * im[k];
        average_[k] += w * (power - average_[k]);
        recent_[k] += r * (power - recent_[k]);
    }
    if (frames_ < 6) ++frames_;
}

}  // namespace kavolin
