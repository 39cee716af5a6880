#include "receive/fft.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "station/station.h"

namespace kavolin {

namespace {

// Stage count from the table 2 -> 1 ... 32768 -> 15; 0 for a size outside it.
uint8_t stage_count(const FourierState& f)
{
    for (uint8_t l = 1; l < 16; ++l)
        if (f.powers[l] == f.N) return l;
    return 0;
}

// Twiddles are built in single precision so that every entry is the one the transform expects.
void fill_twiddles(FourierState& f)
{
    f.cosine.assign(kTwiddleSteps, 0);
    f.sine.assign(kTwiddleSteps, 0);
    const float pi = std::numbers::pi_v<float>;
    for (int32_t i = 0; i < kTwiddleSteps; ++i) {
        const float angle = static_cast<float>(i) * pi / 180.0f / 100.0f;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        f.cosine[i] = static_cast<int32_t>(std::nearbyint(kTwiddleScale * static_cast<double>(c)));
        f.sine[i] = static_cast<int32_t>(std::nearbyint(kTwiddleScale * static_cast<double>(s)));
    }
}

}  // namespace

void setup_fourier(FourierState& f, uint16_t n)
{
    f.N = n;
    // The band and the history reach bin 1024 whatever N is; the arrays always cover them.
    const size_t size = std::max<size_t>(n, 2048);
    f.bit_reversal.assign(size, 0);
    f.input.assign(size, 0);
    f.real.assign(size, 0);
    f.imag.assign(size, 0);
    f.magnitude.assign(size, 0);
    for (auto& frame : f.history) frame.fill(0);

    for (size_t i = 0; i < f.powers.size(); ++i) f.powers[i] = static_cast<uint16_t>(1u << i);
    fill_twiddles(f);
    f.L = stage_count(f);

    for (uint8_t l = 0; l < f.L; ++l) {
        const uint16_t h = f.powers[l];
        for (uint16_t i = 0; i < h; ++i) {
            f.bit_reversal[i] = static_cast<uint16_t>(f.bit_reversal[i] * 2);
            f.bit_reversal[i + h] = static_cast<uint16_t>(f.bit_reversal[i] + 1);
        }
    }
}

void set_up_fourier(Station& s, uint16_t n) { setup_fourier(s.fourier, n); }

void fourier_transform(FourierState& f)
{
    const int32_t n = f.N;
    if (f.L == 0) return;  // not set up, or a size outside the table
    std::fill_n(f.imag.begin(), n, 0);
    for (int32_t i = 0; i < n; ++i) f.real[f.bit_reversal[i]] = f.input[i];

    int32_t* re = f.real.data();
    int32_t* im = f.imag.data();
    for (int32_t stage = 1; stage <= f.L; ++stage) {
        const int32_t groups = 1 << (f.L - stage);
        const int32_t half = 1 << (stage - 1);
        const int32_t group_size = n / groups;
        // The butterflies of a stage touch disjoint pairs, so each twiddle is looked up once and
        // applied to every group; the angle's division by 2^stage is a shift.
        for (int32_t k = 0; k < half; ++k) {
            const int32_t a = (k * 36000) >> stage;
            // Values reach 2^11 x 20000 in the last stage: their products need 64 bits.
            const int64_t c = f.cosine[a];
            const int64_t sn = f.sine[a];
            for (int32_t g = 0; g < groups; ++g) {
                const int32_t i = g * group_size + k;
                const int32_t j = i + half;
                const auto tr = static_cast<int32_t>((re[j] * c + im[j] * sn) / kTwiddleScale);
                const auto ti = static_cast<int32_t>((im[j] * c - re[j] * sn) / kTwiddleScale);
                re[j] = re[i] - tr;
                im[j] = im[i] - ti;
                re[i] = re[i] + tr;
                im[i] = im[i] + ti;
            }
        }
    }

    for (int32_t bin = kFourierFirstBin; bin <= kFourierLastBin; ++bin) {
        re[bin] /= n;
        im[bin] /= n;
    }
}

void fourier_magnitudes(FourierState& f)
{
    for (int32_t bin = kFourierFirstBin; bin <= kFourierLastBin; ++bin) {
        const int64_t r = f.real[bin];
        const int64_t i = f.imag[bin];
        const float power = static_cast<float>(r * r + i * i);
        f.magnitude[bin] = static_cast<int32_t>(std::nearbyint(std::sqrt(power)));
    }
}

void fourier_three_frame_sum(FourierState& f)
{
    f.history[0] = f.history[1];
    f.history[1] = f.history[2];
    std::copy_n(f.magnitude.begin() + 1, kHistoryBins, f.history[2].begin());
    for (int32_t bin = kFourierFirstBin; bin <= kFourierLastBin; ++bin)
        f.magnitude[bin] += f.history[0][bin - 1] + f.history[1][bin - 1];
}

void fourier_frame(FourierState& f)
{
    if (f.L == 0) return;
    fourier_transform(f);
    fourier_magnitudes(f);
    fourier_three_frame_sum(f);
}

int32_t strongest_bin(const FourierState& f, int32_t first, int32_t last)
{
    int32_t best = first;
    for (int32_t bin = first; bin <= last; ++bin)
        if (f.magnitude[bin] >= f.magnitude[best]) best = bin;
    return best;
}

}  // namespace kavolin
