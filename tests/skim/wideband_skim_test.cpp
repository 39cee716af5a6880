// The wideband I/Q input: the channeliser putting each part of the span into its channel's
// audio at the right place, and the skimmer over twenty signals of a 48 kHz span spotting
// every station calling CQ, once, at its frequency, and none of the others.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "skim/channeliser.h"
#include "skim/wideband_skim.h"
#include "support/iq_mix.h"

namespace kavolin::test {
namespace {

// The power of each channel's audio at `audio_hz`, and over all its audio, after `seconds` of a tone.
struct ChannelPower {
    double at_tone = 0, total = 0;
};

std::vector<ChannelPower> through_channels(Channeliser& ch, double tone_hz, double audio_hz)
{
    const int rate = static_cast<int>(ch.rate());
    std::vector<float> iq(2 * static_cast<std::size_t>(rate));
    for (std::size_t n = 0; n < iq.size() / 2; ++n) {
        const double phase = 2 * std::numbers::pi * tone_hz * static_cast<double>(n) / rate;
        iq[2 * n] = static_cast<float>(0.5 * std::cos(phase));
        iq[2 * n + 1] = static_cast<float>(0.5 * std::sin(phase));
    }
    std::vector<ChannelPower> power(ch.channels());
    std::vector<std::complex<double>> osc(ch.channels(), 1.0);
    std::size_t blocks = 0;
    ch.push(iq.data(), iq.size() / 2, [&](std::size_t c, const float* audio, std::size_t n) {
        if (c == 0) ++blocks;
        if (blocks < 3) return;  // past the start
        // Goertzel-free: the audio mixed down by the expected tone and summed.
        std::complex<double> sum = 0;
        double total = 0;
        for (std::size_t i = 0; i < n; ++i) {
            sum += static_cast<double>(audio[i]) *
                   std::polar(1.0, -2 * std::numbers::pi * audio_hz * static_cast<double>(i) / Channeliser::kChannelRate);
            total += static_cast<double>(audio[i]) * audio[i];
        }
        power[c].at_tone += std::norm(sum) * 2 / static_cast<double>(n * n);
        power[c].total += total / static_cast<double>(n);
    });
    for (ChannelPower& p : power) {
        p.at_tone /= static_cast<double>(blocks - 2);
        p.total /= static_cast<double>(blocks - 2);
    }
    return power;
}

TEST(Channeliser, PutsEachPartOfTheSpanInItsChannelsAudio)
{
    for (const int rate : {48000, 96000}) {
        Channeliser ch(rate);
        SCOPED_TRACE(rate);
        ASSERT_GT(ch.channels(), static_cast<std::size_t>(0.8 * rate / 1125));
        // The channels cover the span with overlaps wider than an 850 Hz signal and its keying.
        for (std::size_t c = 1; c < ch.channels(); ++c)
            EXPECT_LE(ch.zero_hz(c) - ch.zero_hz(c - 1), Channeliser::kAudioHighHz - Channeliser::kAudioLowHz - 1000);
        for (const double tone : {-0.4 * rate, -3000.0, 1234.5, 0.3 * rate}) {
            SCOPED_TRACE(tone);
            // The channel whose audio has it nearest the middle.
            std::size_t best = 0;
            for (std::size_t c = 0; c < ch.channels(); ++c)
                if (std::abs(tone - ch.zero_hz(c) - 1350) < std::abs(tone - ch.zero_hz(best) - 1350)) best = c;
            const double audio_hz = tone - ch.zero_hz(best);
            ASSERT_GT(audio_hz, Channeliser::kAudioLowHz);
            ASSERT_LT(audio_hz, Channeliser::kAudioHighHz);
            Channeliser fresh(rate);
            const std::vector<ChannelPower> p = through_channels(fresh, tone, audio_hz);
            // There, at its place, its power undimmed (0.125 a block: amplitude 0.5, real part).
            EXPECT_NEAR(10 * std::log10(p[best].at_tone / p[best].total), 0, 0.2);
            EXPECT_NEAR(p[best].total / 0.125, 1, 0.05);
            // Its mirror image, where a channel would have -tone, is not there.
            for (std::size_t c = 0; c < ch.channels(); ++c) {
                const double mirror = -tone - ch.zero_hz(c);
                if (mirror > 200 && mirror < 2500) EXPECT_LT(p[c].total, 1e-5 * p[best].total) << "channel " << c;
            }
        }
    }
}

TEST(WidebandSkim, SpotsEveryStationCallingCqInAFortyEightKilohertzSpan)
{
    constexpr int kRate = 48000;
    constexpr double kCentreKhz = 14080;
    struct Station {
        const char* call;  // calling CQ; null for a station in a contact
        double mark_hz, shift_hz, baud, snr_db;
    };
    const double k45 = 10000.0 / 220;
    const Station stations[] = {
        {"F6ABC", -21000, 170, k45, 30},   {nullptr, -18900, 425, 50, 20},    {"DL1XYZ", -16800, 170, 75, 3},
        {"OH2BH", -14700, 850, k45, 12},   {"JA1QRP/P", -12600, 170, 100, 25}, {nullptr, -10500, 170, k45, 8},
        {"G4KLM", -8400, 425, 75, 0},      {"EA3XX", -6300, 170, 50, 18},     {nullptr, -4200, 850, 75, 28},
        {"K1ABC", -2100, 170, k45, 6},     {"VE3AAA", 700, 425, k45, 15},     {nullptr, 2100, 170, 100, 22},
        {"UA9ABC", 4200, 170, 50, 10},     {nullptr, 6300, 425, k45, 4},      {"PY2XB", 8400, 170, k45, 27},
        {"ZS6AB", 10500, 850, 50, 2},      {nullptr, 12600, 170, 75, 14},     {"VK2DEF", 14700, 425, 100, 20},
        {nullptr, 16800, 170, k45, 9},     {"W1AW/M", 18900, 170, 75, 5},
    };
    std::vector<IqSource> sources;
    for (std::size_t i = 0; i < std::size(stations); ++i) {
        const Station& st = stations[i];
        const std::string text = st.call ? "CQ CQ DE " + std::string(st.call) + " " + st.call + " K  "
                                         : "UR RST 599 599 NAME JEAN QTH LYON HW? BK ";
        // Mark the higher tone on some, as the lower sideband sends it.
        const double space = i % 3 == 0 ? st.mark_hz - st.shift_hz : st.mark_hz + st.shift_hz;
        sources.push_back({text, st.mark_hz, space, st.baud, st.snr_db, 0.2 * static_cast<double>(i % 5), 0.5, true});
    }
    const std::vector<float> iq = iq_mix(sources, kRate, 20, 3);

    BandOptions options;
    WidebandSkim skim(kRate, kCentreKhz, false, options);
    std::vector<Spot> spots;
    constexpr std::size_t kBlock = kRate / 10;
    for (std::size_t at = 0; at < iq.size() / 2; at += kBlock)
        skim.push(iq.data() + 2 * at, std::min(kBlock, iq.size() / 2 - at), 1'800'000'000 + static_cast<int64_t>(at / kRate), spots);

    std::map<std::string, int> times;
    for (const Spot& s : spots) ++times[s.call];
    for (const Station& st : stations) {
        if (!st.call) continue;
        SCOPED_TRACE(st.call);
        EXPECT_EQ(times[st.call], 1);
        for (const Spot& s : spots)
            if (s.call == st.call) {
                EXPECT_NEAR(s.rf_khz, kCentreKhz + st.mark_hz / 1000, 0.05);
                EXPECT_NEAR(s.snr_db, st.snr_db, 3);
            }
    }
    std::size_t callers = 0;
    for (const Station& st : stations) callers += st.call ? 1 : 0;
    EXPECT_EQ(spots.size(), callers);  // none for the stations in contacts
}

}  // namespace
}  // namespace kavolin::test
