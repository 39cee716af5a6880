/*
 * Takes the start-up and shut-down routines through real temporary data directories, first by
 * direct calls on a Station and then by running the built program's check command. Each test
 * prepares the directory, runs one start or stop, and compares what is left on disk, what was
 * shown and the returned status. The recorder behind the messages is shared by the stations of a
 * test, so it is cleared before a second start is judged. The command tests build on the fixture
 * of the direct ones, because both must leave the same set of files.
 */
#include "settings/startup.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sys/stat.h>

#include "console/personal_data.h"
#include "console/sequences.h"
#include "logbook/file_helpers.h"
#include "logbook/log_file.h"
#include "settings/configuration.h"
#include "station/language.h"
#include "support/data_dir_fixture.h"
#include "support/scripted_wave.h"
#include "support/program_paths.h"
#include "support/unprivileged.h"

namespace kavolin {
namespace {

namespace fs = std::filesystem;

// Stands in for the sound mixer and only counts, so that a test can tell a restore that happened
// from one that was left out.
class RestoreCounter : public MixerControl {
public:
    void restore(Station&) override { ++restores; }
    int restores = 0;
};

class StartupTest : public test::DataDirTest {
protected:
    // Every entry counts, whatever its kind and dot files included, so a stray temporary or lock
    // file makes a comparison fail. A set makes the order of the directory listing irrelevant.
    std::set<std::string> files() const
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path())) names.insert(e.path().filename().string());
        return names;
    }
    static std::set<std::string> first_start_files()
    {
        // The lock file beside the log stays after the start, so it belongs to the expected set
        // although no message mentions it.
        std::set<std::string> names = {"CONFTYER.SER", "LOG_RTTY.LO", ".LOG_RTTY.LO.lock", "PERSO_RT.TXT"};
        // Eight numbers with an F and an N file each give sixteen sequence files, twenty names
        // with the four above.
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
    // 28 bytes are fourteen empty lines of CR LF, the same number of lines as the filled file in
    // the next test.
    EXPECT_EQ(file("PERSO_RT.TXT").size(), 28u);
    EXPECT_EQ(file("F9.SER"), "");
    const auto texts = messages.texts();
    // Asserted, not expected, because the lines below index into the list. The order matters too:
    // configuration, log, personal data, then the sequences from F9 on.
    ASSERT_EQ(texts.size(), 19u) << "configuration, log, personal data and sixteen sequence files";
    EXPECT_EQ(texts[0], "No presence of the file CONFTYER.SER, so standard parameters.");
    EXPECT_EQ(texts[1], "No presence of the file LOG_RTTY.LO, so reinitialization of this file.");
    EXPECT_EQ(texts[2], "No \"macros\" file...initialization");
    EXPECT_EQ(texts[3], "No presence of the file F9.SER, so reinitialization of this file.");
    EXPECT_EQ(s.Langue, 1);

    // The second start finds everything in place, and takes away what a killed export left.
    write_file("Export 05-01-27.adi.NEW-a1B2c3", "half an export");
    // Without this the nineteen messages of the first start would still be in the recorder and the
    // check for silence would fail.
    messages.shown.clear();
    // A new station has nothing in memory from the first start, so its silence can only come from
    // the files on disk.
    Station again{messages, clock};
    again.directory = dir.path();
    EXPECT_EQ(start_up_files(again), 0);
    EXPECT_TRUE(messages.shown.empty());
    // Equal to the first set again, which also proves that the half-written export is gone.
    EXPECT_EQ(files(), first_start_files());
}

