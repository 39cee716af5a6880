#include "skim/channeliser.h"

#include <cmath>
#include <numbers>

namespace kavolin {

namespace {

constexpr std::size_t kSmall = 512;          // points of a channel's transform: 11.72 Hz a bin
constexpr double kCentreHz = 1350;           // of a channel's slice, in its audio
constexpr double kCutoffHz = 1300;           // the low-pass's half width, at its -6 dB point
constexpr long kReach = 128;                 // bins either side of the centre a channel takes
constexpr double kSpacingHz = 1125;          // between channels: 2300 Hz slices overlapping by 1175
constexpr double kUsableShare = 0.46;        // of the rate either side of the centre: the receiver's own filter

}  // namespace

Channeliser::Channeliser(double rate)
    : rate_(rate),
      size_(kSmall * static_cast<std::size_t>(std::lround(rate / kChannelRate))),
      small_(kSmall),
      overlap_(size_ / 4),
      kept_(kSmall - kSmall / 4),
      wide_(static_cast<int>(size_)),
      narrow_(static_cast<int>(kSmall)),
      input_(size_)
{
    const double bin = rate / static_cast<double>(size_);
    offset_bins_ = static_cast<std::size_t>(std::lround(kCentreHz / bin));

    // A windowed sinc of overlap + 1 taps (Blackman), its spectrum kept around zero.
    const std::size_t taps = overlap_ + 1;
    std::vector<double> h(taps);
    const double middle = static_cast<double>(taps - 1) / 2;
    for (std::size_t n = 0; n < taps; ++n) {
        const double t = static_cast<double>(n) - middle;
        const double x = 2 * kCutoffHz / rate;
        const double sinc = t == 0 ? x : std::sin(std::numbers::pi * x * t) / (std::numbers::pi * t);
        const double phase = 2 * std::numbers::pi * static_cast<double>(n) / static_cast<double>(taps - 1);
        h[n] = sinc * (0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2 * phase));
    }
    response_.resize(2 * kReach + 1);
    for (long j = -kReach; j <= kReach; ++j) {
        std::complex<double> sum = 0;
        for (std::size_t n = 0; n < taps; ++n)
            sum += h[n] * std::polar(1.0, -2 * std::numbers::pi * static_cast<double>(j) * static_cast<double>(n) / static_cast<double>(size_));
        // With the inverse transform's 1/N.
        response_[static_cast<std::size_t>(j + kReach)] = std::complex<float>(sum / static_cast<double>(size_));
    }

    // Channel zeros on every fourth bin, so that a block's shift keeps the phase from one block
    // to the next (a block moves on by three quarters of the transform).
    const double lowest = -kUsableShare * rate - kAudioLowHz, highest = kUsableShare * rate - kAudioHighHz;
    const long step = 4 * std::lround(kSpacingHz / bin / 4);
    for (long zero = 4 * static_cast<long>(std::ceil(lowest / bin / 4)); static_cast<double>(zero) * bin <= highest; zero += step) {
        zero_hz_.push_back(static_cast<double>(zero) * bin);
        centre_bin_.push_back(zero + static_cast<long>(offset_bins_));
    }
    audio_.assign(zero_hz_.size(), std::vector<float>(kept_));
    write_ = overlap_;
}

void Channeliser::block()
{
    float* re = wide_.re();
    float* im = wide_.im();
    for (std::size_t i = 0; i < size_; ++i) {
        re[i] = input_[i].real();
        im[i] = input_[i].imag();
    }
    wide_.transform();
    const auto n = static_cast<long>(size_);
    for (std::size_t c = 0; c < channels(); ++c) {
        // The inverse transform as a forward one on real and imaginary parts swapped.
        float* nre = narrow_.re();
        float* nim = narrow_.im();
        std::fill(nre, nre + small_, 0.0f);
        std::fill(nim, nim + small_, 0.0f);
        for (long j = -kReach; j <= kReach; ++j) {
            const auto k = static_cast<std::size_t>(((centre_bin_[c] + j) % n + n) % n);
            const std::complex<float> y = std::complex<float>(re[k], im[k]) * response_[static_cast<std::size_t>(j + kReach)];
            const auto m = static_cast<std::size_t>((static_cast<long>(offset_bins_) + j + static_cast<long>(small_)) % static_cast<long>(small_));
            nre[m] = y.imag();
            nim[m] = y.real();
        }
        narrow_.transform();
        // Past the filter's run-in; the real part is the audio (its other half folded in).
        const std::size_t skip = small_ - kept_;
        for (std::size_t i = 0; i < kept_; ++i) audio_[c][i] = nim[skip + i];
    }
}

}  // namespace kavolin
