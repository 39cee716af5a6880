// A corpus of decodes kept byte for byte: clean, noisy, mistuned and pressed-to-tune
// recordings at every speed and sense, at 22050 Hz 8-bit and at 48 kHz 16-bit. The expected
// outputs were written by the classic receiver as it stood before its speed work; any change to the
// detector's or demodulator's arithmetic shows here as a changed character, most of all in
// the noisy ones, whose errors depend on every rounding.
//
// KAVOLIN_WRITE_CORPUS=1 writes the expected files afresh instead of comparing.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/fsk_generator.h"
#include "support/program_run.h"

namespace kavolin::test {
namespace {

const std::filesystem::path kCorpus = std::filesystem::path(KAVOLIN_TEST_SOURCE_DIR) / "tests/cli/decode_corpus";

constexpr const char* kFirstText = "CQ CQ DE F6XYZ 73 = 599 + QRM? (12/3) 'A&B' $4.50 ,: #7 K\rRYRY -- END!\r";
constexpr const char* kSecondText = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789 *\rDE F6XYZ SK\r";

struct CorpusCase {
    const char* name;         // the expected file's name, without .txt
    int rate;                 // Hz
    int format;               // libsndfile's
    double bit_seconds;
    double mark_hz, space_hz;  // as sent
    double noise_rms;         // of full scale; the tones' amplitude is a tenth of it
    uint64_t seed;
    const char* options;      // given to kavolin decode
};

constexpr int kU8 = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
constexpr int k16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

const CorpusCase kCases[] = {
    {"45_clean", 22050, kU8, 0.022, 1275, 1445, 0, 1, ""},
    {"45_noise_light", 22050, kU8, 0.022, 1275, 1445, 0.12, 2, ""},
    {"45_noise_moderate", 22050, kU8, 0.022, 1275, 1445, 0.2, 3, ""},
    {"45_noise_heavy", 22050, kU8, 0.022, 1275, 1445, 0.35, 4, ""},
    {"45_reversed_noise", 22050, kU8, 0.022, 1445, 1275, 0.2, 5, "--reverse"},
    {"50_noise", 22050, kU8, 0.020, 1275, 1700, 0.2, 6, "--speed 50"},
    {"75_noise", 22050, kU8, 1.0 / 75, 1275, 1700, 0.17, 7, "--speed 75"},
    {"75_reversed_noise", 22050, kU8, 1.0 / 75, 1700, 1275, 0.17, 8, "--speed 75 --reverse"},
    {"100_noise", 22050, kU8, 0.010, 1275, 1700, 0.15, 9, "--speed 100"},
    {"100_reversed_clean", 22050, kU8, 0.010, 1700, 1275, 0, 10, "--speed 100 --reverse"},
    {"45_mistuned_30hz", 22050, kU8, 0.022, 1305, 1475, 0.15, 11, ""},
    {"45_tuned_30hz", 22050, kU8, 0.022, 1305, 1475, 0.15, 11, "--tune 1475"},
    {"45_tones_given", 22050, kU8, 0.022, 2125, 2295, 0.2, 12, "--mark 2125 --space 2295"},
    {"75_tuned_high", 22050, kU8, 1.0 / 75, 1800, 2225, 0.15, 13, "--speed 75 --tune 2225"},
    {"45_48k16_noise", 48000, k16, 0.022, 1275, 1445, 0.2, 14, ""},
    {"100_48k16_noise", 48000, k16, 0.010, 1275, 1700, 0.15, 15, "--speed 100"},
};

void PrintTo(const CorpusCase& c, std::ostream* os) { *os << c.name; }

class DecodeCorpus : public ProgramRun, public ::testing::WithParamInterface<CorpusCase> {};

TEST_P(DecodeCorpus, DecodesAsBefore)
{
    const CorpusCase& c = GetParam();
    FskTones tones;
    tones.bit_seconds = c.bit_seconds;
    tones.mark_hz = c.mark_hz;
    tones.space_hz = c.space_hz;
    tones.amplitude = 0.1;
    tones.noise_rms = c.noise_rms;
    tones.noise_seed = c.seed;
    {
        FskWriter w(dir / "in.wav", c.rate, c.format, tones);
        ASSERT_TRUE(w.ok());
        w.silence(0.3);
        w.mark(0.6);
        w.characters(ita2_codes(kFirstText));
        w.mark(0.2);
        w.silence(0.7);
        w.mark(0.4);
        w.characters(ita2_codes(kSecondText));
        w.mark(0.3);
        ASSERT_TRUE(w.close());
    }
    const Outcome r = sh(std::string("$K decode --decoder classic ") + c.options + " in.wav");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::filesystem::path expected = kCorpus / (std::string(c.name) + ".txt");
    if (std::getenv("KAVOLIN_WRITE_CORPUS")) {
        std::ofstream(expected, std::ios::binary) << r.out;
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(expected)) << expected;
    EXPECT_EQ(r.out, slurp(expected));
}

INSTANTIATE_TEST_SUITE_P(Recordings, DecodeCorpus, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string("r") + info.param.name; });

// The shipped sample recording, as the first steps show it decoding.
using DecodeCorpusSample = ProgramRun;

TEST_F(DecodeCorpusSample, ShippedRecordingDecodesAsBefore)
{
    const std::filesystem::path sample = std::filesystem::path(KAVOLIN_TEST_SOURCE_DIR) / "data/samples/cq_45_baud.wav";
    const Outcome r = sh("$K decode --decoder classic " + quoted(sample));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::filesystem::path expected = kCorpus / "sample_cq_45_baud.txt";
    if (std::getenv("KAVOLIN_WRITE_CORPUS")) {
        std::ofstream(expected, std::ios::binary) << r.out;
        return;
    }
    EXPECT_EQ(r.out, slurp(expected));
}

}  // namespace
}  // namespace kavolin::test