// A data file that exists but cannot be read keeps what it holds for a later run: standard or
// empty values in memory, the file untouched, and the start-up says it failed.
TEST_F(StartupTest, AFileThatCannotBeReadIsLeftAsItIs)
{
    // The record differs from the standard one in two bytes, so a start that fell back to standard
    // values cannot be mistaken for one that loaded the file.
    std::string config = Standard_record();
    config[kLanguageByte] = 2;
    config[kSerialPortByte] = 3;
    std::string perso = "F6XYZ\r\nJean\r\n";
    for (int i = 0; i < 12; ++i) perso += "\r\n";
    const struct Case {
        // The first message is given without the system's reason, which depends on the temporary
        // path and is added in the loop. Messages about reading the configuration itself start in
        // French, and the fallback to the standard record then makes the second one English; in
        // the other cases language byte 2 has been loaded and both are French.
        const char* file;
        std::vector<std::string> messages;
    } cases[] = {
        {"CONFTYER.SER",
         {"Erreur lors de la lecture du fichier CONFTYER.SER.",
          "The file CONFTYER.SER cannot be read, so standard parameters; the file is left as it is."}},
        {"PERSO_RT.TXT",
         {"Erreur lors de la lecture du fichier PERSO_RT.TXT.",
          "Le fichier \"macros\" ne peut être lu : champs vides pour cette session, le fichier est laissé tel quel."}},
        {"F9.SER",
         {"Erreur lors de la lecture du fichier F9.SER.",
          "Le fichier F9.SER ne peut être lu, il est donc laissé tel quel et reste vide pour cette session."}},
        {"LOG_RTTY.LO",
         {"Erreur lors de la lecture du fichier LOG_RTTY.LO.",
          "Le fichier LOG_RTTY.LO ne peut être lu, il est donc conservé tel quel et aucun log n'est chargé."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The files of the previous round are rewritten below, so their modes are opened first.
        for (const auto& e : fs::directory_iterator(dir.path())) fs::permissions(e.path(), fs::perms::owner_all);
        write_file("CONFTYER.SER", config);
        write_file("PERSO_RT.TXT", perso);
        // One record in the log, so that a count of 1 means loaded and 0 means refused.
        write_file("LOG_RTTY.LO", "LOG\r\n" + Make_record({"14/02/02 11:30:04", "N0CALL"}) + "\r\n");
        for (int m = 9; m <= 16; ++m) {
            write_file("F" + std::to_string(m) + ".SER", "CQ CQ DE <MY CALL>");
            write_file("N" + std::to_string(m) + ".SER", "CQ");
        }
        const std::string before = file(c.file);
        messages.shown.clear();
        Station st{messages, clock};
        st.directory = dir.path();
        const fs::path refused = dir / c.file;
        // The refusal comes from this hook, not from file modes, so the case works for root as
        // well. The lambda holds a reference to the path, which therefore has to live as long as
        // the station uses it.
        st.files.read_allowed = [&](const fs::path& p) { return p != refused; };
        EXPECT_EQ(start_up_files(st), 1);
        std::vector<std::string> expected = c.messages;
        // The hook's refusal is reported as EIO, and only the first message carries a reason.
        expected.front() += test::because(EIO, dir / c.file);
        EXPECT_EQ(messages.texts(), expected);
        EXPECT_EQ(file(c.file), before);
        const std::string name = c.file;
        // Only the refused file falls back to its standard or empty value. The other three must
        // load normally, which shows that one failure does not stop the later steps.
        EXPECT_EQ(st.config.record, name == "CONFTYER.SER" ? Standard_record() : config);
        EXPECT_EQ(st.personal.fields[0], name == "PERSO_RT.TXT" ? "" : "F6XYZ");
        EXPECT_EQ(st.sequences.texts[0], name == "F9.SER" ? "" : "CQ CQ DE <MY CALL>");
        EXPECT_EQ(st.log.Record_count(), name == "LOG_RTTY.LO" ? 0 : 1);
    }
}

TEST_F(StartupTest, AnUnreadableSettingsFileOfOurOwnIsToldInTheStatusLine)
{
    // A first start by another station creates the data files, so that the second one has nothing
    // to tell except the trouble with kavolin.conf.
    EXPECT_EQ(start_up_files(s), 0);
    Station st{messages, clock};
    st.directory = dir.path();
    write_file("kavolin.conf", "afc = off\n");
    const fs::path refused = dir / "kavolin.conf";
    st.files.read_allowed = [&](const fs::path& p) { return p != refused; };
    messages.shown.clear();
    // The status is 1 although no message is shown: the failure counts, but it is told in the
    // status line alone.
    EXPECT_EQ(start_up_files(st), 1);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_NE(st.config.status_line.find("kavolin.conf"), std::string::npos) << st.config.status_line;
    EXPECT_EQ(file("kavolin.conf"), "afc = off\n");
}

// Before any file is read the message takes the language CONFTYER.SER holds, English when the
// folder holds none; nothing is written.
TEST(Startup, NoSoundCardEndsBeforeAnyFileInTheLanguageOfTheFolder)
{
    struct Case {
        int language_byte;  // -1: no CONFTYER.SER
        const char* told;
    } cases[] = {
        {-1, "Impossible working because there is no sound card."},
        {kEnglish, "Impossible working because there is no sound card."},
        {kFrench, "Fonctionnement impossible car il n'y a pas de carte son."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language_byte);
        test::RecordingMessages messages;
        SystemClock clock;
        test::TempDir dir;
        std::string record = Standard_record();
        if (c.language_byte >= 0) {
            record[kLanguageByte] = static_cast<char>(c.language_byte);
            std::ofstream(dir / "CONFTYER.SER", std::ios::binary) << record;
        }
        Station s{messages, clock};
        s.directory = dir.path();
        // The station was given neither a capture nor a playback device, which is what makes the
        // sound check fail.
        EXPECT_FALSE(start_up(s));
        // The entry count catches any file created on the way: 0 without a configuration, 1 when
        // only the test's own is there.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()),
                  c.language_byte >= 0 ? 1 : 0);
        if (c.language_byte >= 0) {
            std::ifstream in(dir / "CONFTYER.SER", std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), record) << "left as it was";
        }
        // Comparing the whole list also proves that nothing else was said after the one message.
        EXPECT_EQ(messages.texts(), std::vector<std::string>{c.told});
    }
}

