// Decodes through noise and off tune, with bounded errors: a receiver that got worse shows as
// more wrong characters than the bound, one that stopped decoding as all of them wrong.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/fsk_generator.h"
#include "support/program_run.h"

namespace kavolin::test {
namespace {

// Characters inserted, dropped or changed between what was sent and what was decoded.
std::size_t edit_distance(const std::string& a, const std::string& b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

constexpr const char* kText =
    "CQ CQ CQ DE F6XYZ F6XYZ PSE K\r"
    "F6XYZ DE G4ABC GM OM TNX FER CALL UR RST 599 599 NAME JOHN QTH LONDON\r"
    "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789\r"
    "HW CPY? F6XYZ DE G4ABC KN\r";

struct NoisyCase {
    const char* what;
    double mark_hz, space_hz;  // as sent; the receiver listens on 1275 and 1445
    double noise_rms;          // of full scale, over a tone of a tenth of it
    const char* options;
    std::size_t most_errors;   // of the text's 180 characters
    const char* said = "";     // what standard error says, in part
};

const NoisyCase kCases[] = {
    // The noise about 7 dB above the tone over the whole 11 kHz band, near the edge where
    // errors start to climb (6 wrong characters when the bound was set).
    {"moderate noise", 1275, 1445, 0.23, "", 15},
    {"30 Hz off tune", 1305, 1475, 0.23, "", 35},  // 20 then
    // Pressed on the upper tone during the lead-in: the receiver moves onto the signal (12 then).
    {"30 Hz off tune, pressed", 1305, 1475, 0.23, "--tune 1475", 25},
    // Untold, a station in reversed sense is copied in its own sense, and that is said.
    {"reversed sense at 10 dB", 1445, 1275, 0.047, "", 1, "was in reversed sense, its mark on 1445 Hz; it was decoded reversed"},
    {"reversed sense, moderate noise", 1445, 1275, 0.23, "", 15, "was in reversed sense"},
    {"reversed sense, told", 1445, 1275, 0.23, "--reverse", 15},
};

void PrintTo(const NoisyCase& c, std::ostream* os) { *os << c.what; }

class DecodeThroughNoise : public ProgramRun, public ::testing::WithParamInterface<NoisyCase> {};

TEST_P(DecodeThroughNoise, WrongCharactersStayWithinTheirBound)
{
    const NoisyCase& c = GetParam();
    FskTones tones;
    tones.mark_hz = c.mark_hz;
    tones.space_hz = c.space_hz;
    tones.amplitude = 0.1;
    tones.noise_rms = c.noise_rms;
    tones.noise_seed = 45;
    {
        FskWriter w(dir / "in.wav", 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, tones);
        ASSERT_TRUE(w.ok());
        w.mark(1.5);  // long enough for the press, a second in
        w.characters(ita2_codes(kText));
        w.mark(0.3);
        ASSERT_TRUE(w.close());
    }
    const Outcome r = sh(std::string("$K decode ") + c.options + " in.wav");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string expected = kText;
    std::replace(expected.begin(), expected.end(), '\r', '\n');
    const std::size_t errors = edit_distance(expected, r.out);
    EXPECT_LE(errors, c.most_errors) << r.out;
    if (*c.said) {
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    } else {
        EXPECT_EQ(r.err.find("reversed sense"), std::string::npos) << r.err;
    }
    RecordProperty("errors", static_cast<int>(errors));  // for whoever moves a bound
}

INSTANTIATE_TEST_SUITE_P(Recordings, DecodeThroughNoise, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

}  // namespace
}  // namespace kavolin::test
