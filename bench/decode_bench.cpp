// `kavolin decode` on long recordings: speed in multiples of real time, and the peak resident
// memory of a whole hour (the file is streamed, so it must not grow with the length).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "cli/command_line.h"
#include "support/fsk_generator.h"

namespace {

using namespace kavolin;

struct Recording {
    int rate;
    int format;
    int minutes;
};

// The recordings are large (an hour at 48 kHz is 346 MB): made once per run, removed at exit.
struct Made : std::map<std::string, std::filesystem::path> {
    ~Made()
    {
        std::error_code ec;
        for (auto& [name, path] : *this) std::filesystem::remove(path, ec);
    }
};

// Traffic at 45 baud, with every letter and figure, a short idle between the lines.
const std::filesystem::path& recording(const Recording& r)
{
    static Made made;
    const std::string name = "kavolin-decode-bench-" + std::to_string(r.rate) + "-" + std::to_string(r.format) + "-" +
                             std::to_string(r.minutes) + ".wav";
    auto [it, fresh] = made.emplace(name, std::filesystem::temp_directory_path() / name);
    if (fresh) {
        test::FskWriter w(it->second, r.rate, r.format, test::FskTones{});
        const auto codes = test::ita2_codes("CQ CQ DE F6XYZ F6XYZ K\rTHE QUICK BROWN FOX 1234567890 -?:()./=+\r");
        const double line_seconds = static_cast<double>(codes.size()) * 7.5 * 0.022 + 0.5;
        for (double t = 0; t < r.minutes * 60.0; t += line_seconds) {
            w.mark(0.5);
            w.characters(codes);
        }
        w.close();
    }
    return it->second;
}

// Decoder 0 is the classic, 1 the deep one.
int decode(const std::filesystem::path& file, int64_t decoder)
{
    std::string a0 = "kavolin", a1 = "decode", a2 = "--decoder", a3 = decoder == 1 ? "deep" : "classic",
                a4 = file.string();
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), nullptr};
    return run_command_line(5, argv);
}

// Decoded text goes to standard output; away with it while timing.
struct QuietStdout {
    QuietStdout()
    {
        std::fflush(stdout);
        saved = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~QuietStdout()
    {
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    int saved;
};

void BM_DecodeTenMinutes(benchmark::State& state)
{
    const Recording r{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 10};
    const auto& file = recording(r);
    {
        QuietStdout quiet;
        for (auto _ : state) benchmark::DoNotOptimize(decode(file, state.range(2)));
    }
    // Seconds of audio per second of decoding: the multiple of real time.
    state.counters["x_real_time"] =
        benchmark::Counter(r.minutes * 60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeTenMinutes)
    ->ArgsProduct({{22050}, {SF_FORMAT_WAV | SF_FORMAT_PCM_U8}, {0, 1}})
    ->ArgsProduct({{48000}, {SF_FORMAT_WAV | SF_FORMAT_PCM_16}, {0, 1}})
    ->ArgNames({"rate", "format", "deep"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The same ten minutes decoded by minimodem, an independent decoder, turn about with ours in
// each iteration so that both see the same load; the fastest run of each counts, the one
// least disturbed by the machine's other work. ratio = how many times faster ours runs.
void BM_DecodeBesideMinimodem(benchmark::State& state)
{
    if (std::system("command -v minimodem >/dev/null 2>&1") != 0) {
        state.SkipWithError("minimodem is not installed");
        return;
    }
    const Recording r{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 10};
    const auto& file = recording(r);
    const std::filesystem::path text = std::filesystem::temp_directory_path() / "kavolin-decode-bench-minimodem.txt";
    const std::string minimodem = "minimodem --rx --quiet --file '" + file.string() + "' --mark 1275 --space 1445 rtty >'" +
                                  text.string() + "' 2>/dev/null";
    double ours = 1e9, theirs = 1e9;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            QuietStdout quiet;
            benchmark::DoNotOptimize(decode(file, state.range(2)));
        }
        ours = std::min(ours, seconds_since(start));
        start = std::chrono::steady_clock::now();
        const int status = std::system(minimodem.c_str());
        theirs = std::min(theirs, seconds_since(start));
        // A minimodem that failed at once would make a ratio of nothing.
        std::error_code ec;
        if (status != 0 || std::filesystem::file_size(text, ec) < 1000) state.SkipWithError("minimodem decoded nothing");
    }
    std::filesystem::remove(text);
    const double audio = r.minutes * 60.0;
    state.counters["kavolin_x_real_time"] = audio / ours;
    state.counters["minimodem_x_real_time"] = audio / theirs;
    state.counters["ratio"] = theirs / ours;
}
BENCHMARK(BM_DecodeBesideMinimodem)
    ->ArgsProduct({{22050}, {SF_FORMAT_WAV | SF_FORMAT_PCM_U8}, {0, 1}})
    ->ArgsProduct({{48000}, {SF_FORMAT_WAV | SF_FORMAT_PCM_16}, {0, 1}})
    ->ArgNames({"rate", "format", "deep"})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The decode runs in a child so that its peak resident set is its own. Its exit status in `status`.
double decode_peak_mb(const std::filesystem::path& file, int64_t decoder, int& status)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        QuietStdout quiet;
        _exit(decode(file, decoder));
    }
    int raw = 0;
    rusage usage{};
    wait4(child, &raw, 0, &usage);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_PeakMemorySixtyMinutes(benchmark::State& state)
{
    const Recording r{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 60};
    const auto& file = recording(r);
    double peak_mb = 0;
    for (auto _ : state) {
        int status = 0;
        peak_mb = decode_peak_mb(file, state.range(2), status);
        if (status != 0) state.SkipWithError("decode failed");
    }
    state.counters["peak_rss_MB"] = peak_mb;
}
BENCHMARK(BM_PeakMemorySixtyMinutes)
    ->ArgsProduct({{22050}, {SF_FORMAT_WAV | SF_FORMAT_PCM_U8}, {0, 1}})
    ->ArgsProduct({{48000}, {SF_FORMAT_WAV | SF_FORMAT_PCM_16}, {0, 1}})
    ->ArgNames({"rate", "format", "deep"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// A minute of traffic whose header claims another rate: what the decoders' buffers, sized from
// it, take. A rate the reader refuses ends at once (refused = 1).
void BM_PeakMemoryOfAClaimedRate(benchmark::State& state)
{
    const auto claimed = static_cast<uint32_t>(state.range(0));
    const auto file = std::filesystem::temp_directory_path() / ("kavolin-claimed-" + std::to_string(claimed) + ".wav");
    std::filesystem::copy_file(recording({8000, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1}), file,
                               std::filesystem::copy_options::overwrite_existing);
    {
        // The canonical header: the rate at byte 24, the bytes per second (two a sample) after it.
        const uint32_t fields[] = {claimed, static_cast<uint32_t>(std::min<uint64_t>(2ull * claimed, UINT32_MAX))};
        std::FILE* f = std::fopen(file.c_str(), "r+b");
        std::fseek(f, 24, SEEK_SET);
        std::fwrite(fields, sizeof fields, 1, f);
        std::fclose(f);
    }
    double peak_mb = 0;
    int status = 0;
    for (auto _ : state) peak_mb = decode_peak_mb(file, state.range(1), status);
    std::filesystem::remove(file);
    state.counters["peak_rss_MB"] = peak_mb;
    state.counters["refused"] = status == 1;
}
BENCHMARK(BM_PeakMemoryOfAClaimedRate)
    ->ArgsProduct({{4000, 384000, 2147483647}, {0, 1}})
    ->ArgNames({"claimed_rate", "deep"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
