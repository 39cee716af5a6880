// kavolin.conf: our own settings beside the configuration record, never fatal.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <fstream>

#include "shell/own_settings.h"
#include "shell/program_run.h"
#include "shell/station.h"
#include "support/channel.h"
#include "support/fakes.h"

namespace kavolin::test {
namespace {

// Every row is parsed over a fresh DecoderChoice, so the expected columns show both what was read
// and what stayed at its default. A bad value costs its own key alone: "decoder = fast" leaves
// Classic. Bytes that are not UTF-8 discard the whole file, so the last row expects Classic
// although its first line is a valid "decoder = deep".
TEST(OwnSettings, ReadsEachKeyAndKeepsTheDefaultForWhatItCannotRead)
{
    struct Case {
        const char* text;
        DecoderKind kind;
        bool afc;
        UnshiftOnSpace unshift;
    } const cases[] = {
        {"", DecoderKind::Classic, true, UnshiftOnSpace::Off},                                   // empty file
        {"decoder = deep\n", DecoderKind::Deep, true, UnshiftOnSpace::Off},
        {"  decoder=deep  \r\nafc = off\nunshift_on_space = on\n", DecoderKind::Deep, false, UnshiftOnSpace::On},  // spacing, CR LF
        {"unshift_on_space = auto\n", DecoderKind::Classic, true, UnshiftOnSpace::Auto},
        {"unshift_on_space = yes\n", DecoderKind::Classic, true, UnshiftOnSpace::On},       // an older switch word
        {"unshift_on_space = sometimes\n", DecoderKind::Classic, true, UnshiftOnSpace::Off},  // bad value
        {"decoder = fast\nafc = maybe\n", DecoderKind::Classic, true, UnshiftOnSpace::Off},      // bad values
        {"# decoder = deep\ncolour = blue\n", DecoderKind::Classic, true, UnshiftOnSpace::Off},  // comment, unknown key
        {"decoder deep\n= on\n", DecoderKind::Classic, true, UnshiftOnSpace::Off},              // malformed lines
        {"decoder = deep\nname = \xE9t\xE9\n", DecoderKind::Classic, true, UnshiftOnSpace::Off},  // not UTF-8: a bad file
    };
    // This case stands apart from the table because a const char* would end at the NUL. The length
    // is given for the same reason: 15 characters up to the newline plus the NUL make 16.
    EXPECT_EQ(parse_own_settings(std::string("decoder = deep\n\0", 16), DecoderChoice{}).kind,
              DecoderChoice{}.kind);  // a NUL byte: not a text file
    for (const Case& c : cases) {
        const DecoderChoice d = parse_own_settings(c.text, DecoderChoice{});
        EXPECT_EQ(d.kind, c.kind) << c.text;
        EXPECT_EQ(d.afc, c.afc) << c.text;
        EXPECT_EQ(d.unshift, c.unshift) << c.text;
    }
}

// A rewrite must not lose what the operator typed. Comments, unknown keys and line order survive,
// the two decoder lines come out as one, and unshift_on_space, absent before, is added at the end.
TEST(OwnSettings, UpdatesItsKeysInPlaceAndKeepsEverythingElse)
{
    DecoderChoice c;
    c.kind = DecoderKind::Deep;
    c.afc = false;
    const std::string before = "# mine\ncolour = blue\nafc = on\nname = Jérôme\ndecoder = classic\ndecoder = deep\n";
    EXPECT_EQ(update_own_settings(before, c),
              "# mine\ncolour = blue\nafc = off\nname = Jérôme\ndecoder = deep\nunshift_on_space = off\n");
    // Starting from empty text checks that the written form is one the parser accepts.
    EXPECT_EQ(parse_own_settings(update_own_settings("", c), DecoderChoice{}).kind, DecoderKind::Deep);
}

class OwnSettingsFile : public ::testing::Test {
protected:
    // The body runs once the members are built, so the temporary directory already exists when the
    // station is pointed at it.
    OwnSettingsFile() { s.directory = dir.path(); }
    // Binary mode keeps the bytes as given. The stream is a temporary, closed at the end of the
    // statement, so the text is on disk before the next call reads it.
    void put(const std::string& text) { std::ofstream(dir / kOwnSettingsFile, std::ios::binary) << text; }