// A missing sound device locks no one out: after its message the setup is offered, and the start
// goes on with what it chose; its Cancel ends the start with nothing written.
TEST(Startup, AFailedSoundCheckOffersTheSetupAndGoesOnWithItsChoice)
{
    struct Case {
        bool chooses;  // the setup's OK with a device that works, else its Cancel
        bool started;
        std::size_t offers;
    } cases[] = {{true, true, 1}, {false, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chooses);
        test::RecordingMessages messages;
        SystemClock clock;
        test::TempDir dir;
        Station s{messages, clock};
        s.directory = dir.path();
        test::ScriptedCapture capture;
        test::ScriptedPlayback playback;
        std::size_t offers = 0, told = 0;
        // Plays the setup dialog. On OK it must put the devices into the station before returning
        // true, as the start goes on with them; on Cancel it leaves the station alone.
        const auto set_up = [&] {
            ++offers;
            if (!c.chooses) return false;
            s.capture = &capture;
            s.playback = &playback;
            return true;
        };
        EXPECT_EQ(start_up_or_set_up(s, false, nullptr, set_up, [&] { ++told; }), c.started);
        EXPECT_EQ(offers, c.offers);
        // The callback runs once in both cases, so it does not depend on what the setup returns.
        EXPECT_EQ(told, 1u);
        EXPECT_EQ(messages.texts().front(), "Impossible working because there is no sound card.");
        // The configuration file serves as the trace of the file steps: it exists only if the
        // start got that far.
        EXPECT_EQ(fs::exists(dir / "CONFTYER.SER"), c.started);
    }
}

TEST_F(StartupTest, MessagesFollowTheLoadedLanguageAndTheSharedLogByte)
{
    std::string record = Standard_record();
    record[kLanguageByte] = 2;
    record[kSharedLogByte] = 2;
    record[kSpeedByte] = 75;
    write_file("CONFTYER.SER", record);
    // Set to 1 beforehand, so that the 0 checked below proves the start resets it.
    s.params.reversed = 1;
    start_up_files(s);
    ASSERT_GE(messages.shown.size(), 3u);
    // No message about the configuration comes first, since the file was there and valid. The
    // shared log byte has already changed the log's name to LOG_ZEP.LO here.
    EXPECT_EQ(messages.shown[0].text, "Pas de présence du fichier LOG_ZEP.LO, donc réinitialisation de celui-ci.");
    EXPECT_EQ(messages.shown[1].text, "Pas de fichier \"macros\"  - initialisation");
    EXPECT_EQ(file("LOG_ZEP.LO"), "LOG\r\n");
    // The two scales differ: byte 2 in the record becomes 1 in the log's own field.
    EXPECT_EQ(s.log.Shared_log, 1);
    EXPECT_EQ(s.params.speed, 75);
    EXPECT_EQ(s.params.reversed, 0);
    EXPECT_EQ(file("CONFTYER.SER"), record) << "a valid record is not rewritten";
}

