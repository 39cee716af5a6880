#pragma once
// What the error-rate benchmarks share: recordings that minimodem makes (of a text, in its own
// habit of returning to letters after a space, or of the very frames we give it, in any habit,
// with any lead of mark and with the carrier off between bursts), the decoders that read them
// (ours as the program runs, and minimodem), and the character error rate.
#include <sndfile.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "support/channel.h"
#include "support/fsk_generator.h"
#include "support/temp_dir.h"

namespace kavolin::bench {

namespace fs = std::filesystem;
using namespace kavolin::test;

constexpr int kRate = 22050;

struct Mode {
    const char* name;
    int speed;
    const char* minimodem_mode;  // baud mode and framing as minimodem spells them
    int mark, space;
    int sent_offset_hz = 0;  // the sender off the tuned tones
    double stop_bits = 1.5;
};

inline const Mode kRtty45{"45 baud", 45, "rtty", 1275, 1445};
inline const Mode kRtty50{"50 baud", 50, "--baudot --stopbits 1.5 50", 1275, 1700};

// The number of noise or fading seeds a benchmark runs, `fallback` unless KAVOLIN_SNR_SEEDS says.
inline int seed_count(int fallback)
{
    const char* e = std::getenv("KAVOLIN_SNR_SEEDS");
    return e && std::atoi(e) > 0 ? std::atoi(e) : fallback;
}

// Recordings of one run, in a folder of its own removed at the end.
inline const TempDir& temp()
{
    static TempDir t;
    return t;
}

inline std::string run(const std::string& command)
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
inline std::string flat(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

inline void write_text(const fs::path& file, const std::string& text)
{
    if (FILE* f = std::fopen(file.c_str(), "w")) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
}

// minimodem's recording of a text, keyed its own way: after a space it is in letters and sends
// FIGS again before figures. Made once per text and mode.
inline const std::vector<float>& minimodem_text(const Mode& m, const std::string& text)
{
    static std::map<std::string, std::vector<float>> made;
    const std::string key = std::to_string(m.speed) + m.minimodem_mode + "/" + std::to_string(m.sent_offset_hz) + "/" +
                            std::to_string(m.stop_bits) + "/" + text;
    auto it = made.find(key);
    if (it != made.end()) return it->second;
    const fs::path file = temp().path() / ("text-" + std::to_string(made.size()) + ".wav");
    const fs::path input = temp().path() / "text.txt";
    write_text(input, text);
    run("minimodem --tx -q -R 22050 -f " + file.string() + " -M " + std::to_string(m.mark + m.sent_offset_hz) + " -S " +
        std::to_string(m.space + m.sent_offset_hz) + " " + m.minimodem_mode + " < " + input.string());
    int rate = 0;
    return made.emplace(key, read_audio(file, rate)).first->second;
}

// minimodem's modulator keying exactly the frames given, after `lead_s` of mark: it sends raw
// bits at twice the speed, so that a stop of 1.5 bits is whole, at 44100 Hz (970 samples a
// bit at 45 baud, as its own rtty mode), brought down to 22050 Hz by a low-pass filter.
inline std::vector<float> minimodem_frames(const Mode& m, const std::vector<uint8_t>& codes, double lead_s)
{
    const double half_rate = 2 * (m.speed == 45 ? 1000.0 / 22 : m.speed);
    std::vector<int> bits(static_cast<std::size_t>(std::lround(lead_s * half_rate)), 1);
    const int stop_halves = static_cast<int>(std::lround(2 * m.stop_bits));
    for (uint8_t code : codes) {
        bits.insert(bits.end(), {0, 0});
        for (int i = 0; i < 5; ++i) bits.insert(bits.end(), 2, (code >> i) & 1);
        bits.insert(bits.end(), static_cast<std::size_t>(stop_halves), 1);
    }
    while (bits.size() % 5) bits.push_back(1);
    std::string raw;
    for (std::size_t i = 0; i < bits.size(); i += 5) {
        int v = 0;
        for (int j = 0; j < 5; ++j) v |= bits[i + static_cast<std::size_t>(j)] << j;
        raw += static_cast<char>(0x40 | v);  // minimodem takes the low five bits of each byte
    }
    const fs::path input = temp().path() / "raw.txt", file = temp().path() / "raw.wav";
    write_text(input, raw);
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.3f", half_rate);
    run("minimodem --tx -q -R 44100 -f " + file.string() + " --binary-raw 5 -M " +
        std::to_string(m.mark + m.sent_offset_hz) + " -S " + std::to_string(m.space + m.sent_offset_hz) + " " + rate +
        " < " + input.string());
    int file_rate = 0;
    const std::vector<float> x = read_audio(file, file_rate);
    // Windowed sinc at 10 kHz, then every other sample.
    constexpr int kHalf = 40;
    std::vector<double> h(2 * kHalf + 1);
    for (int k = -kHalf; k <= kHalf; ++k) {
        const double t = k * 2 * std::numbers::pi * 10000 / 44100;
        const double window = 0.42 + 0.5 * std::cos(std::numbers::pi * k / kHalf) + 0.08 * std::cos(2 * std::numbers::pi * k / kHalf);
        h[static_cast<std::size_t>(k + kHalf)] = (k == 0 ? 1 : std::sin(t) / t) * window * 2 * 10000 / 44100;
    }
    std::vector<float> y;
    y.reserve(x.size() / 2);
    for (std::size_t i = 0; i < x.size(); i += 2) {
        double acc = 0;
        for (int k = -kHalf; k <= kHalf; ++k) {
            const auto j = static_cast<std::ptrdiff_t>(i) + k;
            if (j >= 0 && j < static_cast<std::ptrdiff_t>(x.size())) acc += h[static_cast<std::size_t>(k + kHalf)] * x[static_cast<std::size_t>(j)];
        }
        y.push_back(static_cast<float>(acc));
    }
    return y;
}

// Silence (the carrier off) of `seconds`, appended.
inline void append_silence(std::vector<float>& x, double seconds)
{
    x.insert(x.end(), static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0f);
}

// Without the silence minimodem leaves after its last stop.
inline std::vector<float> without_trailing_silence(std::vector<float> x)
{
    while (!x.empty() && x.back() == 0.0f) x.pop_back();
    return x;
}

enum class Decoder { Classic, Deep, DeepNoAfc, Minimodem };

inline const char* decoder_label(Decoder d)
{
    switch (d) {
    case Decoder::Classic: return "classic";
    case Decoder::Deep: return "deep";
    case Decoder::DeepNoAfc: return "deep --no-afc";
    default: return "minimodem";
    }
}

// What a decoder prints for the file, tuned to the mode's tones; `extra` goes to ours.
inline std::string decoded(Decoder d, const Mode& m, const fs::path& file, const std::string& extra = "")
{
    if (d == Decoder::Minimodem)
        return flat(run("minimodem --rx -q -f " + file.string() + " -M " + std::to_string(m.mark) + " -S " +
                        std::to_string(m.space) + " " + m.minimodem_mode + " 2>/dev/null"));
    const std::string decoder = d == Decoder::Classic ? "classic" : d == Decoder::Deep ? "deep" : "deep --no-afc";
    return flat(run(std::string(KAVOLIN_BENCH_BINARY) + " decode --speed " + std::to_string(m.speed) + " --mark " +
                    std::to_string(m.mark) + " --space " + std::to_string(m.space) + " --decoder " + decoder + " " +
                    extra + " " + file.string() + " 2>/dev/null"));
}

// Errors per reference character.
inline double error_rate(const std::string& want, const std::string& got)
{
    return static_cast<double>(edit_distance(want, got)) / static_cast<double>(want.size());
}

// The audio with seeded white noise at `snr_db` (in 2500 Hz, against `reference_power`; no
// noise above 60 dB), scaled as a recording would be and written for the decoders.
inline fs::path noisy_file(std::vector<float> y, double reference_power, double snr_db, uint64_t seed,
                           const std::string& name = "noisy.wav")
{
    if (snr_db < 60) add_white_noise(y, kRate, reference_power, snr_db, seed);
    scale_to_peak(y, 0.9);
    const fs::path file = temp().path() / name;
    write_audio(file, y, kRate, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    return file;
}

}  // namespace kavolin::bench
