// `kavolin decode` on audio made by an independent generator, run as the program.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/fsk_generator.h"
#include "support/temp_dir.h"

namespace kavolin::test {
namespace {

// The status stays -1 when the program could not be started or did not exit by itself, so a check
// for 0 fails then.
struct RunResult {
    int status = -1;
    std::string out;
};

// Runs the program with its standard output captured and its standard error to `err`.
RunResult run_kavolin(const std::string& arguments, const std::filesystem::path& err = "/dev/null")
{
    const char* bin = std::getenv("KAVOLIN_BIN");
    RunResult r;
    if (!bin) return r;
    const std::string command = std::string("'") + bin + "' " + arguments + " 2>'" + err.string() + "'";
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    // The output has been read to its end before this wait, so the program cannot hang on a full
    // pipe.
    const int w = pclose(p);
    r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
    return r;
}

// A file that cannot be opened gives an empty string, which then fails the search for a message.
std::string read_text(const std::filesystem::path& p)
{
    std::string s;
    if (std::FILE* f = std::fopen(p.c_str(), "rb")) {
        std::array<char, 4096> buf;
        std::size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) s.append(buf.data(), n);
        std::fclose(f);
    }
    return s;
}

// The text as the terminal shows it: CR as a new line.
std::string shown(std::string text)
{
    // The decoder's output is compared after this change, since the sent text has CR alone as its
    // line end.
    for (char& c : text)
        if (c == '\r') c = '\n';
    return text;
}

// Letters, digits and punctuation alternate, so the shift between the two ITA2 cases is crossed
// many times, and the CR in the middle tests the line end.
constexpr const char* kText = "CQ CQ DE F6XYZ 73 = 599 + QRM? (12/3) 'A&B' $4.50 ,: #7 K\rRYRY -- END!";

struct SpeedCase {
    const char* speed;
    // The length of one bit. For "45" it is 22 ms, which is 45.45 baud, so the option's name is a
    // rounded one.
    double bit_seconds;
    // The shift between the tones is 170 Hz at 45 baud (1445 - 1275) and 425 Hz at the other
    // speeds (1700 - 1275).
    double mark, space;  // normal sense
};

// GoogleTest finds this by the argument's type and prints it in failures; without it the raw bytes
// of the struct would appear.
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.speed << " baud"; }

const SpeedCase kSpeeds[] = {
    {"45", 0.022, 1275, 1445},
    {"50", 0.020, 1275, 1700},
    {"75", 1.0 / 75, 1275, 1700},
    {"100", 0.010, 1275, 1700},
};

class DecodeEndToEnd : public ::testing::TestWithParam<std::tuple<SpeedCase, bool>> {};

TEST_P(DecodeEndToEnd, RecoversTextAtEverySpeedAndSense)
{
    const auto [speed, reversed] = GetParam();
    TempDir dir;
    FskTones tones;
    tones.bit_seconds = speed.bit_seconds;
    // Reversed sense means exchanged tones. The program gets --reverse for the same case, so the
    // text has to come out unchanged.
    tones.mark_hz = reversed ? speed.space : speed.mark;
    tones.space_hz = reversed ? speed.mark : speed.space;
    {
        // The writer lives in its own block, so the file is closed and complete before the program
        // opens it.
        FskWriter w(dir / "in.wav", 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, tones);
        ASSERT_TRUE(w.ok());
        w.silence(0.2);
        // Steady mark before the first character gives the decoder a resting line from which the
        // first start bit can be told.
        w.mark(0.5);
        w.characters(ita2_codes(kText));
        ASSERT_TRUE(w.close());
    }
    const RunResult r = run_kavolin(std::string("decode --speed ") + speed.speed + (reversed ? " --reverse " : " ") +
                                    "'" + (dir / "in.wav").string() + "'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, shown(kText));
}

INSTANTIATE_TEST_SUITE_P(Speeds, DecodeEndToEnd, ::testing::Combine(::testing::ValuesIn(kSpeeds), ::testing::Bool()),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // result is for example baud45_reversed.
                             return std::string("baud") + std::get<0>(info.param).speed +
                                    (std::get<1>(info.param) ? "_reversed" : "_normal");
                         });

std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// A transmission in any file format, with mark lead-in; the last character ends the file.
void write_transmission(const std::filesystem::path& p, int rate, int format, FskTones tones, const std::string& text,
                        int channels = 1)
{
    FskWriter w(p, rate, format, tones, channels);
    // A failed assertion leaves this helper only; the calling test goes on and fails at its own
    // checks.
    ASSERT_TRUE(w.ok());
    w.mark(0.4);
    w.characters(ita2_codes(text));
    ASSERT_TRUE(w.close());
}

