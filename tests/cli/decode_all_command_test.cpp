// `kavolin decode --all` run as the program: a passband of signals from our own encoder,
// minimodem and the tests' generator, one of them starting in the middle of the file and one
// ending early, printed one block per signal in order of frequency; nothing for noise or a
// carrier; the options that name one signal refused.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

#include "support/band_mix.h"
#include "support/channel.h"
#include "support/program_run.h"

namespace kavolin::test {
namespace {

constexpr int kRate = 22050;

struct Printed {
    long mark, space;
    std::string speed, text;
};

// The blocks as printed; a line of another form fails the test.
std::vector<Printed> blocks(const std::string& out)
{
    static const std::regex header(R"(== (\d+)/(\d+) Hz, (45\.45|50|75|100) Bd)");
    std::vector<Printed> got;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? out.size() : end + 1;
        std::smatch m;
        if (std::regex_match(line, m, header)) {
            got.push_back({std::stol(m[1]), std::stol(m[2]), m[3], {}});
        } else {
            EXPECT_FALSE(got.empty()) << "text before any block: " << line;
            if (!got.empty()) got.back().text += (got.back().text.empty() ? "" : "\n") + line;
        }
    }
    return got;
}

using DecodeAllCommand = ProgramRun;

TEST_F(DecodeAllCommand, PrintsEverySignalOnceInOrderOfFrequency)
{
    const bool minimodem = std::system("command -v minimodem >/dev/null 2>&1") == 0;
    // minimodem's senders shift back to letters after a space: its text keeps figures inside words.
    const std::vector<BandSource> sources = {
        {Sender::Generator, "QRZ DE VK2DX VK2DX UR 599 K", 2300, 1875, 75, -6, 1.0},
        {Sender::Encoder, "CQ CQ DE F6ABC F6ABC PSE K", 700, 870, 10000.0 / 220, 0, 0.5},
        {minimodem ? Sender::Minimodem : Sender::Generator, "TEST DE DL1ABC DL1ABC TU", 1250, 1675, 50, -3, 9},
    };
    const std::vector<float> x = band_mix(sources, 16, 0.4, 30, 3, dir / "sources");
    ASSERT_FALSE(x.empty());
    ASSERT_TRUE(write_audio(dir / "band.wav", x, kRate, SF_FORMAT_WAV | SF_FORMAT_PCM_16));

    const Outcome r = sh("$K decode --all band.wav");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<Printed> got = blocks(r.out);
    // By the lower tone: the encoder's, minimodem's (which began 9 s in), the generator's (the
    // highest, with its mark above its space, which ended after about 4 s).
    const std::size_t order[] = {1, 2, 0};
    ASSERT_EQ(got.size(), 3u) << r.out;
    for (std::size_t i = 0; i < 3; ++i) {
        const BandSource& s = sources[order[i]];
        SCOPED_TRACE(s.text);
        EXPECT_NEAR(got[i].mark, s.mark_hz, 15);
        EXPECT_NEAR(got[i].space, s.space_hz, 15);
        EXPECT_EQ(got[i].speed, s.baud < 46 ? "45.45" : std::to_string(std::lround(s.baud)));
        EXPECT_EQ(got[i].text, s.text);
    }
}

TEST_F(DecodeAllCommand, PrintsNothingForNoiseOrACarrier)
{
    struct Case {
        const char* what;
        double carrier_hz;  // 0 for none
    };
    for (const Case c : {Case{"noise", 0}, Case{"a carrier", 1445}}) {
        SCOPED_TRACE(c.what);
        std::vector<float> x(20 * kRate, 0.0f);
        for (std::size_t n = 0; n < x.size() && c.carrier_hz > 0; ++n)
            x[n] = static_cast<float>(0.4 * std::sin(2 * std::numbers::pi * c.carrier_hz * static_cast<double>(n) / kRate));
        add_white_noise(x, kRate, 0.08, c.carrier_hz > 0 ? 20 : 0, 11);
        ASSERT_TRUE(write_audio(dir / "quiet.wav", x, kRate, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
        const Outcome r = sh("$K decode --all quiet.wav");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("no RTTY signal was found in quiet.wav"), std::string::npos) << r.err;
    }
}

TEST_F(DecodeAllCommand, RefusesWhatNamesOneSignal)
{
    const char* refused[] = {
        "--speed 50", "--reverse", "--mark 1275 --space 1445", "--tune 1445", "--decoder classic",
    };
    for (const char* options : refused) {
        SCOPED_TRACE(options);
        const Outcome r = sh(std::string("$K decode --all ") + options + " band.wav");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("usage: kavolin decode"), std::string::npos) << r.err;
    }
    const Outcome missing = sh("$K decode --all --no-afc --unshift-on-space missing.wav");
    EXPECT_EQ(missing.status, 1);  // the options taken, the file not there
    EXPECT_NE(missing.err.find("missing.wav"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace kavolin::test
