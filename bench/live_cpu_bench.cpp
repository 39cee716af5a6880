// `kavolin receive` on a 60 s recording played in real time, and `kavolin transmit` of 60 s of
// text into a recording taken in real time: the share of one core each uses while it mostly
// waits for the sound, CPU time over wall time (start-up's delay calibration included).
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "support/fsk_generator.h"

namespace {

using namespace kavolin;

const std::filesystem::path kFolder = std::filesystem::temp_directory_path();

// A minute of 45-baud traffic at 22050 Hz, 8-bit, as a card would record it.
std::filesystem::path minute_recording()
{
    const auto path = kFolder / "kavolin-live-bench-minute.wav";
    test::FskWriter w(path, 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, test::FskTones{});
    const auto codes = test::ita2_codes("CQ CQ DE F6XYZ F6XYZ K\r");
    const double line_seconds = 0.5 + static_cast<double>(codes.size()) * 7.5 * 0.022;
    for (double t = 0; t < 60; t += line_seconds) {
        w.mark(0.5);
        w.characters(codes);
    }
    w.close();
    return path;
}

// Runs the command line in a child; its CPU seconds and wall seconds.
std::pair<double, double> run_child(std::vector<std::string> args)
{
    std::fflush(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        _exit(run_command_line(static_cast<int>(args.size()), argv.data()));
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {-1, wall};
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), wall};
}

void report(benchmark::State& state, std::pair<double, double> cpu_wall)
{
    if (cpu_wall.first < 0) {
        state.SkipWithError("the command failed");
        return;
    }
    state.SetIterationTime(cpu_wall.second);
    state.counters["cpu_s"] = cpu_wall.first;
    state.counters["wall_s"] = cpu_wall.second;
    state.counters["cpu_percent"] = 100 * cpu_wall.first / cpu_wall.second;
}

void BM_ReceiveCpuShareOfAMinute(benchmark::State& state)
{
    const auto recording = minute_recording();
    const auto playback = kFolder / "kavolin-live-bench-speaker.wav";
    for (auto _ : state)
        report(state, run_child({"kavolin", "receive", "--capture", "file:" + recording.string(), "--playback",
                                 "file:" + playback.string()}));
    std::filesystem::remove(recording);
    std::filesystem::remove(playback);
}
BENCHMARK(BM_ReceiveCpuShareOfAMinute)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_TransmitCpuShareOfAMinute(benchmark::State& state)
{
    const auto capture = minute_recording();  // the sound check wants a capture device too
    const auto sent = kFolder / "kavolin-live-bench-sent.wav";
    std::string text;
    // 22 characters of 165 ms each, 16 times: 58 s, with the lead-in a minute.
    for (int i = 0; i < 16; ++i) text += "RYRY CQ CQ DE F6XYZ K ";
    for (auto _ : state)
        report(state, run_child({"kavolin", "transmit", "--capture", "file:" + capture.string(), "--playback",
                                 "file:" + sent.string(), text}));
    std::filesystem::remove(capture);
    std::filesystem::remove(sent);
}
BENCHMARK(BM_TransmitCpuShareOfAMinute)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