TEST_F(StartupTest, SharedLogByteIsWrittenOnlyWhenTheChoiceChanged)
{
    start_up_files(s);
    // The sibling log is put in place before it is selected, so the selection finds an existing
    // file.
    write_file("LOG_ZEP.LO", "LOG\r\n");
    const auto writable = [&] {
        return (fs::status(dir / "CONFTYER.SER").permissions() & fs::perms::owner_write) != fs::perms::none;
    };

    // There and back: the file must not be touched, which the writer would show by making it writable.
    ASSERT_TRUE(Select_sibling_log(s));
    // Back to the log the start had loaded, so at shutdown the choice equals the one in the file.
    Select_own_log(s);
    // Read-only from here on, so that a writer which opens the mode up again gives itself away.
    fs::permissions(dir / "CONFTYER.SER", fs::perms::owner_read);
    shut_down(s);
    EXPECT_FALSE(writable());
    fs::permissions(dir / "CONFTYER.SER", fs::perms::owner_all);

    ASSERT_TRUE(Select_sibling_log(s));
    shut_down(s);
    std::string expected = Standard_record();
    // Exactly one byte may differ from the standard record after the second shutdown; the
    // comparison covers all the others.
    expected[kSharedLogByte] = 2;
    EXPECT_EQ(file("CONFTYER.SER"), expected);
}

TEST_F(StartupTest, ShutdownSavesALongTranscriptAndRestoresOnlyASoftwareMixer)
{
    RestoreCounter mixer;
    s.config.mixer = &mixer;
    start_up_files(s);
    s.transcript.Transcript = "12345678";
    // The length is kept apart from the text, so both have to be set together.
    s.transcript.Transcript_length = 8;
    shut_down(s);
    // Eight characters are not saved and nine are, further down: the two shutdowns stand on either
    // side of the limit.
    EXPECT_FALSE(fs::exists(dir / "QSO_RTTY.TXT"));
    EXPECT_EQ(mixer.restores, 1);

    choose_menu_entry(s, "User_adjustment");
    s.transcript.Transcript = "123456789";
    s.transcript.Transcript_length = 9;
    shut_down(s);
    EXPECT_EQ(file("QSO_RTTY.TXT"), "123456789");
    // The count is still 1 from the first shutdown, so the second one added no restore.
    EXPECT_EQ(mixer.restores, 1) << "user adjustment at exit leaves the mixer alone";
}

