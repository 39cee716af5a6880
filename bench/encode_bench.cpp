// Encoding speed of a whole transmission, as `kavolin encode` runs it, in multiples of real time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/command_transmission.h"
#include "sound/wave_file_output.h"
#include "station/messages.h"
#include "station/station.h"
#include "transmit/mode_switch.h"
#include "transmit/tone_synthesis.h"

namespace {

using namespace kavolin;

// 5000 characters of ordinary traffic: letters, figures groups and line ends.
std::string traffic(std::size_t n)
{
    const std::string line = "CQ CQ DE F6ABC F6ABC UR RST 599 QTH PARIS 73 TU K\r\n";
    std::string out;
    while (out.size() < n) out += line;
    out.resize(n);
    return out;
}

void BM_EncodeTransmission(benchmark::State& state)
{
    const std::string text = traffic(static_cast<std::size_t>(state.range(0)));
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "kavolin-encode-bench.wav";
    StderrMessages messages;
    SystemClock clock;
    double audio_seconds = 0;
    for (auto _ : state) {
        Station s(messages, clock);
        s.Langue = 1;
        WaveFileOutputDevice output(path.string());
        EditorTextView view(text);
        s.playback = &output;
        s.view = &view;
        s.params.speed = 45;
        Debut_emission(s);
        while (s.En_emission == 1 && !transmission_drained(s)) {
            s.Bloc_traite = 0;
            Pas_emission(s);
        }
        Fin_emission(s);
        state.PauseTiming();
        audio_seconds += static_cast<double>(std::filesystem::file_size(path) - 44) / kTransmitRate;
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
    // Seconds of audio per second of work: the multiple of real time.
    state.counters["x_real_time"] = benchmark::Counter(audio_seconds, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_EncodeTransmission)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
