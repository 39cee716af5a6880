// How late the deep decoder shows each character, in the audio's own time, fed as the receiver
// feeds it: 8-bit samples a third of a second at a time, as the sound card hands them over. A
// transmission starts after idle noise; the latency of a character is from the end of its stop
// bit to the end of the block after which it is shown. Deterministic: the audio clock stands
// for the wall clock, which the decoder keeps pace with many times over.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "receive/baudot.h"
#include "receive/deep_decoder.h"
#include "support/channel.h"
#include "support/fsk_generator.h"

namespace {

using namespace kavolin;
using namespace kavolin::test;

constexpr int kRate = 22050;
constexpr std::size_t kBlock = kRate / 3;
constexpr double kIdleSeconds = 2, kLeadSeconds = 0.3;
const std::string kText = "CQ CQ DE FOXTROT KILO QUEBEC FOXTROT KILO QUEBEC PSE K THE QUICK BROWN FOX JUMPS OVER";

struct Latency {
    double first = 0;             // seconds, the transmission's first character
    std::vector<double> steady;   // every later one
};

Latency measure(double snr_db, uint64_t seed)
{
    FskTones tones;
    std::vector<uint8_t> bytes;
    FskWriter w(bytes, kRate, tones);
    const std::vector<uint8_t> codes = ita2_codes(kText);
    w.silence(kIdleSeconds);
    w.mark(kLeadSeconds);
    w.characters(codes);
    w.mark(1.0);
    w.close();
    // Where each shown character's stop ends: the shift codes are keyed but not shown.
    std::vector<double> stop_ends;
    const double character = (7 - 1 + tones.stop_bits) * tones.bit_seconds;
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i] != kCodeFigures && codes[i] != kCodeLetters)
            stop_ends.push_back(kIdleSeconds + kLeadSeconds + static_cast<double>(i + 1) * character);

    std::vector<float> x(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) x[i] = (static_cast<float>(bytes[i]) - 128.0f) / 128.0f;
    std::vector<float> signal(x.begin() + static_cast<std::ptrdiff_t>(kIdleSeconds * kRate), x.end());
    const double power = signal_power(signal);
    std::fill(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(kIdleSeconds * kRate), 0.0f);
    if (snr_db < 60) add_white_noise(x, kRate, power, snr_db, seed);
    scale_to_peak(x, 0.9);

    DeepDecoder d;
    DeepSetup setup;
    setup.rate = kRate;
    d.set_up(setup);
    Latency l;
    std::size_t shown = 0;
    for (std::size_t at = 0; at < x.size(); at += kBlock) {
        const std::size_t end = std::min(x.size(), at + kBlock);
        for (std::size_t i = at; i < end; ++i) d.push(std::clamp(std::round(x[i] * 128.0f), -128.0f, 127.0f));
        const double now = static_cast<double>(end) / kRate;
        for (uint8_t ch; d.take_character(ch);) {
            if (ch == 13 || ch == 10 || shown >= stop_ends.size()) continue;
            const double late = now - stop_ends[shown++];
            if (shown == 1) l.first = late;
            else l.steady.push_back(late);
        }
    }
    return l;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_FirstCharacterLatency(benchmark::State& state)
{
    const double snr = static_cast<double>(state.range(0));
    std::vector<double> first, steady;
    for (auto _ : state) {
        for (uint64_t seed = 1; seed <= 8; ++seed) {
            const Latency l = measure(snr, seed);
            first.push_back(l.first);
            steady.insert(steady.end(), l.steady.begin(), l.steady.end());
        }
    }
    std::printf("\nLatency after idle, 45 baud, %s: first character median %.2f s, worst %.2f s; later characters "
                "median %.2f s, worst %.2f s\n",
                snr >= 60 ? "clean" : (std::to_string(state.range(0)) + " dB SNR").c_str(), median(first),
                *std::max_element(first.begin(), first.end()), median(steady),
                *std::max_element(steady.begin(), steady.end()));
    state.counters["first_median_s"] = median(first);
    state.counters["first_worst_s"] = *std::max_element(first.begin(), first.end());
    state.counters["steady_median_s"] = median(steady);
    state.counters["steady_worst_s"] = *std::max_element(steady.begin(), steady.end());
}
BENCHMARK(BM_FirstCharacterLatency)->Arg(99)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
