// The band scan on passbands of several signals from the tests' own generator: each signal
// found at its tones, speed and sense and copied whole, signals that start and stop, nothing
// for noise or carriers; and the two pieces it stands on, the keying analysis and the filter
// that gives each decoder its signal's share of the band.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "receive/band_filter.h"
#include "receive/band_scan.h"
#include "receive/keying_analysis.h"
#include "support/band_mix.h"
#include "support/channel.h"
#include "support/temp_dir.h"

namespace kavolin::test {
namespace {

constexpr int kRate = 22050;
constexpr double k45 = 10000.0 / 220;

// Pushes the audio a third of a second at a time, as the sound card hands it over, calling
// `each(seconds)` after every block.
template <typename Each>
void scan_through(BandScan& scan, const std::vector<float>& x, Each each)
{
    const std::vector<uint8_t> samples = card_samples(x);
    constexpr std::size_t kBlock = kRate / 3;
    for (std::size_t at = 0; at < samples.size(); at += kBlock) {
        scan.push(samples.data() + at, std::min(kBlock, samples.size() - at));
        each(static_cast<double>(std::min(at + kBlock, samples.size())) / kRate);
    }
}

void scan_through(BandScan& scan, const std::vector<float>& x)
{
    scan_through(scan, x, [](double) {});
}

// The signal a source makes, as the scan should name it.
void expect_found(const BandSignal& got, const BandSource& sent)
{
    EXPECT_NEAR(got.mark_hz, sent.mark_hz, 15);
    EXPECT_NEAR(got.space_hz, sent.space_hz, 15);
    EXPECT_NEAR(got.speed.baud, sent.baud, 0.01);
}

class BandScanTest : public ::testing::Test {
protected:
    BandScanTest() { scan.set_up({}); }
    TempDir dir;
    BandScan scan;
};

TEST_F(BandScanTest, CopiesEverySignalOfThePassbandAtItsTonesSpeedAndSense)
{
    // Three speeds and three shifts, one sent with its mark the higher tone, 6 dB apart.
    const std::vector<BandSource> sources = {
        {Sender::Generator, "CQ CQ DE F6ABC F6ABC PSE K", 400, 570, k45, 0, 0.3},
        {Sender::Generator, "UR RST 599 QTH LYON NAME JEAN HW?", 1125, 700, 50, -6, 0.8},
        {Sender::Generator, "TEST DE DL1ABC DL1ABC 5NN 014 TEST", 1300, 2150, 100, -12, 1.4},
    };
    scan_through(scan, band_mix(sources, 14, 0.45, 30, 1, dir / "sources"));

    const std::vector<BandSignal> copies = scan.copies();
    ASSERT_EQ(copies.size(), sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        SCOPED_TRACE(sources[i].text);
        expect_found(copies[i], sources[i]);  // in order of frequency, as the sources are
        EXPECT_EQ(copies[i].text, sources[i].text);
    }
}

TEST_F(BandScanTest, FollowsASignalThatStartsAndDropsOneThatStopped)
{
    const std::vector<BandSource> sources = {
        {Sender::Generator, "FIRST STATION DE G4KLM G4KLM K", 800, 970, k45, 0, 0.5},
        {Sender::Generator, "SECOND STATION DE JA1QRP JA1QRP K", 1500, 1925, 50, -3, 17},
    };
    std::vector<std::vector<double>> seen;  // the marks followed, at each block
    std::vector<double> times;
    scan_through(scan, band_mix(sources, 26, 0.45, 30, 2, dir / "sources"), [&](double t) {
        std::vector<double> marks;
        for (const BandSignal* s : scan.on_air()) marks.push_back(s->mark_hz);
        seen.push_back(marks);
        times.push_back(t);
    });
    const auto at = [&](double t) {
        std::size_t i = 0;
        while (i + 1 < times.size() && times[i] < t) ++i;
        return seen[i];
    };
    ASSERT_EQ(at(4).size(), 1u);  // the first, a few characters in
    EXPECT_NEAR(at(4)[0], 800, 15);
    EXPECT_TRUE(at(16.5).empty());  // it ended at about 6 s and has been dropped
    ASSERT_EQ(at(19.5).size(), 1u); // the second, two seconds after it began
    EXPECT_NEAR(at(19.5)[0], 1500, 15);

    const std::vector<BandSignal> copies = scan.copies();
    ASSERT_EQ(copies.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        expect_found(copies[i], sources[i]);
        EXPECT_EQ(copies[i].text, sources[i].text);  // the start of each included
    }
}

TEST_F(BandScanTest, CopiesFromTheFirstCharacterARecordingThatBeginsInTheKeying)
{
    // No quiet before them: a recording started while they were already sending, as minimodem's
    // files and a capture started mid-over are.
    const std::vector<BandSource> sources = {
        {Sender::Minimodem, "CQ CQ DE F6ABC F6ABC K", 1585, 1415, k45, 0, 0, 0.05},
        {Sender::Generator, "CQ TEST DL1ABC DL1ABC TEST", 600, 770, k45, -3, 0, 0},
    };
    scan_through(scan, band_mix(sources, 7, 0.45, 30, 3, dir / "sources"));

    const std::vector<BandSignal> copies = scan.copies();
    ASSERT_EQ(copies.size(), sources.size());
    EXPECT_EQ(copies[0].text, sources[1].text);  // in order of frequency
    EXPECT_EQ(copies[1].text, sources[0].text);
}

TEST_F(BandScanTest, FindsAndCopiesSignalsOnFadingPaths)
{
    // Each through its own two-path HF channel: the tones fade, one against the other, and the
    // scan must still tell the keying from their envelopes within a few characters.
    const std::string text = "CQ TEST DE OH2BH OH2BH TEST RIG DIPOLE QTH PARIS WX SUNNY NAME JEAN HW CPY K";
    std::vector<BandSource> sources = {
        {Sender::Generator, text, 1000, 1425, k45, 0, 0.5},
        {Sender::Generator, text, 1925, 1755, 50, -3, 0.5},
    };
    for (std::size_t i = 0; i < sources.size(); ++i) {
        sources[i].fading_seed = 11 + i;
        sources[i].lead_s = 1;
    }
    std::vector<double> found_at(sources.size(), -1);  // seconds
    // Below full scale at the fades' peaks as well.
    scan_through(scan, band_mix(sources, 18, 0.2, 30, 4, dir / "sources"), [&](double t) {
        for (const BandSignal* s : scan.on_air())
            for (std::size_t i = 0; i < sources.size(); ++i)
                if (found_at[i] < 0 && std::abs(s->mark_hz - sources[i].mark_hz) < 15) found_at[i] = t;
    });

    const std::vector<BandSignal> copies = scan.copies();
    ASSERT_EQ(copies.size(), sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        SCOPED_TRACE(copies[i].text);
        expect_found(copies[i], sources[i]);
        EXPECT_LE(edit_distance(text, copies[i].text), text.size() / 20);
        // Its keying begins after a second of mark.
        EXPECT_GT(found_at[i], 1.5);
        EXPECT_LT(found_at[i], 4.5);
    }
}

TEST_F(BandScanTest, FindsNothingInNoiseOrCarriers)
{
    const QuietBand cases[] = {
        {"noise", {}, 0},
        {"a carrier", {1500}, 95},
        {"a carrier in noise", {900}, 10},
        {"two carriers a 170 Hz shift apart", {1275, 1445}, 30},
        {"three carriers 425 Hz apart", {800, 1225, 1650}, 40},
    };
    for (const QuietBand& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> x = carriers_in_noise(30, kRate, c.carriers, c.noise_db, 7);
        scan.set_up({});
        bool ever = false;
        scan_through(scan, x, [&](double) { ever = ever || !scan.on_air().empty(); });
        EXPECT_FALSE(ever);
        EXPECT_TRUE(scan.copies().empty());
    }
}

TEST(KeyingAnalysis, TellsTheSpeedAndWhichToneIsTheMark)
{
    struct Case {
        double baud;
        double shift;
    };
    const Case cases[] = {{k45, 170}, {50, 170}, {75, 425}, {100, 850}, {k45, 200}, {50, 425}};
    TempDir dir;
    KeyingAnalysis analysis;
    for (const Case& c : cases) {
        for (const bool mark_higher : {false, true}) {
            SCOPED_TRACE(std::to_string(c.baud) + " Bd, " + std::to_string(c.shift) + " Hz" +
                         (mark_higher ? ", mark higher" : ""));
            const double low = 1000, high = 1000 + c.shift;
            const BandSource s{Sender::Generator, "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 1234567890",
                               mark_higher ? high : low, mark_higher ? low : high, c.baud, 0, 0};
            std::vector<float> x = band_source(s, dir.path());
            x.resize(static_cast<std::size_t>(1.6 * kRate));
            const KeyingVerdict v = analysis.analyse(x.data(), x.size(), kRate, low, high);
            EXPECT_TRUE(v.keyed) << "fit " << v.fit << ", contrast " << v.contrast << ", steadiness " << v.steadiness;
            EXPECT_NEAR(v.speed.baud, c.baud, 0.01);
            EXPECT_EQ(v.mark_is_higher, mark_higher);
        }
    }
}

TEST(BandFilter, PassesItsBandAndKeepsNeighboursOut)
{
    struct Case {
        double hz;
        double least_db, most_db;  // the tone's gain through the filter
    };
    // Centred on 1000 Hz, 150 Hz either side.
    const Case cases[] = {
        {1000, -0.5, 0.5}, {1085, -0.5, 0.5}, {915, -0.5, 0.5}, {1140, -3.5, 0.5},
        {1250, -1e9, -20}, {700, -1e9, -40}, {1600, -1e9, -60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        BandFilter f;
        f.set_up(kRate, 1000, 150);
        double in = 0, out = 0;
        for (int n = 0; n < 2 * kRate; ++n) {
            const auto x = static_cast<float>(std::sin(2 * std::numbers::pi * c.hz * n / kRate));
            const float y = f.push(x);
            if (n < kRate) continue;  // past the filter's settling
            in += x * x;
            out += y * y;
        }
        const double db = 10 * std::log10(out / in);
        EXPECT_GE(db, c.least_db);
        EXPECT_LE(db, c.most_db);
    }
}

}  // namespace
}  // namespace kavolin::test
