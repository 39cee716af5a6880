// `kavolin decode` on audio made by an independent generator, run as the program.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdio>
#include <string>

#include "support/fsk_generator.h"
#include "support/program_run.h"
#include "support/speed_cases.h"

namespace kavolin::test {
namespace {

// The text as the terminal shows it: CR as a new line.
std::string shown(std::string text)
{
    for (char& c : text)
        if (c == '\r') c = '\n';
    return text;
}

// Letters and figures alternate, so the shift has to be followed both ways. The line break is a
// lone CR, which shown() turns into the newline expected from the program.
constexpr const char* kText = "CQ CQ DE F6XYZ 73 = 599 + QRM? (12/3) 'A&B' $4.50 ,: #7 K\rRYRY -- END!";

// Each test gets a speed with its tone pair, and whether the two tones are swapped.
class DecodeEndToEnd : public ProgramRun, public ::testing::WithParamInterface<std::tuple<SpeedCase, bool>> {};

TEST_P(DecodeEndToEnd, RecoversTextAtEverySpeedAndSense)
{
    const auto [speed, reversed] = GetParam();
    FskTones tones;
    tones.bit_seconds = speed.bit_seconds;
    // For a reversed case the generator swaps the tones and the program is given --reverse to undo
    // it. With a pair of 1275/1445 the file then carries mark on 1445, and the text must still
    // come out the same.
    tones.mark_hz = reversed ? speed.space : speed.mark;
    tones.space_hz = reversed ? speed.mark : speed.space;
    {
        // The block ends the writer's life before the program opens the file; close() is checked
        // so that an incomplete file is not mistaken for a decoding error.
        FskWriter w(dir / "in.wav", 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, tones);
        ASSERT_TRUE(w.ok());
        w.silence(0.2);
        // Steady mark before the first character gives its start bit, which is space, a clear edge
        // to be found by.
        w.mark(0.5);
        w.characters(ita2_codes(kText));
        ASSERT_TRUE(w.close());
    }
    const Outcome r = sh(std::string("$K decode --speed ") + speed.speed + (reversed ? " --reverse " : " ") + "in.wav");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, shown(kText));
}

INSTANTIATE_TEST_SUITE_P(Speeds, DecodeEndToEnd, ::testing::Combine(::testing::ValuesIn(kSpeeds), ::testing::Bool()),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, and they must be unique: a speed string of "75" gives
                             // "baud75_reversed". A speed written with a dot would not do.
                             return std::string("baud") + std::get<0>(info.param).speed +
                                    (std::get<1>(info.param) ? "_reversed" : "_normal");
                         });

using DecodeCommand = ProgramRun;

// A transmission in any file format, with mark lead-in; the last character ends the file.
void write_transmission(const std::filesystem::path& p, int rate, int format, FskTones tones, const std::string& text,
                        int channels = 1)
{
    FskWriter w(p, rate, format, tones, channels);
    // ASSERT_ returns from this helper only; the calling test carries on and then fails on what
    // the program prints.
    ASSERT_TRUE(w.ok());
    w.mark(0.4);
    w.characters(ita2_codes(text));
    ASSERT_TRUE(w.close());
}

TEST_F(DecodeCommand, ReadsAnyFormatAndRate)
{
    struct Case {
        const char* what;
        int rate;
        int format;
        int channels;
    };
    const Case cases[] = {
        {"48 kHz 16-bit stereo", 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2},
        {"44.1 kHz 24-bit", 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1},
        {"8 kHz float", 8000, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1},
        {"11025 Hz 32-bit", 11025, SF_FORMAT_WAV | SF_FORMAT_PCM_32, 1},
        {"FLAC at 96 kHz", 96000, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1},
    };
    for (const Case& c : cases) {
        // The name has no extension, so the format must be recognised from the contents. Each case
        // overwrites the file of the one before.
        write_transmission(dir / "in", c.rate, c.format, FskTones{}, "RYRY DE F6XYZ 1234", c.channels);
        const Outcome r = sh("$K decode " + quoted(dir / "in"));
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_EQ(r.out, "RYRY DE F6XYZ 1234") << c.what;
    }
}

