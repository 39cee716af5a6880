// Character error rate against signal-to-noise ratio for the classic decoder, the deep decoder
// and minimodem, on recordings minimodem made, with seeded white Gaussian noise (SNR in
// 2500 Hz) and on a two-path fading HF channel. Prints its tables; the counters give the SNR
// of 1% character errors.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/channel.h"
#include "support/fsk_generator.h"

namespace {

using namespace kavolin::test;
namespace fs = std::filesystem;

constexpr int kRate = 22050;
constexpr uint64_t kSeeds[] = {1, 2, 3};

struct Mode {
    const char* name;
    int speed;
    const char* minimodem_mode;  // baud mode and framing as minimodem spells them
    int mark, space;
    int sent_offset_hz = 0;  // the sender off the tuned tones
};
const Mode kModes[] = {
    {"45 baud", 45, "rtty", 1275, 1445},
    {"50 baud", 50, "--baudot --stopbits 1.5 50", 1275, 1700},
    {"75 baud", 75, "--baudot --stopbits 1.5 75", 1275, 1700},
    {"100 baud", 100, "--baudot --stopbits 1.5 100", 1275, 1700},
    {"45 baud, 1 stop bit", 45, "--stopbits 1 rtty", 1275, 1445},
    {"45 baud, 2 stop bits", 45, "--stopbits 2 rtty", 1275, 1445},
    {"45 baud, sent 30 Hz high", 45, "rtty", 1275, 1445, 30},
};

// Letters only, so that a lost shift does not dominate; every letter, words of every length.
const std::string kLettersText =
    "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG PACK MY BOX WITH FIVE DOZEN LIQUOR JUGS "
    "CQ CQ DE FOXTROT KILO QUEBEC ZULU HOW COPY UR SIGNAL IS WEAK BUT READABLE NAME IS JEAN "
    "QTH IS NEAR PARIS RIG RUNS LOW POWER INTO A WIRE ANTENNA WX IS COLD AND WINDY HERE "
    "SPHINX OF BLACK QUARTZ JUDGE MY VOW BACK TO YOU OLD MAN VY GUD RYRYRYRY SEE YOU AGAIN "
    "JACKDAWS LOVE MY BIG SPHINX OF QUARTZ THE FIVE BOXING WIZARDS JUMP QUICKLY SK";
// Letters and figures, as traffic goes: minimodem returns to letters after a space.
const std::string kMixedText =
    "CQ CQ DE F6ABC F6ABC PSE K UR RST 599 5NN NAME JEAN QTH PARIS LOC JN18 PWR 100W "
    "FREQ 14.085 ANT DIPOLE AT 12M WX 3C RAIN QSL VIA BUREAU OR DIRECT 73 TU SK "
    "DE F6ABC 1234567890 QSO NR 42 TIME 1930Z TEMP 18C HR 73 ES GL";

struct Temp {
    fs::path dir = fs::temp_directory_path() / ("kavolin-snr-bench-" + std::to_string(::getpid()));
    Temp() { fs::create_directories(dir); }
    ~Temp()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};
Temp& temp()
{
    static Temp t;
    return t;
}

std::string run(const std::string& command)
{
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    ::pclose(p);
    return out;
}

// What a decoder printed, as the reference is written: no line breaks.
std::string flat(std::string text)
{
    std::string out;
    for (char c : text)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

// The clean recording minimodem makes of a text, with a second of idle around it.
const std::vector<float>& clean(const Mode& m, const std::string& text)
{
    static std::map<std::string, std::vector<float>> made;
    std::string key = std::to_string(m.speed) + m.minimodem_mode + std::to_string(m.sent_offset_hz) +
                      (text == kLettersText ? "L" : "M");
    for (char& c : key)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    auto it = made.find(key);
    if (it != made.end()) return it->second;
    const fs::path file = temp().dir / ("clean-" + key + ".wav");
    const fs::path input = temp().dir / "text.txt";
    if (FILE* f = std::fopen(input.c_str(), "w")) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    run("minimodem --tx -q -R 22050 -f " + file.string() + " -M " + std::to_string(m.mark + m.sent_offset_hz) +
        " -S " + std::to_string(m.space + m.sent_offset_hz) + " " + m.minimodem_mode + " < " + input.string());
    int rate = 0;
    std::vector<float> x = read_audio(file, rate);
    return made.emplace(key, std::move(x)).first->second;
}

struct Scores {
    double classic = 0, deep = 0, minimodem = 0;
};

// Decodes one noisy file with the three; errors per reference character.
Scores score(const Mode& m, const std::vector<float>& audio, const std::string& want, const std::string& extra = "")
{
    const fs::path file = temp().dir / "noisy.wav";
    write_audio(file, audio, kRate, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const std::string tones = " --mark " + std::to_string(m.mark) + " --space " + std::to_string(m.space);
    const std::string kavolin = std::string(KAVOLIN_BENCH_BINARY) + " decode --unshift-on-space --speed " +
                                std::to_string(m.speed) + tones + extra + " --decoder ";
    const double n = static_cast<double>(want.size());
    Scores s;
    s.classic = static_cast<double>(edit_distance(want, flat(run(kavolin + "classic " + file.string())))) / n;
    s.deep = static_cast<double>(edit_distance(want, flat(run(kavolin + "deep " + file.string())))) / n;
    s.minimodem = static_cast<double>(edit_distance(
                      want, flat(run("minimodem --rx -q -f " + file.string() + " -M " + std::to_string(m.mark) +
                                     " -S " + std::to_string(m.space) + " " + m.minimodem_mode + " 2>/dev/null")))) /
                  n;
    return s;
}

using Channel = std::function<std::vector<float>(const std::vector<float>&, uint64_t seed)>;

// Mean over the seeds at one SNR, on minimodem's recording of the text or on `source`.
Scores mean_scores(const Mode& m, const std::string& text, double snr, const Channel& channel,
                   const std::vector<float>* source)
{
    const std::vector<float>& x = source ? *source : clean(m, text);
    const double power = signal_power(x);
    Scores sum;
    for (uint64_t seed : kSeeds) {
        std::vector<float> y = channel ? channel(x, seed) : x;
        add_white_noise(y, kRate, power, snr, seed);
        scale_to_peak(y, 0.9);
        const Scores s = score(m, y, flat(text));
        sum.classic += s.classic / std::size(kSeeds);
        sum.deep += s.deep / std::size(kSeeds);
        sum.minimodem += s.minimodem / std::size(kSeeds);
    }
    return sum;
}

// Where the error rate, rising as the SNR falls, passes 1%: interpolated on its logarithm.
double one_percent(const std::vector<double>& snr, const std::vector<double>& cer)
{
    for (std::size_t i = 0; i + 1 < snr.size(); ++i) {
        if (cer[i] <= 0.01 && cer[i + 1] > 0.01) {
            const double a = std::log(std::max(cer[i], 1e-4)), b = std::log(cer[i + 1]);
            return snr[i] + (snr[i + 1] - snr[i]) * (std::log(0.01) - a) / (b - a);
        }
    }
    return cer.empty() || cer.front() > 0.01 ? 99 : snr.back();
}

void sweep(benchmark::State& state, const Mode& m, const std::string& text, const char* title,
           std::vector<double> snrs, const Channel& channel = {}, const std::vector<float>* source = nullptr)
{
    std::vector<double> c, d, mm;
    for (auto _ : state) {
        std::printf("\n%s, %s: character error rate, %%, mean of %zu seeds\n", title, m.name, std::size(kSeeds));
        std::printf("  SNR dB   classic      deep  minimodem\n");
        for (double snr : snrs) {
            const Scores s = mean_scores(m, text, snr, channel, source);
            c.push_back(s.classic);
            d.push_back(s.deep);
            mm.push_back(s.minimodem);
            std::printf("  %6.1f  %8.2f  %8.2f  %9.2f\n", snr, 100 * s.classic, 100 * s.deep, 100 * s.minimodem);
        }
        std::fflush(stdout);
    }
    state.counters["classic_1pct_dB"] = one_percent(snrs, c);
    state.counters["deep_1pct_dB"] = one_percent(snrs, d);
    state.counters["minimodem_1pct_dB"] = one_percent(snrs, mm);
}

std::vector<double> range(double from, double to, double step)
{
    std::vector<double> v;
    for (double x = from; x >= to - 1e-9; x -= step) v.push_back(x);
    return v;
}

void BM_WhiteNoiseLetters(benchmark::State& state)
{
    sweep(state, kModes[state.range(0)], kLettersText, "White noise, letters", range(0, -12, 1));
}
BENCHMARK(BM_WhiteNoiseLetters)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_WhiteNoiseFastSpeeds(benchmark::State& state)
{
    sweep(state, kModes[state.range(0)], kLettersText, "White noise, letters", range(3, -3, 1.5));
}
BENCHMARK(BM_WhiteNoiseFastSpeeds)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_WhiteNoiseMixed(benchmark::State& state)
{
    sweep(state, kModes[0], kMixedText, "White noise, letters and figures", range(0, -10, 2));
}
BENCHMARK(BM_WhiteNoiseMixed)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Senders of other stop lengths, and one off tune (the decoders, minimodem too, stay on the
// tuned tones; the deep decoder's AFC follows).
void BM_WhiteNoiseSenders(benchmark::State& state)
{
    sweep(state, kModes[state.range(0)], kLettersText, "White noise, letters", range(-3, -9, 1));
}
BENCHMARK(BM_WhiteNoiseSenders)->DenseRange(4, 6)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Our own generator's senders: a space tone 6 dB below the mark, and a hand-typed text with
// idle gaps of up to two characters between the characters (seeded).
const std::vector<float>& generated(int kind)
{
    static std::map<int, std::vector<float>> made;
    auto it = made.find(kind);
    if (it != made.end()) return it->second;
    const fs::path file = temp().dir / ("generated-" + std::to_string(kind) + ".wav");
    {
        FskTones tones;
        tones.bit_seconds = 0.022;
        if (kind == 0) tones.space_gain = 0.5;
        FskWriter w(file, kRate, SF_FORMAT_WAV | SF_FORMAT_FLOAT, tones);
        w.mark(1.0);
        std::mt19937 random(5);
        std::uniform_real_distribution<double> gap(0, 2 * 7.5 * 0.022);
        for (uint8_t code : ita2_codes(kLettersText)) {
            w.character(code);
            if (kind == 1 && random() % 3 == 0) w.mark(gap(random));
        }
        w.mark(1.0);
        w.close();
    }
    int rate = 0;
    return made.emplace(kind, read_audio(file, rate)).first->second;
}

void BM_WhiteNoiseGenerated(benchmark::State& state)
{
    sweep(state, kModes[0], kLettersText,
          state.range(0) == 0 ? "White noise, space 6 dB weaker" : "White noise, hand-typed with idle gaps",
          range(-3, -9, 1), {}, &generated(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_WhiteNoiseGenerated)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Watterson's two-path channel: 1 ms apart with 0.5 Hz spread, and flutter, 0.5 ms with 10 Hz.
void BM_FadingChannel(benchmark::State& state)
{
    const double delay = state.range(0) == 0 ? 0.001 : 0.0005;
    const double spread = state.range(0) == 0 ? 0.5 : 10;
    const Channel channel = [=](const std::vector<float>& x, uint64_t seed) {
        return watterson_channel(x, kRate, delay, spread, seed + 100);
    };
    sweep(state, kModes[0], kLettersText, state.range(0) == 0 ? "HF channel 1 ms, 0.5 Hz" : "HF flutter 0.5 ms, 10 Hz",
          range(12, -6, 3), channel);
}
BENCHMARK(BM_FadingChannel)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Noise alone, five minutes per seed: characters printed per minute.
void BM_PureNoise(benchmark::State& state)
{
    double per_minute[3] = {};
    for (auto _ : state) {
        for (uint64_t seed : kSeeds) {
            std::vector<float> y(static_cast<std::size_t>(kRate) * 300, 0.0f);
            add_white_noise(y, kRate, 1.0, 0, seed);
            scale_to_peak(y, 0.9);
            const fs::path file = temp().dir / "noise.wav";
            write_audio(file, y, kRate, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
            const std::string k = std::string(KAVOLIN_BENCH_BINARY) + " decode --decoder ";
            per_minute[0] += static_cast<double>(flat(run(k + "classic " + file.string())).size()) / 5 / 3;
            per_minute[1] += static_cast<double>(flat(run(k + "deep " + file.string())).size()) / 5 / 3;
            per_minute[2] +=
                static_cast<double>(flat(run("minimodem --rx -q -f " + file.string() + " rtty 2>/dev/null")).size()) / 5 / 3;
        }
    }
    std::printf("\nPure noise, characters a minute (mean of 3 seeds): classic %.1f, deep %.1f, minimodem %.1f\n",
                per_minute[0], per_minute[1], per_minute[2]);
    state.counters["classic_per_min"] = per_minute[0];
    state.counters["deep_per_min"] = per_minute[1];
    state.counters["minimodem_per_min"] = per_minute[2];
}
BENCHMARK(BM_PureNoise)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
