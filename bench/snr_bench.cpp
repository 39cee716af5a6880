// Character error rates of the classic decoder, the deep decoder and minimodem on recordings
// that minimodem made: in seeded white Gaussian noise (SNR in 2500 Hz) and on fading HF
// channels, then on the air as stations send: both shift habits, a false shift in noise, a
// strong neighbour, a sender off tune or drifting, fading at high SNR, the carrier off between
// typed bursts, a carrier or CW on a tone. Prints its tables; the counters give the figures each
// case is judged by.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "snr_support.h"

namespace {

using namespace kavolin::bench;

const Mode kModes[] = {
    kRtty45,
    kRtty50,
    {"75 baud", 75, "--baudot --stopbits 1.5 75", 1275, 1700},
    {"100 baud", 100, "--baudot --stopbits 1.5 100", 1275, 1700},
    {"45 baud, 1 stop bit", 45, "--stopbits 1 rtty", 1275, 1445, 0, 1},
    {"45 baud, 2 stop bits", 45, "--stopbits 2 rtty", 1275, 1445, 0, 2},
    {"45 baud, sent 30 Hz high", 45, "rtty", 1275, 1445, 30},
};

// Letters only, so that a lost shift does not dominate; every letter, words of every length.
const std::string kLettersText =
    "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG PACK MY BOX WITH FIVE DOZEN LIQUOR JUGS "
    "CQ CQ DE FOXTROT KILO QUEBEC ZULU HOW COPY UR SIGNAL IS WEAK BUT READABLE NAME IS JEAN "
    "QTH IS NEAR PARIS RIG RUNS LOW POWER INTO A WIRE ANTENNA WX IS COLD AND WINDY HERE "
    "SPHINX OF BLACK QUARTZ JUDGE MY VOW BACK TO YOU OLD MAN VY GUD RYRYRYRY SEE YOU AGAIN "
    "JACKDAWS LOVE MY BIG SPHINX OF QUARTZ THE FIVE BOXING WIZARDS JUMP QUICKLY SK";
// A second, longer letters text, for error rates file by file.
const std::string kLongLettersText =
    "GOOD EVENING DEAR FRIEND MANY THANKS FOR THE CALL AND THE NICE REPORT YOUR SIGNAL COMES IN "
    "WITH SOME FADING BUT COPY IS SOLID MOST OF THE TIME THE ANTENNA HERE IS A LONG WIRE ABOUT "
    "FORTY METRES UP IN THE TREES BEHIND THE HOUSE AND THE RIG IS AN OLD TRANSCEIVER WITH A "
    "HOMEBREW INTERFACE THE WEATHER HAS BEEN WET AND WINDY ALL WEEK SO THE GARDEN LOOKS LIKE A "
    "SWAMP BUT THE BANDS HAVE BEEN IN GOOD SHAPE AND I WORKED SEVERAL STATIONS IN JAPAN AND "
    "BRAZIL THIS MORNING BEFORE BREAKFAST MY WIFE SAYS I SPEND TOO MUCH TIME IN THE SHACK AND "
    "SHE IS PROBABLY RIGHT WELL THAT IS ALL FROM HERE FOR NOW PLEASE GIVE MY REGARDS TO YOUR "
    "FAMILY AND I HOPE TO MEET YOU AGAIN ON THE AIR SOON BEST WISHES AND GOOD DX";
// Letters and figures, as traffic goes: minimodem returns to letters after a space.
const std::string kMixedText =
    "CQ CQ DE F6ABC F6ABC PSE K UR RST 599 5NN NAME JEAN QTH PARIS LOC JN18 PWR 100W "
    "FREQ 14.085 ANT DIPOLE AT 12M WX 3C RAIN QSL VIA BUREAU OR DIRECT 73 TU SK "
    "DE F6ABC 1234567890 QSO NR 42 TIME 1930Z TEMP 18C HR 73 ES GL";
// Contacts with reports and numbers, written apart from any tuning, without the signs whose
// figures minimodem reads otherwise.
const std::string kQsoTexts[] = {
    "DL1XYZ DE F6ABC GM OM TNX FER CALL UR RST 599 599 NAME JEAN JEAN QTH LYON LYON HW CPY? "
    "DL1XYZ DE F6ABC K",
    "F6ABC DE DL1XYZ R R GM JEAN UR RST 579 579 QSB NAME HANS QTH 5 KM FROM BONN RIG 100 W TO 3 EL "
    "YAGI AT 18 M WX 12 C CLOUDY F6ABC DE DL1XYZ KN",
    "QSL VIA BURO 73 ES GL HANS CUL 14.083 TOMORROW AT 1830 UTC? MY LOC JN25 AND 2 X 40 M DIPOLE "
    "NR 15 IN LOG TU 73 73 SK",
};

struct Scores {
    double classic = 0, deep = 0, minimodem = 0;
};

// One noisy file through the three, each reading shifts as suits minimodem's habit: the classic
// returns to letters after a space, the deep decoder learns it (its default).
Scores score(const Mode& m, const fs::path& file, const std::string& want)
{
    Scores s;
    s.classic = error_rate(want, decoded(Decoder::Classic, m, file, "--unshift-on-space on"));
    s.deep = error_rate(want, decoded(Decoder::Deep, m, file));
    s.minimodem = error_rate(want, decoded(Decoder::Minimodem, m, file));
    return s;
}

using Channel = std::function<std::vector<float>(const std::vector<float>&, uint64_t seed)>;

// Mean over the seeds at one SNR, on minimodem's recording of the text or on `source`.
Scores mean_scores(const Mode& m, const std::string& text, double snr, int seeds, const Channel& channel,
                   const std::vector<float>* source)
{
    const std::vector<float>& x = source ? *source : minimodem_text(m, text);
    const double power = signal_power(x);
    Scores sum;
    for (int seed = 1; seed <= seeds; ++seed) {
        const fs::path file = noisy_file(channel ? channel(x, static_cast<uint64_t>(seed)) : x, power, snr,
                                         static_cast<uint64_t>(seed));
        const Scores s = score(m, file, flat(text));
        sum.classic += s.classic / seeds;
        sum.deep += s.deep / seeds;
        sum.minimodem += s.minimodem / seeds;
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

std::vector<double> range(double from, double to, double step)
{
    std::vector<double> v;
    for (double x = from; x >= to - 1e-9; x -= step) v.push_back(x);
    return v;
}

void sweep(benchmark::State& state, const Mode& m, const std::string& text, const char* title,
           const std::vector<double>& snrs, int seeds, const Channel& channel = {},
           const std::vector<float>* source = nullptr)
{
    std::vector<double> c, d, mm;
    for (auto _ : state) {
        std::printf("\n%s, %s: character error rate, %%, mean of %d seeds\n", title, m.name, seeds);
        std::printf("  SNR dB   classic      deep  minimodem\n");
        for (double snr : snrs) {
            const Scores s = mean_scores(m, text, snr, seeds, channel, source);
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
    // At high SNR, where fading rather than noise makes the errors: how far the deep decoder is
    // from minimodem at its worst (positive: more errors than minimodem), percentage points.
    double worst = -100;
    for (std::size_t i = 0; i < d.size(); ++i) worst = std::max(worst, 100 * (d[i] - mm[i]));
    state.counters["deep_minus_minimodem_worst_pts"] = worst;
}

void BM_WhiteNoiseLetters(benchmark::State& state)
{
    sweep(state, kModes[state.range(0)], kLettersText, "White noise, letters", range(0, -12, 1), seed_count(3));
}
BENCHMARK(BM_WhiteNoiseLetters)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_WhiteNoiseFastSpeeds(benchmark::State& state)
{
    sweep(state, kModes[state.range(0)], kLettersText, "White noise, letters", range(3, -3, 1.5), seed_count(3));
}
BENCHMARK(BM_WhiteNoiseFastSpeeds)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_WhiteNoiseMixed(benchmark::State& state)
{
    sweep(state, kModes[0], kMixedText, "White noise, letters and figures", range(0, -10, 2), seed_count(3));
}
BENCHMARK(BM_WhiteNoiseMixed)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Senders of other stop lengths, and one off tune (the decoders, minimodem too, stay on the
// tuned tones; the deep decoder's AFC follows).
void BM_WhiteNoiseSenders(benchmark::State& state)
{
    sweep(state, kModes[state.range(0)], kLettersText, "White noise, letters", range(-3, -9, 1), seed_count(3));
}
BENCHMARK(BM_WhiteNoiseSenders)->DenseRange(4, 6)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Our own generator's senders: a space tone 6 dB below the mark, and a hand-typed text with
// idle gaps of up to two characters between the characters (seeded).
const std::vector<float>& generated(int kind)
{
    static std::map<int, std::vector<float>> made;
    auto it = made.find(kind);
    if (it != made.end()) return it->second;
    const fs::path file = temp().path() / ("generated-" + std::to_string(kind) + ".wav");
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
          range(-3, -9, 1), seed_count(3), {}, &generated(static_cast<int>(state.range(0))));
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
          range(12, -6, 3), seed_count(3), channel);
}
BENCHMARK(BM_FadingChannel)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Fading at high SNR, where a decoder's own errors show rather than the noise's: mark and space
// fading apart (each its own 1 Hz Rayleigh fading), and two paths 2 ms apart with 1 Hz spread.
// No worse than minimodem anywhere, ahead from +5 dB down.
void BM_FadingHighSnr(benchmark::State& state)
{
    const bool selective = state.range(0) == 0;
    const Mode& m = kModes[0];
    const Channel channel = [=](const std::vector<float>& x, uint64_t seed) {
        return selective ? selective_fading(x, kRate, 0.5 * (m.mark + m.space), 1.0, seed + 200)
                         : watterson_channel(x, kRate, 0.002, 1.0, seed + 300);
    };
    sweep(state, m, kLongLettersText, selective ? "Mark and space fading apart, 1 Hz" : "HF channel 2 ms, 1 Hz",
          {60, 30, 20, 15, 10, 5, 0, -5}, seed_count(8), channel);
}
BENCHMARK(BM_FadingHighSnr)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A station in reversed sense (its mark on 1445 Hz), the receivers told only the default pair:
// ours untold, ours told --reverse, and minimodem on the default pair, the text of QSOs.
void BM_ReversedUntold(benchmark::State& state)
{
    const Mode reversed{"45 baud reversed", 45, "rtty", 1445, 1275};
    const int seeds = seed_count(3);
    const std::vector<double> snrs = {10, 0, -6, -8, -10};
    std::printf("\nReversed sense, told nothing (mean CER %% of %d seeds)\n  SNR dB    untold  --reverse  minimodem\n",
                seeds);
    for (auto _ : state) {
        const std::vector<float>& x = minimodem_text(reversed, kMixedText);
        const double power = signal_power(x);
        for (double snr : snrs) {
            double untold = 0, told = 0, minimodem = 0;
            for (int seed = 1; seed <= seeds; ++seed) {
                const fs::path file = noisy_file(x, power, snr, static_cast<uint64_t>(seed));
                untold += error_rate(kMixedText, flat(run(std::string(KAVOLIN_BENCH_BINARY) + " decode " +
                                                         file.string() + " 2>/dev/null"))) / seeds;
                told += error_rate(kMixedText, flat(run(std::string(KAVOLIN_BENCH_BINARY) + " decode --reverse " +
                                                       file.string() + " 2>/dev/null"))) / seeds;
                minimodem += error_rate(kMixedText, decoded(Decoder::Minimodem, kRtty45, file)) / seeds;
            }
            std::printf("  %6.1f  %8.2f  %9.2f  %9.2f\n", snr, 100 * untold, 100 * told, 100 * minimodem);
            if (snr == 10) state.counters["untold_10dB_pct"] = 100 * untold;
        }
    }
}
BENCHMARK(BM_ReversedUntold)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Noise alone, five minutes per seed: characters printed per minute.
void BM_PureNoise(benchmark::State& state)
{
    double per_minute[3] = {};
    const int seeds = seed_count(3);
    for (auto _ : state) {
        for (int seed = 1; seed <= seeds; ++seed) {
            std::vector<float> y(static_cast<std::size_t>(kRate) * 300, 0.0f);
            const fs::path file = noisy_file(y, 1.0, 0, static_cast<uint64_t>(seed), "noise.wav");
            per_minute[0] += static_cast<double>(decoded(Decoder::Classic, kRtty45, file).size()) / 5 / seeds;
            per_minute[1] += static_cast<double>(decoded(Decoder::Deep, kRtty45, file).size()) / 5 / seeds;
            per_minute[2] += static_cast<double>(decoded(Decoder::Minimodem, kRtty45, file).size()) / 5 / seeds;
        }
    }
    std::printf("\nPure noise, characters a minute (mean of %d seeds): classic %.1f, deep %.1f, minimodem %.1f\n",
                seeds, per_minute[0], per_minute[1], per_minute[2]);
    state.counters["classic_per_min"] = per_minute[0];
    state.counters["deep_per_min"] = per_minute[1];
    state.counters["minimodem_per_min"] = per_minute[2];
}
BENCHMARK(BM_PureNoise)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// ---- On the air ----

// The two habits of senders, both keyed by minimodem's modulator: its own (letters after a
// space, FIGS again), and shifts only where the case changes. Every decoding mode of ours reads
// both; the automatic one is to copy both as typed.
void BM_ShiftHabits(benchmark::State& state)
{
    const Mode& m = kModes[0];
    struct Reader {
        const char* label;
        Decoder decoder;
        const char* options;
    } const readers[] = {
        {"deep auto", Decoder::Deep, ""},
        {"deep on", Decoder::Deep, "--unshift-on-space on"},
        {"deep off", Decoder::Deep, "--unshift-on-space off"},
        {"classic on", Decoder::Classic, "--unshift-on-space on"},
        {"classic off", Decoder::Classic, "--unshift-on-space off"},
        {"minimodem", Decoder::Minimodem, ""},
    };
    constexpr int kReaders = static_cast<int>(std::size(readers));
    const int seeds = seed_count(3);
    double worst_auto = 0;
    for (auto _ : state) {
        std::printf("\nShift habits, 45 baud, texts with figures: character error rate, %%, mean of the texts "
                    "(and of %d seeds in noise)\n", seeds);
        std::printf("  sender          SNR dB");
        for (const Reader& r : readers) std::printf(" %11s", r.label);
        std::printf("\n");
        for (int habit = 0; habit < 2; ++habit) {
            for (double snr : {99.0, 0.0, -5.0}) {
                double cer[kReaders] = {};
                int runs = 0;
                for (const std::string& text : kQsoTexts) {
                    const std::vector<float> x =
                        habit == 0 ? minimodem_text(m, text) : minimodem_frames(m, ita2_codes(text), 1.0);
                    for (int seed = 1; seed <= (snr > 60 ? 1 : seeds); ++seed, ++runs) {
                        const fs::path file = noisy_file(x, signal_power(x), snr, static_cast<uint64_t>(seed));
                        for (int r = 0; r < kReaders; ++r)
                            cer[r] += error_rate(flat(text), decoded(readers[r].decoder, m, file, readers[r].options));
                    }
                }
                std::printf("  %-15s %6s", habit == 0 ? "unshift (mm)" : "change only", snr > 60 ? "clean" : std::to_string(static_cast<int>(snr)).c_str());
                for (int r = 0; r < kReaders; ++r) std::printf(" %11.2f", 100 * cer[r] / runs);
                std::printf("\n");
                if (snr > 60) worst_auto = std::max(worst_auto, 100 * cer[0] / runs);
            }
        }
        std::fflush(stdout);
    }
    state.counters["deep_auto_clean_worst_pct"] = worst_auto;
}
BENCHMARK(BM_ShiftHabits)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A FIGS misread in noise on letters-only text: with no way back the rest of the text would
// stay in figures. File by file at -8 dB over many seeds, after half a second of noise alone:
// the worst file against the mean, and the files over twice it.
void BM_FalseShift(benchmark::State& state)
{
    const Mode& m = kModes[state.range(0)];
    const int seeds = seed_count(40);
    const char* modes[] = {"", "--unshift-on-space on", "--unshift-on-space off"};
    const char* labels[] = {"auto", "on", "off"};
    double worst_ratio = 0;
    for (auto _ : state) {
        std::printf("\nA false shift in noise, %s, letters only, -8 dB, %d seeds per text: character error rate, %%\n",
                    m.name, seeds);
        std::printf("  text   mode      mean     worst  over twice the mean  first character wrong\n");
        for (const std::string* text : {&kLettersText, &kLongLettersText}) {
            std::vector<float> x(static_cast<std::size_t>(kRate / 2), 0.0f);
            const std::vector<float>& signal = minimodem_text(m, *text);
            x.insert(x.end(), signal.begin(), signal.end());
            const std::string want = flat(*text);
            std::vector<std::vector<double>> cer(3);
            int first_wrong[3] = {};
            for (int seed = 1; seed <= seeds; ++seed) {
                const fs::path file = noisy_file(x, signal_power(signal), -8, static_cast<uint64_t>(seed) + 1000);
                for (int k = 0; k < 3; ++k) {
                    const std::string got = decoded(Decoder::Deep, m, file, modes[k]);
                    cer[static_cast<std::size_t>(k)].push_back(error_rate(want, got));
                    if (got.empty() || got[0] != want[0]) ++first_wrong[k];
                }
            }
            for (int k = 0; k < 3; ++k) {
                const auto& c = cer[static_cast<std::size_t>(k)];
                double mean = 0;
                for (double v : c) mean += v / static_cast<double>(c.size());
                const double worst = *std::max_element(c.begin(), c.end());
                const auto over = std::count_if(c.begin(), c.end(), [&](double v) { return v > 2 * mean; });
                std::printf("  %-6s %-5s %8.2f  %8.2f  %19ld  %21d\n", text == &kLettersText ? "short" : "long",
                            labels[k], 100 * mean, 100 * worst, static_cast<long>(over), first_wrong[k]);
                if (k == 0) worst_ratio = std::max(worst_ratio, mean > 0 ? worst / mean : 0);
            }
        }
        std::fflush(stdout);
    }
    state.counters["auto_worst_over_mean"] = worst_ratio;
}
BENCHMARK(BM_FalseShift)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A second station beside the wanted one: minimodem keying another text, its tones `offset`
// Hz away, `gain` dB stronger, from the start or from 6 s on (once the AFC has locked).
void BM_Neighbour(benchmark::State& state)
{
    const Mode& m = kModes[0];
    const int seeds = seed_count(3);
    struct Case {
        int offset_hz;
        double gain_db;
        double start_s;
    } const cases[] = {
        {400, 20, 0}, {-400, 20, 0}, {400, 20, 6}, {-400, 20, 6}, {600, 20, 0},  {-600, 20, 0},
        {250, 10, 0}, {-250, 10, 0}, {250, 10, 6}, {600, 10, 0},  {-600, 10, 0},
    };
    const Decoder decoders[] = {Decoder::Deep, Decoder::DeepNoAfc, Decoder::Minimodem};
    double worst_400 = 0, worst_400_noisy = 0, worst_250_cost = -100;
    for (auto _ : state) {
        std::printf("\nA neighbour, 45 baud, wanted letters at 1275/1445 Hz: character error rate, %%, mean of %d seeds\n",
                    seeds);
        std::printf("  offset Hz  stronger dB  from s  SNR dB       deep  deep --no-afc  minimodem\n");
        Mode other = m;
        for (const Case& c : cases) {
            other.sent_offset_hz = c.offset_hz;
            const std::vector<float>& wanted = minimodem_text(m, kLongLettersText);
            const std::vector<float>& neighbour = minimodem_text(other, kLettersText + " " + kLettersText);
            for (double snr : {99.0, 0.0}) {
                double cer[3] = {};
                for (int seed = 1; seed <= seeds; ++seed) {
                    std::vector<float> x = wanted;
                    add_signal(x, neighbour, kRate, c.gain_db, c.start_s);
                    const fs::path file = noisy_file(x, signal_power(wanted), snr, static_cast<uint64_t>(seed));
                    for (int d = 0; d < 3; ++d)
                        cer[d] += error_rate(flat(kLongLettersText), decoded(decoders[d], m, file)) / seeds;
                }
                std::printf("  %9d  %11.0f  %6.0f  %6s  %9.2f  %13.2f  %9.2f\n", c.offset_hz, c.gain_db, c.start_s,
                            snr > 60 ? "clean" : "0", 100 * cer[0], 100 * cer[1], 100 * cer[2]);
                if (std::abs(c.offset_hz) == 400 && c.gain_db == 20)
                    (snr > 60 ? worst_400 : worst_400_noisy) = std::max(snr > 60 ? worst_400 : worst_400_noisy, 100 * cer[0]);
                if (c.offset_hz == 250 && c.start_s == 0 && snr < 60) worst_250_cost = 100 * (cer[0] - cer[1]);
            }
        }
        std::fflush(stdout);
    }
    state.counters["400Hz_20dB_clean_worst_pct"] = worst_400;
    state.counters["400Hz_20dB_0dB_worst_pct"] = worst_400_noisy;
    state.counters["250Hz_10dB_0dB_afc_cost_pts"] = worst_250_cost;
}
BENCHMARK(BM_Neighbour)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A sender off the tuned pair from the start, and one that drifts: found and copied from the
// first characters (the text's start counts like the rest).
void BM_OffTune(benchmark::State& state)
{
    const int seeds = seed_count(3);
    struct Case {
        const Mode* mode;
        const char* what;
        std::function<double(double)> offset;  // Hz at t seconds
    } const cases[] = {
        {&kModes[0], "60 Hz high", [](double) { return 60.0; }},
        {&kModes[0], "60 Hz low", [](double) { return -60.0; }},
        {&kModes[0], "100 Hz high", [](double) { return 100.0; }},
        {&kModes[0], "100 Hz low", [](double) { return -100.0; }},
        {&kModes[1], "100 Hz high", [](double) { return 100.0; }},
        {&kModes[1], "150 Hz high", [](double) { return 150.0; }},
        {&kModes[1], "150 Hz low", [](double) { return -150.0; }},
        {&kModes[0], "drift +5 Hz/s", [](double t) { return 5.0 * t; }},
        {&kModes[0], "drift -5 Hz/s", [](double t) { return -5.0 * t; }},
        {&kModes[0], "drift 80 Hz, 40 s", [](double t) { return 80.0 * std::sin(2 * std::numbers::pi * t / 40); }},
    };
    double worst_clean = 0, worst_noisy = 0;
    for (auto _ : state) {
        std::printf("\nOff tune, letters: character error rate, %%, mean of %d seeds\n", seeds);
        std::printf("  speed    sender             SNR dB      deep  deep --no-afc   classic  minimodem\n");
        for (const Case& c : cases) {
            const std::vector<float> x = frequency_shifted(minimodem_text(*c.mode, kLongLettersText), kRate, c.offset);
            for (double snr : {99.0, 0.0}) {
                double cer[4] = {};
                const Decoder decoders[] = {Decoder::Deep, Decoder::DeepNoAfc, Decoder::Classic, Decoder::Minimodem};
                for (int seed = 1; seed <= seeds; ++seed) {
                    const fs::path file = noisy_file(x, signal_power(x), snr, static_cast<uint64_t>(seed));
                    for (int d = 0; d < 4; ++d)
                        cer[d] += error_rate(flat(kLongLettersText), decoded(decoders[d], *c.mode, file)) / seeds;
                }
                std::printf("  %-8s %-18s %6s  %8.2f  %13.2f  %8.2f  %9.2f\n", c.mode->name, c.what,
                            snr > 60 ? "clean" : "0", 100 * cer[0], 100 * cer[1], 100 * cer[2], 100 * cer[3]);
                (snr > 60 ? worst_clean : worst_noisy) = std::max(snr > 60 ? worst_clean : worst_noisy, 100 * cer[0]);
            }
        }
        std::fflush(stdout);
    }
    state.counters["deep_clean_worst_pct"] = worst_clean;
    state.counters["deep_0dB_worst_pct"] = worst_noisy;
}
BENCHMARK(BM_OffTune)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Typed traffic with the carrier off between bursts of a few words, each burst opening with a
// short lead of mark: the first character after each return must be there.
void BM_CarrierReturns(benchmark::State& state)
{
    const Mode& m = kModes[0];
    const int seeds = seed_count(5);
    double worst_015 = 0;
    for (auto _ : state) {
        std::printf("\nCarrier off between typed bursts, 45 baud: character error rate, %%, mean of %d seeds\n", seeds);
        std::printf("  lead s  SNR dB      deep   classic  minimodem\n");
        for (double lead : {0.1, 0.15}) {
            // Bursts of one to four words, with pauses of 0.6 to 2.5 s, the same for every seed.
            std::mt19937 random(11);
            std::vector<float> x;
            append_silence(x, 0.5);
            std::string want;
            std::vector<std::string> words;
            for (const std::string& t : kQsoTexts) {
                std::size_t at = 0;
                while (at < t.size()) {
                    const std::size_t end = std::min(t.find(' ', at), t.size());
                    words.push_back(t.substr(at, end - at));
                    at = end + 1;
                }
            }
            for (std::size_t w = 0; w < words.size();) {
                std::string burst;
                for (int n = 1 + static_cast<int>(random() % 4); n > 0 && w < words.size(); --n) burst += words[w++] + " ";
                want += burst;
                const std::vector<float> b = without_trailing_silence(minimodem_frames(m, unshift_on_space_codes(burst), lead));
                x.insert(x.end(), b.begin(), b.end());
                append_silence(x, 0.6 + 1.9 * static_cast<double>(random() % 100) / 100);
            }
            const double power = signal_power(x);
            for (double snr : {99.0, 5.0, 0.0}) {
                double cer[3] = {};
                const Decoder decoders[] = {Decoder::Deep, Decoder::Classic, Decoder::Minimodem};
                for (int seed = 1; seed <= seeds; ++seed) {
                    const fs::path file = noisy_file(x, power, snr, static_cast<uint64_t>(seed));
                    for (int d = 0; d < 3; ++d)
                        cer[d] += error_rate(flat(want), decoded(decoders[d], m, file, d == 1 ? "--unshift-on-space on" : "")) /
                                  seeds;
                }
                std::printf("  %6.2f  %6s  %8.2f  %8.2f  %9.2f\n", lead, snr > 60 ? "clean" : std::to_string(static_cast<int>(snr)).c_str(),
                            100 * cer[0], 100 * cer[1], 100 * cer[2]);
                if (lead > 0.12 && snr == 0) worst_015 = 100 * cer[0];
            }
        }
        std::fflush(stdout);
    }
    state.counters["deep_lead_0.15s_0dB_pct"] = worst_015;
}
BENCHMARK(BM_CarrierReturns)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Interference on or beside a tone at 10 dB SNR: a steady carrier on the mark, on the space or
// between them, weaker, as strong or stronger than the signal; a CW signal as strong, 25 Hz from
// a tone or walking across the passband.
void BM_ToneInterference(benchmark::State& state)
{
    const Mode& m = kModes[0];
    const int seeds = seed_count(3);
    struct Case {
        const char* what;
        std::function<std::vector<float>(std::size_t)> make;
        double stronger_db;
        const char* counter;  // the target the case is judged by
    } const cases[] = {
        {"carrier on the mark", [](std::size_t n) { return steady_carrier(n, kRate, 1275); }, -3, "carrier_-3dB_worst_pct"},
        {"carrier on the space", [](std::size_t n) { return steady_carrier(n, kRate, 1445); }, -3, "carrier_-3dB_worst_pct"},
        {"carrier on the mark", [](std::size_t n) { return steady_carrier(n, kRate, 1275); }, 0, "carrier_0dB_worst_pct"},
        {"carrier on the space", [](std::size_t n) { return steady_carrier(n, kRate, 1445); }, 0, "carrier_0dB_worst_pct"},
        {"carrier on the mark", [](std::size_t n) { return steady_carrier(n, kRate, 1275); }, 6, "carrier_+6dB_worst_pct"},
        {"carrier on the space", [](std::size_t n) { return steady_carrier(n, kRate, 1445); }, 6, "carrier_+6dB_worst_pct"},
        {"carrier between", [](std::size_t n) { return steady_carrier(n, kRate, 1360); }, -3, "carrier_between_pct"},
        {"CW 25 Hz below the mark", [](std::size_t n) { return cw_signal(n, kRate, 1250, 20); }, 0, "cw_25Hz_worst_pct"},
        {"CW 25 Hz below the space", [](std::size_t n) { return cw_signal(n, kRate, 1420, 20); }, 0, "cw_25Hz_worst_pct"},
        {"CW 25 Hz above the space", [](std::size_t n) { return cw_signal(n, kRate, 1470, 20); }, 0, "cw_25Hz_worst_pct"},
        {"CW walking, 15 Hz/s", [](std::size_t n) { return cw_signal(n, kRate, 1100, 20, [](double t) { return 15.0 * t; }); },
         0, "cw_walking_pct"},
    };
    const Decoder decoders[] = {Decoder::Deep, Decoder::DeepNoAfc, Decoder::Minimodem};
    std::map<std::string, double> worst;
    for (auto _ : state) {
        std::printf("\nInterference on a tone, 45 baud letters at 1275/1445 Hz, 10 dB SNR: character error rate, %%, "
                    "mean of %d seeds\n", seeds);
        std::printf("  interference                stronger dB      deep  deep --no-afc  minimodem\n");
        const std::vector<float>& wanted = minimodem_text(m, kLongLettersText);
        for (const Case& c : cases) {
            double cer[3] = {};
            for (int seed = 1; seed <= seeds; ++seed) {
                std::vector<float> x = wanted;
                add_signal(x, c.make(x.size()), kRate, c.stronger_db, 0);
                const fs::path file = noisy_file(x, signal_power(wanted), 10, static_cast<uint64_t>(seed));
                for (int d = 0; d < 3; ++d)
                    cer[d] += error_rate(flat(kLongLettersText), decoded(decoders[d], m, file)) / seeds;
            }
            std::printf("  %-26s  %11.0f  %8.2f  %13.2f  %9.2f\n", c.what, c.stronger_db, 100 * cer[0], 100 * cer[1],
                        100 * cer[2]);
            worst[c.counter] = std::max(worst[c.counter], 100 * cer[0]);
        }
        std::fflush(stdout);
    }
    for (const auto& [name, value] : worst) state.counters[name] = value;
}
BENCHMARK(BM_ToneInterference)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
