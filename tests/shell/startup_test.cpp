/*
 * Exercises start and shutdown on a temporary data directory, comparing the files, the messages
 * and the station's state. The tests in this process call the start functions directly, and some
 * then change the station and call shut_down to see what is written back. The check command tests
 * run the program as a child instead and judge it by exit status, summary and the files left
 * behind. Both kinds share one list of the files that a first start creates.
 */
#include "shell/startup.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "logbook/log_file.h"
#include "shell/configuration.h"
#include "support/data_dir_fixture.h"
#include "support/program_paths.h"

namespace kavolin {
namespace {

namespace fs = std::filesystem;

// Counts the calls instead of touching a sound device, so a test can tell whether shutdown
// restored the mixer.
class RestoreCounter : public MixerControl {
public:
    void restore(Station&) override { ++restores; }
    int restores = 0;
};

class StartupTest : public test::DataDirTest {
protected:
    // A set makes the comparison independent of the order in which the directory lists its
    // entries, and an unexpected extra file fails it too.
    std::set<std::string> files() const
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path())) names.insert(e.path().filename().string());
        return names;
    }
    static std::set<std::string> first_start_files()
    {
        std::set<std::string> names = {"CONFTYER.SER", "LOG_RTTY.LO", "PERSO_RT.TXT"};
        // Eight numbers with two files each give 16 names, and the three fixed ones bring the
        // total to 19.
        for (int m = 9; m <= 16; ++m) {
            names.insert("F" + std::to_string(m) + ".SER");
            names.insert("N" + std::to_string(m) + ".SER");
        }
        return names;
    }
};

TEST_F(StartupTest, FirstStartInAnEmptyDirectory)
{
    EXPECT_EQ(start_up_files(s), 0);
    EXPECT_EQ(files(), first_start_files());
    EXPECT_EQ(file("CONFTYER.SER"), Standard_record());
    EXPECT_EQ(file("LOG_RTTY.LO"), "LOG\r\n");
    EXPECT_EQ(file("PERSO_RT.TXT").size(), 28u);
    EXPECT_EQ(file("F9.SER"), "");
    const auto texts = messages.texts();
    // One message for each file created: 3 + 16 = 19. The order checked below is the order in
    // which the start handles the files.
    ASSERT_EQ(texts.size(), 19u) << "configuration, log, personal data and sixteen sequence files";
    EXPECT_EQ(texts[0], "No presence of the file CONFTYER.SER, so standard parameters.");
    EXPECT_EQ(texts[1], "No presence of the file LOG_RTTY.LO, so reinitialization of this file.");
    EXPECT_EQ(texts[2], "No \"macros\" file...initialization");
    EXPECT_EQ(texts[3], "No presence of the file F9.SER, so reinitialization of this file.");
    EXPECT_EQ(s.Langue, 1);

    // The second start finds everything in place.
    messages.shown.clear();
    // A fresh station on the same directory carries nothing over in memory, so its silence shows
    // that the files alone are enough.
    Station again{messages, clock};
    again.directory = dir.path();
    EXPECT_EQ(start_up_files(again), 0);
    EXPECT_TRUE(messages.shown.empty());
}

// The station is given no sound card, so start_up must fail before it creates a file. The message
// is French because the language comes from the configuration, which has not been read.
TEST(Startup, NoSoundCardEndsBeforeAnyFile)
{
    test::RecordingMessages messages;
    SystemClock clock;  // the delay calibration needs a clock that moves
    test::TempDir dir;
    Station s{messages, clock};
    s.directory = dir.path();
    EXPECT_FALSE(start_up(s));
    EXPECT_TRUE(fs::is_empty(dir.path()));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Fonctionnement impossible car il n'y a pas de carte son."})
        << "no language is known yet";
}

TEST_F(StartupTest, MessagesFollowTheLoadedLanguageAndTheSharedLogByte)
{
    // The record is present and valid, so the first message is about the log. Language byte 2
    // makes it French, and shared log byte 2 selects LOG_ZEP.LO, which the station holds as
    // Shared_log 1.
    std::string record = Standard_record();
    record[kLanguageByte] = 2;
    record[kSharedLogByte] = 2;
    record[kSpeedByte] = 75;
    write_file("CONFTYER.SER", record);
    // Set beforehand to show that the start overwrites it: it must be 0 again afterwards.
    s.params.reversed = 1;
    start_up_files(s);
    ASSERT_GE(messages.shown.size(), 3u);
    EXPECT_EQ(messages.shown[0].text, "Pas de présence du fichier LOG_ZEP.LO, donc réinitialisation de celui-ci.");
    EXPECT_EQ(messages.shown[1].text, "Pas de fichier \"macros\"  - initialisation");
    EXPECT_EQ(file("LOG_ZEP.LO"), "LOG\r\n");
    EXPECT_EQ(s.log.Shared_log, 1);
    EXPECT_EQ(s.params.speed, 75);
    EXPECT_EQ(s.params.reversed, 0);
    EXPECT_EQ(file("CONFTYER.SER"), record) << "a valid record is not rewritten";
}