// `kavolin check` as the operator runs it.
class CheckCommandTest : public StartupTest {
protected:
    // `prefix` goes before the program: a time limit, another user.
    int run(std::string& out, const std::string& prefix = "", std::string* errors = nullptr)
    {
        // The messages go to standard error, which the summary must not be mixed with.
        const fs::path err = dir.path().parent_path() / (dir.path().filename().string() + ".stderr");
        // The error file lies beside the data directory, not in it, so that files() does not count
        // it and a read-only data directory does not prevent it. The prefix is joined as it is and
        // has to end in a space.
        const std::string command =
            prefix + test::kavolin_binary() + " --dir '" + dir.path().string() + "' check 2>'" + err.string() + "'";
        FILE* p = popen(command.c_str(), "r");
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
        // Waits for the program to end, so the error file is complete when it is read below.
        const int status = pclose(p);
        std::ifstream in(err, std::ios::binary);
        if (errors) *errors = {std::istreambuf_iterator<char>(in), {}};
        fs::remove(err);
        // A program ended by a signal gives -1, which no expected status equals.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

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
    // To a reader the link looks like a missing file, so the check tries to create it and fails at
    // that.
    fs::create_symlink("no-such-folder/perso", dir / "PERSO_RT.TXT");  // its target cannot be made
    std::string out;
    EXPECT_EQ(run(out), 1);
    // N16.SER has the highest number of the sequence files, so its presence shows the steps after
    // the failure were carried through.
    EXPECT_TRUE(fs::exists(dir / "N16.SER")) << "the later steps still run";
}

// What a first start leaves, all of it readable and writable by anyone.
class CheckCommandFilesTest : public CheckCommandTest {
protected:
    void SetUp() override
    {
        std::string out;
        ASSERT_EQ(run(out), 0);
        // The first run leaves files belonging to the test's user. Folder and files are opened to
        // all so that each test decides alone, by what it takes away, what the other user cannot
        // do.
        fs::permissions(dir.path(), fs::perms::all);
        for (const auto& e : fs::directory_iterator(dir.path())) fs::permissions(e.path(), fs::perms(0666));
        contents = snapshot();
    }
    std::map<std::string, std::string> snapshot() const
    {
        // Regular files only: opening a FIFO here to read it would block the test itself.
        std::map<std::string, std::string> all;
        for (const std::string& name : files())
            if (fs::is_regular_file(dir / name)) all[name] = file(name);
        return all;
    }
    std::map<std::string, std::string> contents;
};

TEST_F(CheckCommandFilesTest, FilesTheUserMayNotReadAreLeftAsTheyAreAndTheStatusIsOne)
{
    const auto prefix = test::unprivileged_prefix();
    if (!prefix) GTEST_SKIP() << "root cannot run a command as nobody here";
    const char* const unreadable[] = {"CONFTYER.SER", "PERSO_RT.TXT", "F9.SER", "LOG_RTTY.LO"};
    // Write-only on purpose: a program that answered the failed read by writing standard content
    // could do so, and the snapshot would show it.
    for (const char* name : unreadable) fs::permissions(dir / name, fs::perms::owner_write);
    std::string out, errors;
    EXPECT_EQ(run(out, *prefix, &errors), 1);
    // No mode was opened up to get at them; the test's own user may be the one that cannot read them.
    for (const char* name : unreadable)
        EXPECT_EQ(fs::status(dir / name).permissions() & fs::perms::all & ~fs::perms::owner_write, fs::perms::none) << name;
    // The test has to read the files again itself before it can compare them.
    for (const char* name : unreadable) fs::permissions(dir / name, fs::perms(0666));
    EXPECT_EQ(snapshot(), contents);
    // Before the configuration is read no language is known: that one message comes in French.
    EXPECT_NE(errors.find("Impossible d'ouvrir le fichier CONFTYER.SER en lecture."), std::string::npos) << errors;
    for (const char* name : {"PERSO_RT.TXT", "F9.SER", "LOG_RTTY.LO"})
        EXPECT_NE(errors.find(std::string("Impossible to open the file ") + name + " in reading mode."), std::string::npos)
            << errors;
}

// A folder the user may not write, so no new file can go beside an altered configuration: it
// stays as it was instead of being emptied and rewritten in place.
TEST_F(CheckCommandFilesTest, AFileThatCannotBeReplacedIsNotOverwrittenInPlace)
{
    const auto prefix = test::unprivileged_prefix();
    if (!prefix) GTEST_SKIP() << "root cannot run a command as nobody here";
    // Too short to be a valid record, so the check wants to replace it.
    write_file("CONFTYER.SER", "altered");
    // The file itself stays writable by everyone, so overwriting it in place would succeed. Only
    // the folder stands in the way of a new file.
    fs::permissions(dir / "CONFTYER.SER", fs::perms(0666));
    fs::permissions(dir.path(), fs::perms(0555));  // the folder's owner may not write in it either
    std::string out, errors;
    EXPECT_EQ(run(out, *prefix, &errors), 1);
    EXPECT_EQ(file("CONFTYER.SER"), "altered");
    EXPECT_NE(errors.find("Impossible to open the file CONFTYER.SER in writing mode."), std::string::npos) << errors;
}

// A FIFO in place of a data file would hold the check in its open for good.
TEST_F(CheckCommandFilesTest, AFifoInPlaceOfADataFileIsReportedNotWaitedOn)
{
    const std::vector<std::string> fifos = {"CONFTYER.SER", "LOG_RTTY.LO", "PERSO_RT.TXT", "F9.SER"};
    for (const std::string& name : fifos) {
        fs::remove(dir / name);
        // The snapshot skips FIFOs, so their old contents are taken out of the expected side too.
        contents.erase(name);
        ASSERT_EQ(::mkfifo((dir / name).c_str(), 0600), 0);
    }
    std::string out, errors;
    EXPECT_EQ(run(out, "timeout 60 ", &errors), 1) << "124 is the time limit";
    for (const std::string& name : fifos) {
        EXPECT_TRUE(fs::is_fifo(dir / name)) << name;
        // The configuration is read before a language is known, hence its error in French; the
        // three later ones follow in English.
        const std::string read_error = name == "CONFTYER.SER" ? "Erreur lors de la lecture du fichier "
                                                              : "Error when reading the file ";
        EXPECT_NE(errors.find(read_error + name + "."), std::string::npos) << errors;
    }
    // The files that were not replaced keep their contents, although four others failed.
    EXPECT_EQ(snapshot(), contents);
}

}  // namespace
}  // namespace kavolin
