#include "support/channel.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>

namespace kavolin::test {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNoiseBandwidthHz = 2500;

// A fading path's complex gain at `rate`, mean power 1/2: complex white noise at a low rate,
// shaped by a Gaussian filter to the Doppler spectrum, then interpolated.
std::vector<std::complex<double>> fading(std::size_t count, int rate, double spread_hz, std::mt19937_64& random)
{
    // For a spread of 0.5 Hz: low_rate 40, sigma_f 0.25, sigma_t 0.45 s, half 73 and so 147 taps.
    // The spread must be above 0, since sigma_t divides by it. The sqrt(2) is there because the
    // filter shapes amplitudes, and the square root of a Gaussian power spectrum is wider by that
    // factor.
    const double low_rate = std::max(40.0, 10 * spread_hz);
    const double sigma_f = spread_hz / 2;                      // of the power spectrum
    const double sigma_t = 1.0 / (2 * std::sqrt(2.0) * kPi * sigma_f);  // of the filter's response
    const int half = static_cast<int>(std::ceil(4 * sigma_t * low_rate));
    std::vector<double> h(2 * static_cast<std::size_t>(half) + 1);
    double energy = 0;
    for (int k = -half; k <= half; ++k) {
        const double t = k / low_rate;
        h[static_cast<std::size_t>(k + half)] = std::exp(-t * t / (2 * sigma_t * sigma_t));
        energy += h[static_cast<std::size_t>(k + half)] * h[static_cast<std::size_t>(k + half)];
    }
    // The white noise has mean power 1, so the filtered gain's power is the sum of the squared
    // taps, set here to 1/2.
    for (double& v : h) v *= std::sqrt(0.5 / energy);

    // Two more than the whole part, because the interpolation also reads slow[i + 1]: at 40 Hz one
    // second gives 42, and its last sample reads 39 and 40.
    const std::size_t low_count = static_cast<std::size_t>(static_cast<double>(count) / rate * low_rate) + 2;
    std::normal_distribution<double> normal(0.0, std::sqrt(0.5));
    std::vector<std::complex<double>> white(low_count + h.size());
    for (auto& w : white) w = {normal(random), normal(random)};
    std::vector<std::complex<double>> slow(low_count);
    for (std::size_t i = 0; i < low_count; ++i) {
        std::complex<double> acc = 0;
        for (std::size_t k = 0; k < h.size(); ++k) acc += h[k] * white[i + k];
        slow[i] = acc;
    }
    std::vector<std::complex<double>> gain(count);
    for (std::size_t n = 0; n < count; ++n) {
        const double at = static_cast<double>(n) * low_rate / rate;
        const auto i = static_cast<std::size_t>(at);
        const double f = at - static_cast<double>(i);
        gain[n] = slow[i] * (1 - f) + slow[i + 1] * f;
    }
    return gain;
}

}  // namespace

std::vector<float> read_audio(const std::filesystem::path& path, int& rate)
{
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return {};
    std::vector<float> frames(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    const sf_count_t got = sf_readf_float(f, frames.data(), info.frames);
    sf_close(f);
    std::vector<float> x(static_cast<std::size_t>(got));
    // Channels are interleaved and the first one alone is kept. x is sized by the frames read,
    // which may be fewer than the header promised.
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = frames[i * static_cast<std::size_t>(info.channels)];
    rate = info.samplerate;
    return x;
}

bool write_audio(const std::filesystem::path& path, const std::vector<float>& x, int rate, int format)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    const bool whole = sf_writef_float(f, x.data(), static_cast<sf_count_t>(x.size())) == static_cast<sf_count_t>(x.size());
    // sf_close stands first in the condition so that it runs after a short write as well.
    return sf_close(f) == 0 && whole;
}

double signal_power(const std::vector<float>& x)
{
    double sum = 0;
    std::size_t count = 0;
    for (float v : x) {
        // Exact zeros are left out, so silences do not lower the level: {1, -1, 0, 0} gives 1, not
        // 0.5.
        if (v == 0.0f) continue;
        sum += double{v} * v;
        ++count;
    }
    return count ? sum / static_cast<double>(count) : 0.0;
}

// snr_db compares power with the noise inside 2500 Hz; at a rate of 22050 the noise covers 11025
// Hz, 4.41 times as much. Power 0.5 at 10 dB gives a variance of 0.05 * 4.41 = 0.2205.
void add_white_noise(std::vector<float>& x, int rate, double power, double snr_db, uint64_t seed)
{
    // Power in 2500 Hz of noise spread evenly up to half the rate.
    const double variance = power / std::pow(10.0, snr_db / 10) * (rate / 2.0) / kNoiseBandwidthHz;
    std::mt19937_64 random(seed);
    std::normal_distribution<double> normal(0.0, std::sqrt(variance));
    for (float& v : x) v = static_cast<float>(v + normal(random));
}

