// The whole band at once: four signals (45.45, 45.45, 50 and 75 baud; 170 and 425 Hz shifts;
// 9 dB apart) made by minimodem and by our own encoder, copied by `kavolin decode --all` and,
// each alone with the same noise, by the single-signal receiver (`kavolin decode`). Prints the
// character error rate of each both ways, how near its tones and speed were found and how soon,
// the text printed for nothing (noise, carriers), and `decode --all`'s speed against the number
// of signals, with the machine's load beside it.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "receive/band_scan.h"
#include "support/band_mix.h"
#include "support/channel.h"
#include "support/temp_dir.h"

namespace {

using namespace kavolin::test;
namespace fs = std::filesystem;

constexpr int kRate = 22050;
constexpr double kPeak = 0.55;  // the loudest signal's amplitude: the four together stay below full scale
constexpr uint64_t kSeeds[] = {1, 2, 3};

const fs::path& work()
{
    static const TempDir w;
    return w.path();
}

// What a command printed on its standard output.
std::string output_of(const std::string& command)
{
    const fs::path out = work() / "output.txt";
    if (std::system((command + " > '" + out.string() + "' 2>/dev/null").c_str()) == -1) return {};
    std::ifstream in(out, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string kavolin() { return KAVOLIN_BENCH_BINARY; }

// As the references are written: upper case, one space between words, no line breaks.
std::string flat(const std::string& text)
{
    std::string out;
    for (char c : text) {
        const char d = c == '\n' || c == '\r' ? ' ' : c;
        if (d == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += d;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Words of QSO and contest traffic, letters and call signs; a figure group is never followed by
// a space and letters, which minimodem's senders and ours would shift differently.
std::string traffic(int seed, std::size_t characters)
{
    static const char* words[] = {"CQ",    "DE",   "TEST",  "UR",    "RST",   "NAME",  "QTH",  "RIG",   "ANT",
                                  "WX",    "HW",   "CPY",   "PSE",   "TU",    "QSL",   "VIA",  "BURO",  "GL",
                                  "ES",    "OM",   "FB",    "RTTY",  "CONTEST", "DX",  "PARIS", "LYON", "BERLIN",
                                  "OSLO",  "ROMA", "DIPOLE", "YAGI", "WIRE",  "SUNNY", "RAIN",  "COLD",  "WARM",
                                  "DL1ABC", "F6XYZ", "G4KLM", "JA1QRP", "K3LR", "OH2BH", "VK2DX", "PA3GRM", "EA5RT"};
    std::string out;
    uint64_t z = static_cast<uint64_t>(seed) * 0x9E3779B97F4A7C15ull + 7;
    while (out.size() < characters) {
        z ^= z >> 31;
        z *= 0xBF58476D1CE4E5B9ull;
        z ^= z >> 29;
        if (!out.empty()) out += ' ';
        out += words[z % std::size(words)];
    }
    return out;
}

// The four of the issue, each starting later than the one before; the 75 baud one also ends
// well before the others, and the 50 baud one starts in the middle of the recording.
std::vector<BandSource> four_signals()
{
    std::vector<BandSource> s(4);
    s[0] = {Sender::Encoder, traffic(1, 380), 700, 870, 10000.0 / 220, 0, 0.5};
    s[1] = {Sender::Minimodem, traffic(2, 360), 1000, 1425, 10000.0 / 220, -9, 2.5};
    s[2] = {Sender::Minimodem, traffic(3, 260), 1600, 1770, 50, -18, 30};
    s[3] = {Sender::Minimodem, traffic(4, 380), 1900, 2325, 75, -27, 4};
    return s;
}
constexpr double kFourSeconds = 75;

fs::path write(const std::string& name, const std::vector<float>& x)
{
    const fs::path p = work() / name;
    write_audio(p, x, kRate, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    return p;
}

struct Block {
    double mark = 0, space = 0;
    std::string speed;
    std::string text;
};

std::vector<Block> blocks(const std::string& printed)
{
    std::vector<Block> out;
    std::istringstream in(printed);
    std::string line;
    while (std::getline(in, line)) {
        Block b;
        char speed[16] = {};
        if (std::sscanf(line.c_str(), "== %lf/%lf Hz, %15s", &b.mark, &b.space, speed) == 3) {
            b.speed = speed;
            out.push_back(b);
        } else if (!out.empty()) {
            out.back().text += line + "\n";
        }
    }
    return out;
}

std::string speed_name(double baud)
{
    if (baud < 46) return "45.45";
    return std::to_string(static_cast<int>(std::lround(baud)));
}

double cer(const std::string& want, const std::string& got)
{
    return static_cast<double>(edit_distance(flat(want), flat(got))) / static_cast<double>(flat(want).size());
}

double load()
{
    double l[1] = {0};
    return getloadavg(l, 1) == 1 ? l[0] : -1;
}

// The seconds from a signal's start to when the scan first followed it, in process.
std::vector<double> pick_up(const std::vector<BandSource>& sources, const std::vector<float>& x)
{
    const std::vector<uint8_t> samples = card_samples(x);
    kavolin::BandScan scan;
    scan.set_up({});
    std::vector<double> found(sources.size(), -1);
    for (std::size_t at = 0; at < samples.size(); at += kRate / 3) {
        scan.push(samples.data() + at, std::min<std::size_t>(kRate / 3, samples.size() - at));
        const double now = static_cast<double>(at + kRate / 3) / kRate;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            if (found[i] >= 0) continue;
            for (const kavolin::BandSignal* s : scan.on_air())
                if (std::abs(s->mark_hz - sources[i].mark_hz) < 15 && s->speed.baud > sources[i].baud - 1 &&
                    s->speed.baud < sources[i].baud + 1)
                    found[i] = now - sources[i].start_s;
        }
    }
    return found;
}

const char* sender_name(Sender s)
{
    switch (s) {
    case Sender::Encoder: return "us";
    case Sender::Minimodem: return "mm";
    default: return "gen";
    }
}

// The band against the single receiver, for sources that may depend on the noise's seed (their
// fading); prints the table and sets the counters.
void compare(benchmark::State& state, const char* title, const std::function<std::vector<BandSource>(uint64_t)>& make,
             double noise_db, double peak = kPeak)
{
    const std::size_t n = make(kSeeds[0]).size();
    std::vector<double> band_cer(n, 0), single_cer(n, 0), tone_error(n, 0), pickup(n, 0);
    std::vector<int> found(n, 0), right_speed(n, 0);
    double false_characters = 0;
    for (auto _ : state) {
        for (uint64_t seed : kSeeds) {
            const std::vector<BandSource> sources = make(seed);
            const std::vector<float> mix = band_mix(sources, kFourSeconds, peak, noise_db, seed, work() / "sources");
            const std::vector<Block> got = blocks(output_of(kavolin() + " decode --all '" + write("mix.wav", mix).string() + "'"));
            const std::vector<double> delays = pick_up(sources, mix);
            std::vector<bool> matched(got.size(), false);
            for (std::size_t i = 0; i < n; ++i) {
                const BandSource& s = sources[i];
                const fs::path alone =
                    write("alone.wav", band_single(sources, i, kFourSeconds, peak, noise_db, seed, work() / "sources"));
                const std::string single = output_of(kavolin() + " decode --speed " + (s.baud < 46 ? "45" : speed_name(s.baud)) +
                                                     " --mark " + std::to_string(std::lround(s.mark_hz)) + " --space " +
                                                     std::to_string(std::lround(s.space_hz)) + " '" + alone.string() + "'");
                single_cer[i] += cer(s.text, single) / std::size(kSeeds);
                // The block for it: the nearest mark, whatever its speed.
                std::size_t best = got.size();
                for (std::size_t b = 0; b < got.size(); ++b)
                    if (std::abs(got[b].mark - s.mark_hz) < 15 &&
                        (best == got.size() || std::abs(got[b].mark - s.mark_hz) < std::abs(got[best].mark - s.mark_hz)))
                        best = b;
                if (best == got.size()) {
                    band_cer[i] += 1.0 / std::size(kSeeds);
                    continue;
                }
                matched[best] = true;
                ++found[i];
                if (got[best].speed == speed_name(s.baud)) ++right_speed[i];
                tone_error[i] = std::max({tone_error[i], std::abs(got[best].mark - s.mark_hz), std::abs(got[best].space - s.space_hz)});
                band_cer[i] += cer(s.text, got[best].text) / std::size(kSeeds);
                pickup[i] = std::max(pickup[i], delays[i]);
            }
            for (std::size_t b = 0; b < got.size(); ++b)
                if (!matched[b]) false_characters += static_cast<double>(flat(got[b].text).size());
        }
    }
    std::printf("\n%s, noise %.0f dB below the loudest, %zu seeds (load %.1f)\n", title, noise_db, std::size(kSeeds), load());
    std::printf("  signal               level  SNR dB  single CER %%  band CER %%  difference  found  speed  tones off Hz  picked up s\n");
    double worst = -1e9;
    const std::vector<BandSource> sources = make(kSeeds[0]);
    for (std::size_t i = 0; i < n; ++i) {
        const BandSource& s = sources[i];
        const double difference = 100 * (band_cer[i] - single_cer[i]);
        worst = std::max(worst, difference);
        std::printf("  %4.0f/%4.0f %5s Bd %3s  %5.0f  %6.1f  %12.2f  %10.2f  %10.2f  %3d/%zu  %3d/%zu  %12.1f  %11.2f\n", s.mark_hz,
                    s.space_hz, speed_name(s.baud).c_str(), sender_name(s.sender), s.level_db, noise_db + s.level_db,
                    100 * single_cer[i], 100 * band_cer[i], difference, found[i], std::size(kSeeds), right_speed[i],
                    std::size(kSeeds), tone_error[i], pickup[i]);
    }
    std::printf("  characters printed for nothing: %.0f\n", false_characters);
    std::fflush(stdout);
    state.counters["worst_cer_excess_pct"] = worst;
    state.counters["false_characters"] = false_characters;
}

// Noise below the loudest signal: the weakest, 27 dB down, then stands 13, 7, 1 and -3 dB above it.
void BM_FourSignals(benchmark::State& state)
{
    compare(state, "Four signals", [](uint64_t) { return four_signals(); }, static_cast<double>(state.range(0)));
}
BENCHMARK(BM_FourSignals)->Arg(40)->Arg(34)->Arg(28)->Arg(24)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The same four on the air: each through its own two-path fading (1 ms, 0.5 Hz), and the 50
// baud one from the generator, its carrier off for four seconds between two overs.
void BM_FourSignalsOnTheAir(benchmark::State& state)
{
    const auto make = [](uint64_t seed) {
        std::vector<BandSource> s = four_signals();
        s[2].sender = Sender::Generator;
        s[2].pause_after = 120;
        s[2].pause_s = 4;
        s[2].start_s = 20;
        for (std::size_t i = 0; i < s.size(); ++i) s[i].fading_seed = 100 * seed + i + 1;
        return s;
    };
    // A fade doubles a signal's amplitude now and then: the loudest's peaks stay below full
    // scale, whose clipping would spread its products over the whole band.
    compare(state, "Four signals on fading paths, one pausing", make, static_cast<double>(state.range(0)), kPeak / 2.2);
}
BENCHMARK(BM_FourSignalsOnTheAir)->Arg(40)->Arg(34)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Noise alone, a steady carrier, two carriers a standard shift apart, and a carrier in noise:
// nothing is to be printed.
void BM_NothingToCopy(benchmark::State& state)
{
    struct Case {
        const char* what;
        std::vector<double> carriers;  // Hz
        double noise_db;               // below a carrier's power; above 90 none
    };
    const Case cases[] = {
        {"noise", {}, 0},
        {"one carrier", {1500}, 95},
        {"two carriers 170 Hz apart", {1275, 1445}, 30},
        {"carrier in noise", {2000}, 10},
        {"three carriers 425 Hz apart", {800, 1225, 1650}, 40},
    };
    double total = 0;
    for (auto _ : state) {
        std::printf("\nNothing to copy, 60 s each (load %.1f)\n", load());
        for (const Case& c : cases) {
            std::vector<float> x(static_cast<std::size_t>(60 * kRate), 0.0f);
            for (std::size_t n = 0; n < x.size(); ++n)
                for (double hz : c.carriers)
                    x[n] += static_cast<float>(0.25 * std::sin(2 * M_PI * hz * static_cast<double>(n) / kRate));
            if (c.noise_db <= 90) add_white_noise(x, kRate, c.carriers.empty() ? 0.03 : 0.25 * 0.25 / 2, c.noise_db, 9);
            const std::string printed = output_of(kavolin() + " decode --all '" + write("nothing.wav", x).string() + "'");
            std::printf("  %-30s %zu characters printed\n", c.what, printed.size());
            total += static_cast<double>(printed.size());
        }
    }
    std::fflush(stdout);
    state.counters["characters"] = total;
}
BENCHMARK(BM_NothingToCopy)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// `decode --all` on two minutes at 22050 Hz, 8-bit, with 0 to 8 signals spread over the
// band, against the single receiver on the same file; best of three runs.
void BM_DecodeAllSpeed(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    constexpr double kSeconds = 120;
    std::vector<BandSource> sources;
    for (std::size_t i = 0; i < count; ++i) {
        const double mark = 320 + 270 * static_cast<double>(i);
        sources.push_back({Sender::Generator, traffic(static_cast<int>(10 + i), 800), mark, mark + 170,
                           i % 2 ? 50.0 : 10000.0 / 220, -3.0 * static_cast<double>(i % 3), 0.2 * static_cast<double>(i)});
    }
    std::vector<float> x = sources.empty() ? std::vector<float>(static_cast<std::size_t>(kSeconds * kRate), 0.0f)
                                           : band_mix(sources, kSeconds, 0.8 / static_cast<double>(count), 30, 5,
                                                      work() / "sources");
    if (sources.empty()) add_white_noise(x, kRate, 0.05, 0, 5);
    const fs::path file = work() / "speed.wav";
    write_audio(file, x, kRate, SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
    const auto seconds_of = [&](const std::string& command) {
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            const auto t0 = std::chrono::steady_clock::now();
            output_of(command);
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        return best;
    };
    double band = 0, single = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        band = seconds_of(kavolin() + " decode --all '" + file.string() + "'");
        single = seconds_of(kavolin() + " decode '" + file.string() + "'");
        found = blocks(output_of(kavolin() + " decode --all '" + file.string() + "'")).size();
    }
    std::printf("\ndecode --all, %zu signals (%zu found): %.0fx real time; single decode %.0fx (load %.1f)\n", count, found,
                kSeconds / band, kSeconds / single, load());
    std::fflush(stdout);
    state.counters["all_x_real_time"] = kSeconds / band;
    state.counters["single_x_real_time"] = kSeconds / single;
    state.counters["load"] = load();
}
BENCHMARK(BM_DecodeAllSpeed)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
