#pragma once
// The integer Fourier transform of the spectrum: a radix-2 decimation-in-time FFT with table
// twiddles, magnitudes of a fixed band of bins, and their sum over the last three frames.
#include <array>
#include <cstdint>
#include <vector>

namespace kavolin {

struct Station;

constexpr int32_t kFourierFirstBin = 67;    // only bins 67..936 are normalised and summed
constexpr int32_t kFourierLastBin = 936;
constexpr int32_t kHistoryBins = 1024;      // the history keeps bins 1..1024
constexpr int32_t kTwiddleSteps = 36001;    // cosine and sine in 0.01-degree steps, 0..360 degrees
constexpr int32_t kTwiddleScale = 200;

struct FourierState {
    uint16_t N = 0;   // points, a power of two 2..32768
    uint8_t L = 0;    // stages, log2 N
    std::array<uint16_t, 16> powers{};    // 1, 2, 4, ..., 32768
    std::vector<uint16_t> bit_reversal;   // N entries
    std::vector<int32_t> cosine;          // kTwiddleSteps entries, x200
    std::vector<int32_t> sine;
    std::vector<int32_t> input;           // N entries, filled by the spectrum; the rest stays 0
    std::vector<int32_t> real;
    std::vector<int32_t> imag;
    // Indexed by bin; after a frame it holds the three-frame sums of the band, 0 elsewhere.
    std::vector<int32_t> magnitude;
    // Single-frame magnitudes of bins 1..1024 (index bin - 1), oldest frame first.
    std::array<std::array<int32_t, kHistoryBins>, 3> history{};
};

// Builds every table for n points and clears the arrays and the three-frame history.
void set_up_fourier(Station& s, uint16_t n);
void setup_fourier(FourierState& f, uint16_t n);

// One frame, in order: transform of `input`, magnitudes of the band, three-frame sum.
void fourier_transform(FourierState& f);
void fourier_magnitudes(FourierState& f);
void fourier_three_frame_sum(FourierState& f);
void fourier_frame(FourierState& f);

// The strongest bin of first..last (a later bin wins a tie); the array covers bins 0..2047.
int32_t strongest_bin(const FourierState& f, int32_t first, int32_t last);

}  // namespace kavolin
