/*
 * Builds the audio of several radioteletype signals in one passband. band_source makes one signal,
 * either with FskWriter in this process or by running a shell command that writes a WAV file, then
 * reads it back, scales it to unit amplitude and may fade it. mix places these signals at their
 * start and level in one buffer and adds the noise last; band_mix and band_single differ just in
 * which sources they let it include. A failed sender gives an empty vector, which mix passes on.
 * card_samples turns finished audio into 8-bit samples.
 */
#include "support/band_mix.h"

#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "support/channel.h"
#include "support/fsk_generator.h"

#ifndef KAVOLIN_TEST_BINARY
// A build that does not set KAVOLIN_TEST_BINARY has to define KAVOLIN_BENCH_BINARY as a string
// that starts the program, since the encoder command below begins with it.
#define KAVOLIN_TEST_BINARY KAVOLIN_BENCH_BINARY
#endif

namespace kavolin::test {

namespace {

constexpr int kRate = 22050;

std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

bool write_text(const std::filesystem::path& p, const std::string& text)
{
    FILE* f = std::fopen(p.c_str(), "w");
    if (!f) return false;
    const bool ok = std::fputs(text.c_str(), f) >= 0;
    // fclose runs first so that the file is closed even after a failed fputs; it also reports
    // errors of text still buffered.
    return std::fclose(f) == 0 && ok;
}

std::string minimodem_mode(double baud)
{
    // 45.45 baud takes minimodem's own rtty mode, since rounding would make it 45; 50 gives
    // "--baudot --stopbits 1.5 50".
    if (baud < 46) return "rtty";
    return "--baudot --stopbits 1.5 " + std::to_string(static_cast<int>(std::lround(baud)));
}

std::vector<float> at_our_rate(std::vector<float> x, int rate)
{
    if (rate == kRate || x.empty()) return x;
    // Sixteen spare samples cover the rounding of the output length; done then gives the true
    // count.
    std::vector<float> out(static_cast<std::size_t>(static_cast<double>(x.size()) * kRate / rate) + 16);
    std::size_t done = 0;
    const soxr_error_t e = soxr_oneshot(rate, kRate, 1, x.data(), x.size(), nullptr, out.data(), out.size(), &done,
                                        nullptr, nullptr, nullptr);
    if (e) return {};
    out.resize(done);
    return out;
}

void to_unit_amplitude(std::vector<float>& x)
{
    float top = 0;
    for (float v : x) top = std::max(top, std::abs(v));
    if (top > 0)
        for (float& v : x) v /= top;
}

}  // namespace

std::vector<float> band_source(const BandSource& s, const std::filesystem::path& work)
{
    std::filesystem::create_directories(work);
    const std::filesystem::path wav = work / "source.wav", text = work / "source.txt";
    int rate = kRate;
    std::vector<float> x;
    if (s.sender == Sender::Generator) {
        FskTones tones;
        tones.mark_hz = s.mark_hz;
        tones.space_hz = s.space_hz;
        tones.bit_seconds = 1 / s.baud;
        tones.amplitude = 1;
        {
            FskWriter w(wav, kRate, SF_FORMAT_WAV | SF_FORMAT_FLOAT, tones);
            if (!w.ok()) return {};
            w.mark(s.lead_s);
            // A pause needs text on both sides: with 10 characters, a pause_after of 10 is written
            // without one, like 0.
            if (s.pause_after > 0 && s.pause_after < s.text.size()) {
                w.characters(ita2_codes(s.text.substr(0, s.pause_after)));
                w.mark(0.2);
                w.silence(s.pause_s);
                w.mark(s.lead_s);
                w.characters(ita2_codes(s.text.substr(s.pause_after)));
            } else {
                w.characters(ita2_codes(s.text));
            }
            w.mark(0.2);
            if (!w.close()) return {};
        }
        x = read_audio(wav, rate);
    } else {
        if (!write_text(text, s.text)) return {};
        // Removes the previous sender's file, so that old audio is not read back when a command
        // writes nothing.
        std::filesystem::remove(wav);
        const std::string tones = " --mark " + std::to_string(std::lround(s.mark_hz)) + " --space " +
                                  std::to_string(std::lround(s.space_hz));
        const std::string command =
            s.sender == Sender::Minimodem
                ? "minimodem --tx -q -R 22050 -f " + quoted(wav) + " -M " + std::to_string(std::lround(s.mark_hz)) +
                      " -S " + std::to_string(std::lround(s.space_hz)) + " " + minimodem_mode(s.baud) + " < " +
                      quoted(text)
                : std::string(KAVOLIN_TEST_BINARY) + " encode" + tones + " -o " + quoted(wav) + " < " + quoted(text);
        if (std::system((command + " 2>/dev/null").c_str()) != 0) return {};
        x = read_audio(wav, rate);
        // minimodem is told 22050 Hz; the encoder command names no rate, so its file may need
        // converting.
        x = at_our_rate(std::move(x), rate);
        // The senders' own lead-in stands for the mark before the text.
    }
    to_unit_amplitude(x);
    // The channel keeps the mean power: the signal's level is the same, its fades around it.
    if (s.fading_seed != 0 && !x.empty()) x = watterson_channel(x, kRate, 0.001, 0.5, s.fading_seed);
    return x;
}

namespace {

std::vector<float> mix(const std::vector<BandSource>& sources, const std::vector<bool>& heard, double seconds,
                       double peak, double noise_db, uint64_t seed, const std::filesystem::path& work)
{
    std::vector<float> out(static_cast<std::size_t>(seconds * kRate), 0.0f);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // Skipping a source changes neither the length nor the seed, so the noise is the same
        // sample for sample in band_mix and band_single.
        if (!heard[i]) continue;
        const std::vector<float> x = band_source(sources[i], work);
        // One failed sender empties the whole result, so a mix never lacks a signal silently.
        if (x.empty()) return {};
        // An amplitude takes 20 per decade of decibels: a level of -20 dB at peak 0.5 gives 0.05.
        const auto gain = static_cast<float>(peak * std::pow(10.0, sources[i].level_db / 20));
        const auto start = static_cast<std::size_t>(sources[i].start_s * kRate);
        for (std::size_t n = 0; n < x.size() && start + n < out.size(); ++n) out[start + n] += gain * x[n];
    }
    // Noise against the loudest signal's power, whoever is heard.
    if (noise_db <= 90) add_white_noise(out, kRate, peak * peak / 2, noise_db, seed);
    return out;
}

}  // namespace

std::vector<float> band_mix(const std::vector<BandSource>& sources, double seconds, double peak, double noise_db,
                            uint64_t seed, const std::filesystem::path& work)
{
    return mix(sources, std::vector<bool>(sources.size(), true), seconds, peak, noise_db, seed, work);
}

std::vector<float> band_single(const std::vector<BandSource>& sources, std::size_t which, double seconds, double peak,
                               double noise_db, uint64_t seed, const std::filesystem::path& work)
{
    std::vector<bool> heard(sources.size(), false);
    heard[which] = true;
    return mix(sources, heard, seconds, peak, noise_db, seed, work);
}

std::vector<uint8_t> card_samples(const std::vector<float>& x)
{
    std::vector<uint8_t> out(x.size());
    // 0 becomes 128, 0.5 becomes 192 and -1 becomes 0; 1 would be 256 and is clipped to 255.
    for (std::size_t i = 0; i < x.size(); ++i)
        out[i] = static_cast<uint8_t>(std::clamp(std::lround(x[i] * 128) + 128, 0L, 255L));
    return out;
}

}  // namespace kavolin::test
