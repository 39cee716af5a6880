// The spectrum's share of a block: decimation, the 2048-point transform, the curve and the marker.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "quiet_messages.h"
#include "receive/fft.h"
#include "receive/spectrum.h"
#include "station/station.h"
#include "support/fakes.h"

namespace {

// Times the transform alone and then the whole path from raw 8-bit samples through the station.
// Both benchmarks do their setup and make their test tone before the timed loop, so an iteration
// covers only the processing call. State lives across iterations, and the same input is used again
// on every pass.
void BM_FourierFrame(benchmark::State& state)
{
    kavolin::FourierState f;
    kavolin::setup_fourier(f, 2048);
    for (int n = 0; n < 1837; ++n)
        f.input[n] = static_cast<int32_t>(15000 * std::sin(2 * std::numbers::pi * 790 * n / 2048));
    for (auto _ : state) {
        kavolin::fourier_frame(f);
        benchmark::DoNotOptimize(f.magnitude.data());
    }
}
BENCHMARK(BM_FourierFrame);

// One third of a second of audio per iteration.
void BM_SpectrumBlock(benchmark::State& state)
{
    kavolin::bench::QuietMessages messages;
    kavolin::test::ManualClock clock;
    kavolin::Station s(messages, clock);
    s.params.rate = 22050;
    s.params.Taille_bloc = 7350;
    s.params.mark = 1275;
    s.params.space = 1445;
    kavolin::build_compression_table(s);
    kavolin::set_up_fourier(s, 2048);
    kavolin::set_up_spectrum(s);
    std::vector<uint8_t> block(7350);
    // The tone sits on the space frequency and swings between 68 and 188 around the 8-bit midpoint
    // 128. It makes 481 2/3 cycles in 7350 samples, so its phase jumps where the block repeats.
    for (int n = 0; n < 7350; ++n)
        block[n] = static_cast<uint8_t>(128 + 60 * std::sin(2 * std::numbers::pi * 1445.0 * n / 22050));
    for (auto _ : state) kavolin::Spectre_bloc(s, block.data());
    // 7350 samples at 22050 Hz last 1/3 s, so 300 iterations stand for 100 s of audio.
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 3.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SpectrumBlock);

}  // namespace
