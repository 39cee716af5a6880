// The skimmer's figures: a 48 kHz I/Q span of twenty signals skimmed on one core, as times
// real time, and its memory after a minute and after an hour of the span; the spot server
// with twenty clients, one of them stopped, while spots flow.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "receive/band_scan.h"
#include "skim/spot_server.h"
#include "skim/wideband_skim.h"
#include "support/band_mix.h"
#include "support/channel.h"
#include "support/iq_mix.h"
#include "support/line_client.h"

namespace kavolin::test {
namespace {

// Measures skimming speed, spot counts and memory growth by running synthetic signals through the
// skimmers, and lines through a spot server over local connections. The two skimming benchmarks
// feed sound in blocks, stamp each block with a made-up time that follows the sample position, and
// divide the audio's length by the time spent. The server benchmark instead runs against the wall
// clock. Memory is read from the kernel's figure for this whole process, so buffers and clients
// held by the benchmark count too.
double resident_mib()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:") {
            double kib = 0;
            status >> kib;
            return kib / 1024;
        }
    return 0;
}

// Marks run from -21000 to 18900 Hz in steps of 2100, wider than the largest shift of 850, so no
// signal's tones reach its neighbour's. The highest tone is 19070 Hz, inside the 24000 Hz
// half-span of a 48 kHz recording. As 4 and 5 share no factor, twenty signals meet every pairing
// of the two tables' entries once.
std::vector<IqSource> twenty_signals()
{
    const double k45 = 10000.0 / 220;
    const double bauds[] = {k45, 50, 75, 100};
    const double shifts[] = {170, 425, 850, 170, 170};
    std::vector<IqSource> s;
    for (int i = 0; i < 20; ++i) {
        const double mark = -21000 + 2100.0 * i;
        // The letter runs from A to T and keeps the calls distinct: 3 gives DL3DBC and 13 gives
        // DL3NBC.
        const std::string call = "DL" + std::to_string(i % 10) + std::string(1, static_cast<char>('A' + i)) + "BC";
        // Seven of the twenty, at 0, 3, 6 and so on to 18, send a text with neither CQ nor a
        // callsign.
        const std::string text = i % 3 == 0 ? "UR RST 599 599 NAME JEAN QTH LYON HW? BK "
                                            : "CQ CQ DE " + call + " " + call + " K  ";
        s.push_back({text, mark, mark + shifts[i % 5], bauds[i % 4], 1.5 * (i % 21), 0.1 * (i % 7), 0.5, true});
    }
    return s;
}