TEST_F(DecodeCommand, ReadsAWavStreamOnStandardInput)
{
    write_transmission(dir / "in.wav", 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_16, FskTones{}, "CQ DE F6XYZ");
    // The shell opens the file, so the program gets only a stream and no name to go by.
    const Outcome r = sh("$K decode - <" + quoted(dir / "in.wav"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "CQ DE F6XYZ");
}

TEST_F(DecodeCommand, TunedAndPressedFrequencies)
{
    FskTones high;  // the usual high tones, away from the defaults
    high.mark_hz = 2125;
    high.space_hz = 2295;
    const std::string text = "THE QUICK BROWN FOX 0123456789 JUMPS OVER THE LAZY DOG";
    write_transmission(dir / "in.wav", 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_16, high, text);

    // Told nothing, the deep decoder finds the signal in the band and says where; the classic
    // listens only where it is told.
    const Outcome untold = sh("$K decode " + quoted(dir / "in.wav"));
    EXPECT_EQ(untold.status, 0);
    EXPECT_EQ(untold.out, text);
    // Compared whole, so nothing else may be written to standard error. The notice stays out of
    // standard output, which holds the text alone.
    EXPECT_EQ(untold.err, "kavolin: nothing was heard on 1275/1445 Hz; the signal found at 2125/2295 Hz, 45.45 Bd was "
                          "decoded\n");
    EXPECT_NE(sh("$K decode --decoder classic " + quoted(dir / "in.wav")).out, text);
    const Outcome tuned = sh("$K decode --mark 2125 --space 2295 " + quoted(dir / "in.wav"));
    EXPECT_EQ(tuned.status, 0);
    EXPECT_EQ(tuned.out, text);

    // The press needs the first steady-state spectrum, a second into the recording: the
    // characters before it go by unheard, and every one after it decodes.
    const Outcome pressed = sh("$K decode --tune 2295 " + quoted(dir / "in.wav"));
    EXPECT_EQ(pressed.status, 0);
    // Without this lower limit an empty output would pass the next check, since it equals an empty
    // tail. The text has 54 characters, so at least 27 must arrive.
    ASSERT_GE(pressed.out.size(), text.size() / 2) << pressed.out;
    // The output must be the exact end of the text: 40 characters are compared with the text from
    // position 14 on.
    EXPECT_EQ(text.substr(text.size() - pressed.out.size()), pressed.out);
}

TEST_F(DecodeCommand, BadInputIsReportedWithoutOutput)
{
    std::FILE* f = std::fopen((dir / "notes.txt").c_str(), "w");
    std::fputs("no audio here\n", f);
    std::fclose(f);
    write_transmission(dir / "ok.wav", 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, FskTones{}, "E");
    // A good recording, so the cases that use it can fail only because of their arguments.
    const std::string ok = quoted(dir / "ok.wav");
    struct Case {
        std::string arguments;
        const char* message;  // part of what standard error says
        // 1 when the file cannot be used, 2 when the command line itself is wrong.
        int status;
    };
    const Case cases[] = {
        {"decode " + quoted(dir / "missing.wav"), "No such file", 1},
        {"decode " + quoted(dir / "notes.txt"), "not an audio file", 1},
        {"decode --fast " + ok, "unknown option '--fast'", 2},
        {"decode --speed 110 " + ok, "unknown speed '110'", 2},
        {"decode --speed ", "--speed needs a value", 2},
        {"decode --mark 1275 --space 1275 " + ok, "must differ", 2},
        {"decode --mark 1275 " + ok, "go together", 2},
        {"decode --tune 3000 " + ok, "--tune wants a frequency", 2},
        {"decode --mark abc --space 1445 " + ok, "--mark wants a frequency", 2},
        {"decode", "no FILE", 2},
        {"decode " + ok + " " + ok, "only one FILE", 2},
    };
    for (const Case& c : cases) {
        const Outcome r = sh("$K " + c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments;
        EXPECT_EQ(r.out, "") << c.arguments;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << ": " << r.err;
    }
}

}  // namespace
}  // namespace kavolin::test