std::vector<float> carriers_in_noise(double seconds, int rate, const std::vector<double>& carriers_hz, double noise_db,
                                     uint64_t seed)
{
    std::vector<float> x(static_cast<std::size_t>(seconds * rate), 0.0f);
    for (std::size_t n = 0; n < x.size(); ++n)
        for (double hz : carriers_hz)
            x[n] += static_cast<float>(0.25 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(n) / rate));
    if (noise_db <= 90) add_white_noise(x, rate, 0.25 * 0.25 / 2, noise_db, seed);
    return x;
}

void scale_to_peak(std::vector<float>& x, double peak)
{
    float largest = 0;
    for (float v : x) largest = std::max(largest, std::abs(v));
    if (largest == 0) return;
    const float k = static_cast<float>(peak / largest);
    for (float& v : x) v *= k;
}

namespace {

// The analytic signal through a windowed Hilbert transformer, so that a channel can turn the
// phase as well as scale the amplitude.
std::vector<std::complex<double>> analytic(const std::vector<float>& x)
{
    constexpr int kHalf = 64;
    std::vector<double> hilbert(2 * kHalf + 1, 0.0);
    for (int k = -kHalf; k <= kHalf; ++k) {
        // The ideal response is zero at even offsets, which also keeps k = 0 out of the division
        // below.
        if (k % 2 == 0) continue;
        const double window = 0.54 + 0.46 * std::cos(kPi * k / kHalf);
        hilbert[static_cast<std::size_t>(k + kHalf)] = 2 / (kPi * k) * window;
    }
    const std::size_t n = x.size();
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < n; ++i) {
        double q = 0;
        for (int k = -kHalf; k <= kHalf; ++k) {
            const auto j = static_cast<std::ptrdiff_t>(i) - k;
            // Samples beyond either end count as zero, so the first and last 64 outputs are less
            // exact.
            if (j >= 0 && j < static_cast<std::ptrdiff_t>(n)) q += hilbert[static_cast<std::size_t>(k + kHalf)] * x[static_cast<std::size_t>(j)];
        }
        a[i] = {x[i], q};
    }
    return a;
}

// In-place radix-2 transform of a power-of-two length; `inverse` without the 1/n.
void fft(std::vector<std::complex<double>>& a, bool inverse)
{
    const std::size_t n = a.size();
    // Bit-reversal order: j counts with its carry running from the top bit down, so for n = 8, i =
    // 1, 2, 3 gives j = 4, 2, 6. The test i < j swaps each pair once; a second swap would undo it.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = 2 * kPi / static_cast<double>(len) * (inverse ? 1 : -1);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

}  // namespace

std::vector<float> watterson_channel(const std::vector<float>& x, int rate, double delay_s, double spread_hz,
                                     uint64_t seed)
{
    const std::size_t n = x.size();
    const std::vector<std::complex<double>> a = analytic(x);
    std::mt19937_64 random(seed);
    // Both gains draw from one generator in turn: they differ, and changing the order would change
    // the output for a given seed.
    const auto g1 = fading(n, rate, spread_hz, random);
    const auto g2 = fading(n, rate, spread_hz, random);
    const auto delay = static_cast<std::size_t>(std::lround(delay_s * rate));
    std::vector<float> y(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::complex<double> v = g1[i] * a[i];
        if (i >= delay) v += g2[i] * a[i - delay];
        y[i] = static_cast<float>(v.real());
    }
    return y;
}

std::vector<float> frequency_shifted(const std::vector<float>& x, int rate, const std::function<double(double)>& offset_hz)
{
    const std::vector<std::complex<double>> a = analytic(x);
    std::vector<float> y(x.size());
    double phase = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        y[i] = static_cast<float>((a[i] * std::polar(1.0, phase)).real());
        // The phase is summed up sample by sample, so a changing offset makes no jump; 10 Hz adds
        // 0.00285 radians each time. fmod keeps the value small, where doubles are finest.
        phase = std::fmod(phase + 2 * kPi * offset_hz(static_cast<double>(i) / rate) / rate, 2 * kPi);
    }
    return y;
}