TEST_F(StartupTest, SharedLogByteIsWrittenOnlyWhenTheChoiceChanged)
{
    start_up_files(s);
    write_file("LOG_ZEP.LO", "LOG\r\n");
    // Looks at the owner's write permission alone, which the test takes away to detect a rewrite.
    const auto writable = [&] {
        return (fs::status(dir / "CONFTYER.SER").permissions() & fs::perms::owner_write) != fs::perms::none;
    };

    // There and back: the file must not be touched, which the writer would show by making it writable.
    ASSERT_TRUE(Select_sibling_log(s));
    Select_own_log(s);
    fs::permissions(dir / "CONFTYER.SER", fs::perms::owner_read);
    shut_down(s);
    EXPECT_FALSE(writable());
    // Gives the permission back so that the second half starts from an ordinary file.
    fs::permissions(dir / "CONFTYER.SER", fs::perms::owner_all);

    ASSERT_TRUE(Select_sibling_log(s));
    shut_down(s);
    // Everything but the shared log byte must match the standard record, so a save that altered
    // another setting would fail here.
    std::string expected = Standard_record();
    expected[kSharedLogByte] = 2;
    EXPECT_EQ(file("CONFTYER.SER"), expected);
}

TEST_F(StartupTest, ShutdownSavesALongTranscriptAndRestoresOnlyASoftwareMixer)
{
    RestoreCounter mixer;
    s.config.mixer = &mixer;
    start_up_files(s);
    // The text and its length are separate fields and are set together. Eight characters are too
    // few to be saved and nine are enough, which fixes the limit from both sides.
    s.transcript.Transcript = "12345678";
    s.transcript.Transcript_length = 8;
    shut_down(s);
    EXPECT_FALSE(fs::exists(dir / "QSO_RTTY.TXT"));
    EXPECT_EQ(mixer.restores, 1);

    // The menu choice is made between the two shutdowns, so the count staying at 1 is due to it.
    choose_menu_entry(s, "User_adjustment");
    s.transcript.Transcript = "123456789";
    s.transcript.Transcript_length = 9;
    shut_down(s);
    EXPECT_EQ(file("QSO_RTTY.TXT"), "123456789");
    EXPECT_EQ(mixer.restores, 1) << "user adjustment at exit leaves the mixer alone";
}

// `kavolin check` as the operator runs it.
class CheckCommandTest : public StartupTest {
protected:
    // Output is appended to out, so the caller passes an empty string. The result is the exit
    // status, or -1 if the program did not exit normally, for instance when ended by a signal.
    int run(std::string& out)
    {
        // The messages go to standard error, which the summary must not be mixed with.
        const std::string command = test::kavolin_binary() + " --dir '" + dir.path().string() + "' check 2>/dev/null";
        FILE* p = popen(command.c_str(), "r");
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
        const int status = pclose(p);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// The summary is searched for single entries instead of being compared whole, so other lines may
// change without breaking the test.
TEST_F(CheckCommandTest, CreatesTheFirstStartFilesAndSummarises)
{
    std::string out;
    EXPECT_EQ(run(out), 0);
    EXPECT_EQ(files(), first_start_files());
    EXPECT_NE(out.find("RTTY speed: 45"), std::string::npos) << out;
    EXPECT_NE(out.find("Serial port: None"), std::string::npos) << out;
    EXPECT_NE(out.find("Log book: LOG_RTTY.LO"), std::string::npos) << out;
}

TEST_F(CheckCommandTest, FailsWhenAFileCannotBeWritten)
{
    // A directory under the file's name makes that one step fail. N16.SER is the highest-numbered
    // sequence file, so finding it shows that the start went on, though the exit status is still
    // 1.
    fs::create_directory(dir / "PERSO_RT.TXT");  // no file can take its place
    std::string out;
    EXPECT_EQ(run(out), 1);
    EXPECT_TRUE(fs::exists(dir / "N16.SER")) << "the later steps still run";
}

}  // namespace
}  // namespace kavolin
