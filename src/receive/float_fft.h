#pragma once
// A radix-2 Fourier transform in single precision for the receivers' own spectra, real and
// imaginary parts apart so that the butterflies run four at a time. The spectrum shown in the
// window keeps its own integer transform.
#include <cstdint>
#include <vector>

namespace kavolin {

class FloatFft {
public:
    // `size` points, a power of two.
    explicit FloatFft(int size);

    int size() const { return size_; }
    // The input in natural order, replaced by the transform.
    float* re() { return re_.data(); }
    float* im() { return im_.data(); }
    const float* re() const { return re_.data(); }
    const float* im() const { return im_.data(); }

    void transform();

private:
    int size_;
    std::vector<float> re_, im_;
    std::vector<float> stage_twiddle_re_, stage_twiddle_im_;  // stage by stage
    std::vector<uint16_t> reversed_;
};

}  // namespace kavolin