// Arg: minutes of the span (a minute's recording played over and over).
void BM_SkimIq(benchmark::State& state)
{
    constexpr int kRate = 48000;
    const std::vector<float> minute = iq_mix(twenty_signals(), kRate, 60, 7);
    const auto minutes = static_cast<int>(state.range(0));
    double seconds = 0, after_first = 0, at_end = 0;
    std::size_t spots_count = 0;
    for (auto _ : state) {
        WidebandSkim skim(kRate, 14080, false, BandOptions{});
        std::vector<Spot> spots;
        const auto t0 = std::chrono::steady_clock::now();
        constexpr std::size_t kBlock = kRate / 10;
        for (int m = 0; m < minutes; ++m) {
            // Here at counts I/Q pairs, two floats each, hence the halved size and the doubled
            // offset. The integer division gives whole seconds: pair 52800 is stamped 1 s into its
            // minute.
            for (std::size_t at = 0; at < minute.size() / 2; at += kBlock)
                skim.push(minute.data() + 2 * at, std::min(kBlock, minute.size() / 2 - at),
                          1'800'000'000 + m * 60 + static_cast<int64_t>(at / kRate), spots);
            // The difference from the reading at the end shows what later minutes add, including
            // the growing list of spots.
            if (m == 0) after_first = resident_mib();
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        at_end = resident_mib();
        spots_count = spots.size();
    }
    state.counters["x_real_time"] = 60.0 * minutes / seconds;
    state.counters["spots"] = static_cast<double>(spots_count);
    state.counters["MiB_after_1min"] = after_first;
    state.counters["MiB_at_end"] = at_end;
}
BENCHMARK(BM_SkimIq)->Arg(1)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Arg: minutes of a receiver's passband with nothing to spot, each minute its own noise, with a
// carrier, two carriers a shift apart, or noise alone; the spots made, which must be none.
void BM_SkimNoise(benchmark::State& state)
{
    constexpr int kRate = 22050;
    const auto minutes = static_cast<int>(state.range(0));
    uint64_t spots = 0;
    double seconds = 0;
    for (auto _ : state) {
        BandScan scan;
        BandOptions options;
        options.keep_copies = false;
        scan.set_up(options);
        Skimmer skimmer({14080, false});
        for (int m = 0; m < minutes; ++m) {
            // Minutes cycle through noise alone, one carrier at 1200 Hz, and a pair 170 Hz apart,
            // while the same scan and skimmer carry on throughout.
            const std::vector<double> carriers = m % 3 == 0 ? std::vector<double>{} : m % 3 == 1 ? std::vector<double>{1200}
                                                                                              : std::vector<double>{1275, 1445};
            const std::vector<uint8_t> x = card_samples(carriers_in_noise(60, kRate, carriers, m % 3 == 0 ? 0 : 15, 100 + m));
            // The clock starts once the minute's samples exist, so making the noise is left out of
            // the sum.
            const auto t0 = std::chrono::steady_clock::now();
            for (std::size_t at = 0; at < x.size(); at += kRate / 3) {
                scan.push(x.data() + at, std::min<std::size_t>(kRate / 3, x.size() - at));
                spots += skimmer.look(scan.on_air(), 1'800'000'000 + m * 60 + static_cast<int64_t>(at / kRate)).size();
            }
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
    }
    state.counters["spots"] = static_cast<double>(spots);
    state.counters["x_real_time"] = 60.0 * minutes / seconds;
}
BENCHMARK(BM_SkimNoise)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Arg: seconds of spots flowing, ten a second, to nineteen clients that read and one stopped.
void BM_SpotServerSoak(benchmark::State& state)
{
    const auto seconds = static_cast<int>(state.range(0));
    std::size_t received = 0, sent = 0;
    double mib_start = 0, mib_end = 0;
    uint64_t dropped = 0;
    for (auto _ : state) {
        SpotServer server;
        SpotServerOptions o;
        // Port 0 lets the system pick a free port, which the clients then learn from the server.
        o.port = 0;
        o.node_call = "F6ABC";
        if (!server.start(o).ok()) {
            state.SkipWithError("the server could not listen");
            return;
        }
        // This client needs a process of its own, because SIGSTOP halts a whole process and would
        // freeze the benchmark too.
        const pid_t stopped = idle_client_process(server.port(), "JA1QRP");
        std::vector<std::unique_ptr<LineClient>> clients;
        for (int i = 0; i < 19; ++i) {
            clients.push_back(std::make_unique<LineClient>(server.port()));
            clients.back()->log_in("DL" + std::to_string(i % 10) + "ABC");
        }
        usleep(200000);
        // A stopped process keeps its connection open but reads nothing more.
        kill(stopped, SIGSTOP);
        mib_start = resident_mib();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            const std::string line = "DX de F6ABC-#:   14083.0  DL1XYZ       RTTY  23 dB  45 BPS  CQ        0834Z " + std::to_string(sent);
            server.publish(line);
            ++sent;
            for (auto& c : clients) {
                // The number ending each line identifies it, and sent has already moved on, hence
                // the minus one. The leading space keeps 1 from matching the end of 11.
                if (c->read_until(" " + std::to_string(sent - 1) + "\r\n", 2000)) ++received;
                c->received().clear();
            }
            usleep(100000);
        }
        mib_end = resident_mib();
        dropped = server.dropped();
        // SIGKILL ends even a stopped process, and waitpid then reaps it.
        kill(stopped, SIGKILL);
        waitpid(stopped, nullptr, 0);
    }
    state.counters["spots_sent"] = static_cast<double>(sent);
    // The stopped client is not in the divisor: 100 lines make 1900 possible receipts.
    state.counters["share_received"] = static_cast<double>(received) / static_cast<double>(19 * sent);
    state.counters["dropped_for_stopped"] = static_cast<double>(dropped);
    state.counters["MiB_start"] = mib_start;
    state.counters["MiB_end"] = mib_end;
}
BENCHMARK(BM_SpotServerSoak)->Arg(10)->Arg(600)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace kavolin::test
