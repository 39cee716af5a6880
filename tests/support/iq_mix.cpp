#include "support/iq_mix.h"

#include <sndfile.h>

#include <cmath>
#include <numbers>
#include <random>

#include "support/fsk_generator.h"

namespace kavolin::test {

namespace {

constexpr double kNoiseIn2500 = 1e-4;  // noise power in 2500 Hz, full scale 1

}  // namespace

std::vector<float> iq_mix(const std::vector<IqSource>& sources, int rate, double seconds, uint64_t seed)
{
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<float> iq(2 * frames, 0.0f);
    for (const IqSource& s : sources) {
        const double amplitude = std::sqrt(kNoiseIn2500 * std::pow(10.0, s.snr_db / 10));
        const std::vector<uint8_t> codes = ita2_codes(s.text);
        const double bit = 1 / s.baud;
        double phase = 0;
        auto n = static_cast<std::size_t>(s.start_s * rate);
        const auto put = [&](double hz, double length_s, double& owed) {
            owed += length_s * rate;
            for (; owed >= 1 && n < frames; owed -= 1, ++n) {
                phase += 2 * std::numbers::pi * hz / rate;
                iq[2 * n] += static_cast<float>(amplitude * std::cos(phase));
                iq[2 * n + 1] += static_cast<float>(amplitude * std::sin(phase));
            }
            if (n >= frames) owed = 0;
        };
        double owed = 0;
        put(s.mark_hz, s.lead_s, owed);
        do {
            for (uint8_t c : codes) {
                put(s.space_hz, bit, owed);
                for (int b = 0; b < 5; ++b) put((c >> b) & 1 ? s.mark_hz : s.space_hz, bit, owed);
                put(s.mark_hz, 1.5 * bit, owed);
            }
        } while (s.repeat && n < frames);
    }
    std::mt19937_64 random(seed);
    // Complex noise: half its power in each of I and Q.
    std::normal_distribution<double> normal(0.0, std::sqrt(kNoiseIn2500 * rate / 2500.0 / 2));
    for (float& v : iq) v = static_cast<float>(v + normal(random));
    return iq;
}

bool write_iq_wav(const std::filesystem::path& path, const std::vector<float>& iq, int rate)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    const auto frames = static_cast<sf_count_t>(iq.size() / 2);
    const bool ok = sf_writef_float(f, iq.data(), frames) == frames;
    return sf_close(f) == 0 && ok;
}

}  // namespace kavolin::test