TEST(DecodeCommand, ReadsAnyFormatAndRate)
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
    TempDir dir;
    for (const Case& c : cases) {
        // Each case overwrites the same file, whose name has no extension, so the format has to be
        // found from the content.
        write_transmission(dir / "in", c.rate, c.format, FskTones{}, "RYRY DE F6XYZ 1234", c.channels);
        const RunResult r = run_kavolin("decode " + quoted(dir / "in"));
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_EQ(r.out, "RYRY DE F6XYZ 1234") << c.what;
    }
}

TEST(DecodeCommand, ReadsAWavStreamOnStandardInput)
{
    TempDir dir;
    write_transmission(dir / "in.wav", 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_16, FskTones{}, "CQ DE F6XYZ");
    // The shell opens the file, and the program sees only a stream on its standard input.
    const RunResult r = run_kavolin("decode - <" + quoted(dir / "in.wav"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "CQ DE F6XYZ");
}

TEST(DecodeCommand, TunedAndPressedFrequencies)
{
    TempDir dir;
    FskTones high;  // the usual high tones, away from the defaults
    high.mark_hz = 2125;
    high.space_hz = 2295;
    const std::string text = "THE QUICK BROWN FOX 0123456789 JUMPS OVER THE LAZY DOG";
    write_transmission(dir / "in.wav", 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_16, high, text);

    // Without the right tones the text must not come out, otherwise the next checks would prove
    // nothing about tuning.
    EXPECT_NE(run_kavolin("decode " + quoted(dir / "in.wav")).out, text);
    const RunResult tuned = run_kavolin("decode --mark 2125 --space 2295 " + quoted(dir / "in.wav"));
    EXPECT_EQ(tuned.status, 0);
    EXPECT_EQ(tuned.out, text);

    // The press needs the first steady-state spectrum, a second into the recording: the
    // characters before it go by unheard, and every one after it decodes.
    const RunResult pressed = run_kavolin("decode --tune 2295 " + quoted(dir / "in.wav"));
    EXPECT_EQ(pressed.status, 0);
    // The text has 54 characters, so at least 27 must arrive. This also keeps an empty output from
    // passing the comparison below.
    ASSERT_GE(pressed.out.size(), text.size() / 2) << pressed.out;
    // The output has to be the exact end of the text: with 40 characters decoded, it is compared
    // with the text from position 14 on.
    EXPECT_EQ(text.substr(text.size() - pressed.out.size()), pressed.out);
}

TEST(DecodeCommand, BadInputIsReportedWithoutOutput)
{
    TempDir dir;
    std::FILE* f = std::fopen((dir / "notes.txt").c_str(), "w");
    std::fputs("no audio here\n", f);
    std::fclose(f);
    write_transmission(dir / "ok.wav", 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, FskTones{}, "E");
    // A good recording, so that in the option cases nothing but the option can be the reason for
    // the refusal.
    const std::string ok = quoted(dir / "ok.wav");
    struct Case {
        std::string arguments;
        const char* message;  // part of what standard error says
    };
    // The messages are matched in part, which leaves the rest of the wording and the paths free.
    const Case cases[] = {
        {"decode " + quoted(dir / "missing.wav"), "No such file"},
        {"decode " + quoted(dir / "notes.txt"), "not an audio file"},
        {"decode --fast " + ok, "unknown option '--fast'"},
        {"decode --speed 110 " + ok, "unknown speed '110'"},
        {"decode --speed " , "--speed needs a value"},
        {"decode --mark 1275 --space 1275 " + ok, "must differ"},
        {"decode --mark 1275 " + ok, "go together"},
        {"decode --tune 3000 " + ok, "--tune wants a frequency"},
        {"decode --mark abc --space 1445 " + ok, "--mark wants a frequency"},
        {"decode", "no FILE"},
        {"decode " + ok + " " + ok, "only one FILE"},
    };
    for (const Case& c : cases) {
        // The redirection empties err.txt at each run, so a message from an earlier case cannot
        // satisfy a later one.
        const RunResult r = run_kavolin(c.arguments, dir / "err.txt");
        EXPECT_NE(r.status, 0) << c.arguments;
        // Nothing may reach standard output, where a caller would take it for decoded text.
        EXPECT_EQ(r.out, "") << c.arguments;
        EXPECT_NE(read_text(dir / "err.txt").find(c.message), std::string::npos)
            << c.arguments << ": " << read_text(dir / "err.txt");
    }
}

}  // namespace
}  // namespace kavolin::test
