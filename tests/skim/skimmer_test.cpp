// The skimmer on a passband: stations calling CQ spotted at their radio frequency, SNR and
// speed, soon after they called, and nothing for stations in a contact, noise or carriers; the
// respot rule; the spot line's columns.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "receive/band_scan.h"
#include "skim/skimmer.h"
#include "skim/spot_line.h"
#include "support/band_mix.h"
#include "support/channel.h"
#include "support/temp_dir.h"

namespace kavolin::test {
namespace {

constexpr int kRate = 22050;
constexpr double k45 = 10000.0 / 220;
constexpr double kDialKhz = 14080.0;
constexpr int64_t kStartUtc = 1'800'000'000;

struct Heard {
    Spot spot;
    double at_s;  // in the recording
};

// The recording through the band scan a third of a second at a time, the skimmer looking
// after each block as `kavolin skim` does.
std::vector<Heard> skim(BandScan& scan, const std::vector<float>& x, Dial dial = {kDialKhz, false})
{
    BandOptions options;
    options.keep_copies = false;  // as a skimmer runs for hours
    scan.set_up(options);
    Skimmer skimmer(dial);
    const std::vector<uint8_t> samples = card_samples(x);
    constexpr std::size_t kBlock = kRate / 3;
    std::vector<Heard> heard;
    for (std::size_t at = 0; at < samples.size(); at += kBlock) {
        scan.push(samples.data() + at, std::min(kBlock, samples.size() - at));
        const double t = static_cast<double>(std::min(at + kBlock, samples.size())) / kRate;
        for (const Spot& s : skimmer.look(scan.on_air(), kStartUtc + static_cast<int64_t>(t))) heard.push_back({s, t});
    }
    return heard;
}

// Seconds into the recording at which the character at `index` of the source's text ends.
double end_of_character(const BandSource& s, std::size_t index)
{
    return s.start_s + s.lead_s + static_cast<double>(index + 1) * 7.5 / s.baud;
}

TEST(Skimmer, SpotsEveryStationCallingAndNoneInAContact)
{
    TempDir dir;
    struct Caller {
        const char* call;
        BandSource source;
    };
    // Four callers 9 dB apart, the weakest at 0 dB SNR in 2500 Hz; the noise 27 dB below the loudest.
    const auto cq = [](const std::string& call) {
        return "RYRY CQ CQ DE " + call + " " + call + " K   CQ CQ DE " + call + " " + call + " PSE K";
    };
    const std::vector<Caller> callers = {
        {"JA1QRP/P", {Sender::Generator, cq("JA1QRP/P"), 700, 275, k45, -27, 3}},
        {"OH2BH", {Sender::Minimodem, cq("OH2BH"), 900, 1070, 75, -18, 1}},
        {"DL1XYZ", {Sender::Generator, cq("DL1XYZ"), 1600, 2025, 75, -9, 2}},
        {"F6ABC", {Sender::Generator, cq("F6ABC"), 2200, 2370, k45, 0, 0.5}},
    };
    std::vector<BandSource> sources;
    for (const Caller& c : callers) sources.push_back(c.source);
    // Two stations in a contact on one frequency, each naming both calls twice, neither calling CQ.
    const std::string first_over = "G4KLM G4KLM DE EA3XX EA3XX UR RST 599 599 NAME JOSE G4KLM DE EA3XX K ";
    BandSource contact{Sender::Generator, first_over + "EA3XX EA3XX DE G4KLM G4KLM R TNX JOSE UR 599 599 EA3XX DE G4KLM SK",
                       1250, 1420, k45, -6, 1};
    contact.pause_after = first_over.size();
    contact.pause_s = 1.5;
    sources.push_back(contact);
    const std::vector<float> x = band_mix(sources, 32, 0.45, 27, 5, dir / "sources");

    BandScan scan;
    const std::vector<Heard> heard = skim(scan, x);
    std::map<std::string, const Heard*> first;
    for (const Heard& h : heard)
        if (!first.count(h.spot.call)) first[h.spot.call] = &h;
    EXPECT_EQ(first.size(), callers.size()) << "spots: " << heard.size();
    for (const Caller& c : callers) {
        SCOPED_TRACE(c.call);
        ASSERT_TRUE(first.count(c.call));
        const Heard& h = *first[c.call];
        const std::string& text = c.source.text;
        const std::size_t second_call = text.find(c.call, text.find(c.call) + 1) + std::string(c.call).size() - 1;
        EXPECT_LT(h.at_s, end_of_character(c.source, second_call) + 15);
        EXPECT_NEAR(h.spot.rf_khz, kDialKhz + c.source.mark_hz / 1000, 0.05);
        EXPECT_NEAR(h.spot.snr_db, 27 + c.source.level_db, 3);
        EXPECT_NEAR(h.spot.speed.baud, c.source.baud, 0.01);
    }
    // Each once: the second CQ is within the ten minutes.
    EXPECT_EQ(heard.size(), callers.size());
}

TEST(Skimmer, SpotsNothingInNoiseOrCarriers)
{
    const QuietBand cases[] = {
        {"noise", {}, 0},
        {"a carrier in noise", {1200}, 20},
        {"two carriers a 170 Hz shift apart", {1275, 1445}, 30},
    };
    for (const QuietBand& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> x = carriers_in_noise(120, kRate, c.carriers, c.noise_db, 9);
        BandScan scan;
        EXPECT_TRUE(skim(scan, x).empty());
    }
}

TEST(Skimmer, SpotsTheSameStationAgainOnlyAfterTenMinutes)
{
    BandSignal signal;
    signal.id = 1;
    signal.mark_hz = 1275;
    signal.space_hz = 1445;
    signal.text = "CQ CQ DE F6ABC F6ABC K";
    signal.snr_seconds = Skimmer::kSnrSeconds / 2;
    Skimmer skimmer({7040, true});
    const std::vector<const BandSignal*> on_air = {&signal};

    EXPECT_TRUE(skimmer.look(on_air, 999).empty());  // its SNR not yet known
    signal.snr_seconds = Skimmer::kSnrSeconds;
    std::vector<Spot> s = skimmer.look(on_air, 1000);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_NEAR(s[0].rf_khz, 7040 - 1.275, 1e-9);  // lower sideband: the mark below the dial
    EXPECT_EQ(skimmer.call_of(1), "F6ABC");

    struct Step {
        const char* what;
        int64_t at;
        uint32_t id;
        double mark_hz;
        const char* text;
        bool spotted;
    };
    const Step steps[] = {
        {"the same text again", 1010, 1, 1275, "CQ CQ DE F6ABC F6ABC K", false},
        {"a new CQ from it", 1200, 1, 1275, "CQ CQ DE F6ABC F6ABC K CQ CQ DE F6ABC F6ABC K", false},
        {"it, as another signal 80 Hz away", 1300, 2, 1355, "CQ DE F6ABC F6ABC K", false},
        {"it, 150 Hz away", 1300, 3, 1425, "CQ DE F6ABC F6ABC K", true},
        {"another station", 1400, 4, 1275, "CQ TEST DL1XYZ DL1XYZ", true},
        {"it, ten minutes after its spot", 1600, 5, 1275, "CQ DE F6ABC F6ABC K", true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        signal.id = step.id;
        signal.mark_hz = step.mark_hz;
        signal.text = step.text;
        EXPECT_EQ(skimmer.look(on_air, step.at).size(), step.spotted ? 1u : 0u);
    }
}

TEST(SpotLine, KeepsTheColumnsClusterClientsRead)
{
    struct Case {
        const char* spotter;
        Spot spot;
        const char* line;
    };
    const Case cases[] = {
        {"F6ABC", {"DL1XYZ", 14083.04, 23.4, {45, k45}, 1'800'000'000 + 34 * 60, 0},
         "DX de F6ABC-#:   14083.0  DL1XYZ       RTTY  23 dB  45 BPS  CQ        0834Z"},
        {"K1A", {"EA8/DL1ABC/QRP", 3583.96, -2.6, {75, 75}, 1'800'000'000, 0},
         "DX de K1A-#:      3584.0  EA8/DL1ABC/QRP RTTY  -3 dB  75 BPS  CQ      0800Z"},
        {"VP2E/DL1ABCD", {"G4KLM", 28083.0, 5, {100, 100}, 1'800'000'000 + 3599, 0},
         "DX de VP2E/DL1ABCD-#: 28083.0  G4KLM   RTTY   5 dB 100 BPS  CQ        0859Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(spot_line(c.spotter, c.spot), c.line);
    }
}

}  // namespace
}  // namespace kavolin::test