    TempDir dir;
    RecordingMessages messages;
    AdvancingClock clock;
    Station s{messages, clock};
};

// Both cases must leave the defaults and show no message: first no file, then a directory under
// the file's name, which can be found but not read as text.
TEST_F(OwnSettingsFile, MissingOrUnreadableMeansDefaultsSilently)
{
    read_own_settings(s);
    EXPECT_EQ(s.decoding.kind, kOwnDefaults.kind);
    std::filesystem::create_directory(dir / kOwnSettingsFile);  // a folder where the file should be
    // Resetting the choice keeps the second read from passing on what the first one left behind.
    s.decoding = DecoderChoice{};
    read_own_settings(s);
    EXPECT_EQ(s.decoding.kind, kOwnDefaults.kind);
    EXPECT_TRUE(messages.shown.empty());
}

// The unknown key stays first and the three known keys follow it, including afc, which the test
// did not change.
TEST_F(OwnSettingsFile, WriteKeepsUnknownKeysAndReadsBack)
{
    put("station_colour = blue\n");
    s.decoding.kind = DecoderKind::Deep;
    s.decoding.unshift = UnshiftOnSpace::Auto;
    ASSERT_TRUE(write_own_settings(s));
    EXPECT_EQ(slurp(dir / kOwnSettingsFile),
              "station_colour = blue\ndecoder = deep\nafc = on\nunshift_on_space = auto\n");
    // Putting the defaults back first means that Deep and Auto below can come only from the file.
    s.decoding = DecoderChoice{};
    read_own_settings(s);
    EXPECT_EQ(s.decoding.kind, DecoderKind::Deep);
    EXPECT_EQ(s.decoding.unshift, UnshiftOnSpace::Auto);
}

// A directory holding the file's name makes the write fail. Unlike a failed read, this must return
// false and tell the operator.
TEST_F(OwnSettingsFile, AFailedWriteIsReported)
{
    std::filesystem::create_directory(dir / kOwnSettingsFile);
    EXPECT_FALSE(write_own_settings(s));
    EXPECT_FALSE(messages.shown.empty());
}

using DecoderOptions = ProgramRun;

// Gives the kind that is not the default, so a file naming it has a visible effect whichever kind
// kOwnDefaults holds.
DecoderKind other(DecoderKind k) { return k == DecoderKind::Deep ? DecoderKind::Classic : DecoderKind::Deep; }

TEST_F(DecoderOptions, TheOptionsOverTheFileAndBadOnesAreRefused)
{
    // On noise alone the classic prints its garbage and the deep decoder nothing, so the output
    // tells which one ran.
    std::vector<float> noise(22050 * 10, 0.0f);
    add_white_noise(noise, 22050, 1.0, 0, 3);
    scale_to_peak(noise, 0.9);
    ASSERT_TRUE(write_audio(dir / "noise.wav", noise, 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    // The settings file sits in the directory where sh runs the program. It names the non-default
    // decoder, so a program that ignored the file would give the opposite result below.
    std::ofstream(dir / kOwnSettingsFile) << "decoder = " << decoder_name(other(kOwnDefaults.kind)) << "\n";
    EXPECT_EQ(sh("$K decode noise.wav").out.empty(), other(kOwnDefaults.kind) == DecoderKind::Deep);
    std::ofstream(dir / kOwnSettingsFile) << "decoder = deep\n";
    // The file now says deep, which prints nothing on noise, so more than 5 bytes of output show
    // that the option won.
    EXPECT_GT(sh("$K decode --decoder classic noise.wav").out.size(), 5u);
    std::filesystem::remove(dir / kOwnSettingsFile);
    EXPECT_EQ(sh("$K decode noise.wav").out.empty(), kOwnDefaults.kind == DecoderKind::Deep);  // the default

    // An unknown decoder name and an option with no value after it both end with status 2, and the
    // first must also quote the refused word on standard error.
    const Outcome bad = sh("$K decode --decoder fast noise.wav");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("unknown decoder 'fast'"), std::string::npos) << bad.err;
    EXPECT_EQ(sh("$K receive --decoder").status, 2);
}

}  // namespace
}  // namespace kavolin::test
