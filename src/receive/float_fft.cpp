/*
 * Computes an unscaled forward Fourier transform of a power-of-two number of complex points, in
 * place. The constructor does all the trigonometry and index reversal once, and transform() only
 * reads those tables. A caller fills both the real and imaginary arrays, calls transform(), then
 * reads the spectrum from the same arrays. Because the result overwrites the input, both must be
 * refilled before the next call, the imaginary one included when the signal is real.
 */
#include "receive/float_fft.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

namespace kavolin {

namespace {

// Four butterflies at once: the same products and sums as one at a time, so the same spectrum.
using Four = float __attribute__((vector_size(16)));
Four load(const float* p)
{
    // Copying the bytes lets p have plain float alignment, where dereferencing a Four pointer
    // would demand 16 bytes.
    Four v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
void store(float* p, Four v) { std::memcpy(p, &v, sizeof v); }

}  // namespace

FloatFft::FloatFft(int size)
    : size_(size), re_(static_cast<std::size_t>(size)), im_(static_cast<std::size_t>(size)),
      stage_twiddle_re_(static_cast<std::size_t>(size - 1)), stage_twiddle_im_(static_cast<std::size_t>(size - 1)),
      reversed_(static_cast<std::size_t>(size))
{
    constexpr double kPi = std::numbers::pi;
    // Rows of 1, 2, 4... twiddles lie end to end, size - 1 in all: for 8 points they start at 0, 1
    // and 3 and fill 7 entries.
    for (int half = 1, at = 0; half < size; at += half, half <<= 1)
        for (int k = 0; k < half; ++k) {
            // Scales k to a step of the full circle: with size 8, half 2 and k 1, i is 2, a
            // quarter turn, giving 0 - 1j.
            const int i = k * (size / (2 * half));
            stage_twiddle_re_[static_cast<std::size_t>(at + k)] = static_cast<float>(std::cos(2 * kPi * i / size));
            stage_twiddle_im_[static_cast<std::size_t>(at + k)] = static_cast<float>(-std::sin(2 * kPi * i / size));
        }
    for (int i = 0; i < size; ++i) {
        int r = 0;
        // Moves the low bit of v into r once per index bit: for size 8, i = 3 (011) gives r = 1,
        // 3, 6 (110).
        for (int b = 1, v = i; b < size; b <<= 1, v >>= 1) r = (r << 1) | (v & 1);
        reversed_[static_cast<std::size_t>(i)] = static_cast<uint16_t>(r);
    }
}

void FloatFft::transform()
{
    float* re = re_.data();
    float* im = im_.data();
    for (int i = 0; i < size_; ++i) {
        const int j = reversed_[static_cast<std::size_t>(i)];
        // Each pair is swapped once, from its lower index; swapping again at j would undo it.
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    // Each stage's twiddles lie in a row of their own: the butterflies of a block run along
    // contiguous memory.
    const float* twiddle_re = stage_twiddle_re_.data();
    const float* twiddle_im = stage_twiddle_im_.data();
    for (int half = 1; half < size_; half <<= 1) {
        const int len = 2 * half;
        for (int i = 0; i < size_; i += len) {
            float* top_re = re + i;
            float* top_im = im + i;
            float* bottom_re = re + i + half;
            float* bottom_im = im + i + half;
            int k = 0;
            // Blocks with half 1 or 2 skip this loop and use the scalar one below; from 4 up, half
            // is a multiple of four and nothing is left over.
            for (; k + 4 <= half; k += 4) {
                const Four wr = load(twiddle_re + k), wi = load(twiddle_im + k);
                const Four br = load(bottom_re + k), bi = load(bottom_im + k);
                const Four tr = load(top_re + k), ti = load(top_im + k);
                const Four vr = br * wr - bi * wi, vi = br * wi + bi * wr;
                store(bottom_re + k, tr - vr);
                store(bottom_im + k, ti - vi);
                store(top_re + k, tr + vr);
                store(top_im + k, ti + vi);
            }
            for (; k < half; ++k) {
                const float wr = twiddle_re[k], wi = twiddle_im[k];
                const float vr = bottom_re[k] * wr - bottom_im[k] * wi, vi = bottom_re[k] * wi + bottom_im[k] * wr;
                bottom_re[k] = top_re[k] - vr;
                bottom_im[k] = top_im[k] - vi;
                top_re[k] += vr;
                top_im[k] += vi;
            }
        }
        twiddle_re += half;
        twiddle_im += half;
    }
}

}  // namespace kavolin
