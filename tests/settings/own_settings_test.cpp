// kavolin.conf: our own settings beside the configuration record, never fatal.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <sys/stat.h>

#include <fstream>

#include "settings/own_settings.h"
#include "station/language.h"
#include "station/station.h"
#include "support/channel.h"
#include "support/fakes.h"
#include "support/program_run.h"

namespace kavolin::test {
namespace {

class OwnSettingsFile : public ::testing::Test {
protected:
    OwnSettingsFile()
    {
        s.directory = dir.path();
        s.Langue = kEnglish;
    }
    void put(const std::string& text) { std::ofstream(dir / kOwnSettingsFile, std::ios::binary) << text; }
    std::string conf() const { return slurp(dir / kOwnSettingsFile); }
    mode_t mode() const
    {
        struct stat st {};
        return ::stat((dir / kOwnSettingsFile).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    TempDir dir;
    RecordingMessages messages;
    AdvancingClock clock;
    Station s{messages, clock};
};

TEST_F(OwnSettingsFile, ReadsEachKeyAndKeepsTheDefaultForWhatItCannotRead)
{
    const DecoderChoice d = kOwnDefaults;
    const DecoderKind other = d.kind == DecoderKind::Deep ? DecoderKind::Classic : DecoderKind::Deep;
    const std::string other_name = decoder_name(other);
    struct Case {
        std::string text;
        DecoderKind kind;
        bool afc;
        UnshiftOnSpace unshift;
    } const cases[] = {
        {"", d.kind, d.afc, d.unshift},
        {"decoder = " + other_name + "\n", other, d.afc, d.unshift},
        {"  decoder=" + other_name + "  \r\nafc = off\nunshift_on_space = on", other, false, UnshiftOnSpace::On},  // spacing, CR LF, no end
        {"decoder = fast\nafc = maybe\nunshift_on_space = sometimes\n", d.kind, d.afc, d.unshift},  // bad values
        {"# afc = off\ncolour = blue\nafc\n= off\n", d.kind, d.afc, d.unshift},           // comment, unknown, malformed
        {"afc = off\nafc = maybe\n", d.kind, false, d.unshift},                            // the last value taken wins
        {"afc = on\nafc = off\n", d.kind, false, d.unshift},
        // The three modes, and the switch words of files written before there were three.
        {"unshift_on_space = off\n", d.kind, d.afc, UnshiftOnSpace::Off},
        {"unshift_on_space = auto\n", d.kind, d.afc, UnshiftOnSpace::Auto},
        {"unshift_on_space = yes\n", d.kind, d.afc, UnshiftOnSpace::On},
        // Lines in another encoding or with a NUL are not read, and spoil nothing else.
        {"# \xE9t\xE9 \xE0 Li\xE8ge\nafc = off\nunshift_on_space = on \xE9\n", d.kind, false, d.unshift},
        {std::string("decoder = x") + '\0' + "\nafc = off\n", d.kind, false, d.unshift},
    };
    for (const Case& c : cases) {
        s.decoding = DecoderChoice{other, !d.afc, UnshiftOnSpace::On};
        apply_own_settings(s, c.text);
        EXPECT_EQ(s.decoding.kind, c.kind) << c.text;
        EXPECT_EQ(s.decoding.afc, c.afc) << c.text;
        EXPECT_EQ(s.decoding.unshift, c.unshift) << c.text;
    }
}

TEST(OwnSettings, AChangeTouchesOnlyItsKeysLine)
{
    struct Case {
        std::string before, key, value, after;
    } const cases[] = {
        {"", "afc", "off", "afc = off\n"},
        {"colour = blue", "afc", "off", "colour = blue\nafc = off\n"},  // no line end at the end
        {"colour = blue\r\n", "afc", "off", "colour = blue\r\nafc = off\r\n"},
        // The line in force is the last one; its line end and every other byte stay.
        {"afc = on\r\n# \xE9t\xE9\r\n  afc=on  \r\nname = J\xC3\xA9r\xC3\xB4me\r\n", "afc", "off",
         "afc = on\r\n# \xE9t\xE9\r\nafc = off\r\nname = J\xC3\xA9r\xC3\xB4me\r\n"},
        {std::string("x = ") + '\0' + "\ndecoder = classic", "decoder", "deep", std::string("x = ") + '\0' + "\ndecoder = deep"},
        // A line that is not UTF-8 is no key's line: it stays, and the key gets a line of its own.
        {"afc = on \xE9\n", "afc", "off", "afc = on \xE9\nafc = off\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(with_own_setting(c.before, c.key, c.value), c.after) << c.before;
}

TEST_F(OwnSettingsFile, AMissingFileMeansDefaultsSilentlyAndIsMadeReadableByAll)
{
    EXPECT_EQ(read_own_settings(s), "");
    EXPECT_EQ(s.decoding.kind, kOwnDefaults.kind);
    const mode_t mask = ::umask(0);  // 0644 whatever the umask lets through
    s.decoding.afc = !kOwnDefaults.afc;
    const bool written = write_own_setting(s, "afc");
    ::umask(mask);
    ASSERT_TRUE(written);
    EXPECT_EQ(conf(), std::string("afc = ") + (kOwnDefaults.afc ? "off" : "on") + "\n");
    EXPECT_EQ(mode(), 0644u);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(OwnSettingsFile, WritingReadsTheFileAgainSoThatAnotherProgramsLinesStay)
{
    const std::string mine = "# mine \xA9 1999\ncolour = blue\n";
    put(mine);
    read_own_settings(s);
    // Meanwhile another program chose a decoder.
    put(mine + "decoder = classic\n");
    s.decoding.afc = false;
    s.decoding.unshift = UnshiftOnSpace::On;
    const std::string_view keys[] = {"afc", "unshift_on_space"};
    ASSERT_TRUE(write_own_settings(s, keys));
    EXPECT_EQ(conf(), mine + "decoder = classic\nafc = off\nunshift_on_space = on\n");
    read_own_settings(s);
    EXPECT_EQ(s.decoding.kind, DecoderKind::Classic);
    EXPECT_FALSE(s.decoding.afc);
}

// Unreadable by anyone, root included: a folder where the file should be, or a file too large to
// be a settings file.
TEST_F(OwnSettingsFile, AFileThatCannotBeReadIsReportedOnceAndNeverWrittenOver)
{
    for (const bool folder : {true, false}) {
        std::filesystem::remove_all(dir / kOwnSettingsFile);
        if (folder) std::filesystem::create_directory(dir / kOwnSettingsFile);
        else put("afc = off\n" + std::string(2 << 20, '#'));
        const std::string before = folder ? "" : conf();
        s.own_settings = {};
        messages.shown.clear();
        const std::string notice = read_own_settings(s);
        EXPECT_NE(notice.find("kavolin.conf cannot be read"), std::string::npos) << notice;
        EXPECT_EQ(s.decoding.afc, kOwnDefaults.afc);
        s.decoding.afc = !s.decoding.afc;
        EXPECT_FALSE(write_own_setting(s, "afc"));
        EXPECT_FALSE(write_own_setting(s, "afc"));
        EXPECT_TRUE(messages.shown.empty());  // the notice was given once, by the read
        EXPECT_EQ(s.decoding.afc, !kOwnDefaults.afc);  // the choice holds for the run
        if (!folder) {
            EXPECT_EQ(conf(), before);
        }
        EXPECT_EQ(std::filesystem::is_directory(dir / kOwnSettingsFile), folder);
    }
}

TEST_F(OwnSettingsFile, AFileThatTurnsUnreadableDuringTheRunIsReportedAtTheWrite)
{
    read_own_settings(s);
    std::filesystem::create_directory(dir / kOwnSettingsFile);
    EXPECT_FALSE(write_own_setting(s, "decoder"));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("kavolin.conf cannot be read"), std::string::npos);
    EXPECT_FALSE(write_own_setting(s, "decoder"));
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(OwnSettingsFile, AReadOnlyFileStaysAsItIs)
{
    put("afc = on\n");
    std::filesystem::permissions(dir / kOwnSettingsFile, std::filesystem::perms::owner_read);
    read_own_settings(s);
    s.decoding.afc = false;
    EXPECT_FALSE(write_own_setting(s, "afc"));
    EXPECT_FALSE(messages.shown.empty());
    EXPECT_EQ(conf(), "afc = on\n");
    EXPECT_EQ(mode(), 0400u);
}

using DecoderOptions = ProgramRun;

DecoderKind other(DecoderKind k) { return k == DecoderKind::Deep ? DecoderKind::Classic : DecoderKind::Deep; }

TEST_F(DecoderOptions, TheOptionsOverTheFileAndBadOnesAreRefused)
{
    // On noise alone the classic prints its garbage and the deep decoder nothing, so the output
    // tells which one ran.
    std::vector<float> noise(22050 * 10, 0.0f);
    add_white_noise(noise, 22050, 1.0, 0, 3);
    scale_to_peak(noise, 0.9);
    ASSERT_TRUE(write_audio(dir / "noise.wav", noise, 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    std::ofstream(dir / kOwnSettingsFile) << "decoder = " << decoder_name(other(kOwnDefaults.kind)) << "\n";
    EXPECT_EQ(sh("$K decode noise.wav").out.empty(), other(kOwnDefaults.kind) == DecoderKind::Deep);
    std::ofstream(dir / kOwnSettingsFile) << "decoder = deep\n";
    EXPECT_GT(sh("$K decode --decoder classic noise.wav").out.size(), 5u);
    std::filesystem::remove(dir / kOwnSettingsFile);
    EXPECT_EQ(sh("$K decode noise.wav").out.empty(), kOwnDefaults.kind == DecoderKind::Deep);  // the default

    const Outcome bad = sh("$K decode --decoder fast noise.wav");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("unknown decoder 'fast'"), std::string::npos) << bad.err;
    EXPECT_EQ(sh("$K receive --decoder").status, 2);

    std::filesystem::create_directory(dir / kOwnSettingsFile);
    const Outcome unreadable = sh("$K decode noise.wav");
    EXPECT_EQ(unreadable.status, 0);
    EXPECT_NE(unreadable.err.find("kavolin.conf cannot be read"), std::string::npos) << unreadable.err;
}

}  // namespace
}  // namespace kavolin::test