std::vector<float> selective_fading(const std::vector<float>& x, int rate, double split_hz, double spread_hz,
                                    uint64_t seed)
{
    std::size_t n = 1;
    while (n < x.size()) n <<= 1;
    // The two sides of the split as analytic signals, from the positive half of the spectrum.
    std::vector<std::complex<double>> below(n), above(n);
    for (std::size_t i = 0; i < x.size(); ++i) below[i] = x[i];
    fft(below, false);
    const auto split_bin = static_cast<std::size_t>(std::lround(split_hz / rate * static_cast<double>(n)));
    for (std::size_t k = 0; k < n; ++k) {
        // Dropping bin 0, the middle bin and the negative half, and doubling the rest, leaves an
        // analytic signal.
        const bool positive = k > 0 && k < n / 2;
        // above is filled first, because the next line overwrites the bin it reads.
        above[k] = positive && k >= split_bin ? 2.0 * below[k] : 0.0;
        below[k] = positive && k < split_bin ? 2.0 * below[k] : 0.0;
    }
    fft(below, true);
    fft(above, true);
    std::mt19937_64 random(seed);
    // Two paths' worth of power each, as watterson_channel's gains have: the mean power stays.
    const auto g1 = fading(x.size(), rate, spread_hz, random);
    const auto g2 = fading(x.size(), rate, spread_hz, random);
    std::vector<float> y(x.size());
    // 1/n completes the inverse transform, and sqrt(2) makes up for one gain of mean power 1/2
    // acting on each side instead of two.
    const double scale = std::sqrt(2.0) / static_cast<double>(n);
    for (std::size_t i = 0; i < x.size(); ++i)
        y[i] = static_cast<float>(((g1[i] * below[i] + g2[i] * above[i]) * scale).real());
    return y;
}

void add_signal(std::vector<float>& x, const std::vector<float>& y, int rate, double gain_db, double start_s)
{
    const double px = signal_power(x), py = signal_power(y);
    // A silent y leaves x as it is and would divide by zero below. With powers 0.5 and 0.125 and a
    // gain of 0 dB, k is 2.
    if (py == 0) return;
    const double k = std::sqrt(px / py * std::pow(10.0, gain_db / 10));
    const auto start = static_cast<std::size_t>(std::lround(start_s * rate));
    for (std::size_t i = start; i < x.size() && i - start < y.size(); ++i)
        x[i] = static_cast<float>(x[i] + k * y[i - start]);
}

std::vector<float> steady_carrier(std::size_t samples, int rate, double hz)
{
    std::vector<float> y(samples);
    for (std::size_t i = 0; i < samples; ++i)
        y[i] = static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate + 0.3));
    return y;
}

std::vector<float> cw_signal(std::size_t samples, int rate, double hz, double wpm,
                             const std::function<double(double)>& offset_hz)
{
    static const char* const kMorse[] = {".-",   "-...", "-.-.", "-..",  ".",   "..-.", "--.",  "....", "..",
                                         ".---", "-.-",  ".-..", "--",   "-.",  "---",  ".--.", "--.-", ".-.",
                                         "...",  "-",    "..-",  "...-", ".--", "-..-", "-.--", "--.."};
    // Key down by sample: words of three to six letters, the standard spacing in dots.
    std::vector<uint8_t> down(samples, 0);
    const double dot = 1.2 / wpm;
    std::mt19937 random(5);
    for (double t = 0.3; t * rate < static_cast<double>(samples);) {
        for (int letters = 3 + static_cast<int>(random() % 4); letters > 0; --letters) {
            for (const char* e = kMorse[random() % 26]; *e; ++e) {
                const double length = (*e == '.' ? 1 : 3) * dot;
                for (auto i = static_cast<std::size_t>(t * rate); i < (t + length) * rate && i < samples; ++i) down[i] = 1;
                t += length + dot;
            }
            t += 2 * dot;
        }
        t += 4 * dot;
    }
    std::vector<float> y(samples);
    const double edge = 1.0 / (0.004 * rate);
    double level = 0, phase = 0;
    for (std::size_t i = 0; i < samples; ++i) {
        level = down[i] ? std::min(1.0, level + edge) : std::max(0.0, level - edge);
        phase += 2 * std::numbers::pi * (hz + (offset_hz ? offset_hz(static_cast<double>(i) / rate) : 0)) / rate;
        y[i] = static_cast<float>(level * std::sin(phase));
    }
    return y;
}

std::size_t edit_distance(const std::string& want, const std::string& got)
{
    std::vector<std::size_t> row(got.size() + 1);
    for (std::size_t j = 0; j <= got.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= want.size(); ++i) {
        // row[j] holds the distance from the part of want used so far to the first j characters of
        // got; diagonal keeps the previous row's left neighbour, which is about to be overwritten.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= got.size(); ++j) {
            const std::size_t above = row[j];
            // The three choices are a missing character, an extra one, and a match or
            // substitution. For AB against B the result is 1.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (want[i - 1] == got[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[got.size()];
}

}  // namespace kavolin::test
