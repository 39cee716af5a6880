/*
 * Checks the logbook's file helpers on real files in the fixture's directory, comparing return
 * status, shown messages and the bytes left on disk. The station state s is passed to the helpers;
 * its Langue picks the message language, and the hooks in s.files make a chosen step fail as a
 * system error would. Hooks and shown messages persist within a test, so a test that goes on after
 * a failure clears them itself. Expected messages are built from the operator's text followed by
 * because(), which stands for the system's reason and the path. Most cases check two things at
 * once: the failure is reported as agreed, and the earlier content is still there.
 */
#include "logbook/file_helpers.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "log_fixture.h"

namespace kavolin::test {
namespace {

using FileHelpers = LogFixture;

TEST_F(FileHelpers, BareNamesLiveInTheStationDirectoryNotTheCurrentOne)
{
    ASSERT_EQ(Write_whole_file(s, "A.TXT", "abc"), 0);
    EXPECT_EQ(read("A.TXT"), "abc");
    // A relative path here is looked up in the process's current directory, whereas read() and
    // File_exists go to the station directory. The same name therefore has to give two different
    // answers.
    EXPECT_FALSE(std::filesystem::exists("A.TXT"));
    EXPECT_TRUE(File_exists(s, "A.TXT"));
    EXPECT_FALSE(File_exists(s, "B.TXT"));
}

// Text and count start with leftovers, "old" and 7, so the test shows that a failed read resets
// both outputs rather than leaving them as the caller had them.
TEST_F(FileHelpers, ReadingAMissingFileShowsTheOpenMessageInEitherLanguage)
{
    struct Case {
        uint8_t langue;
        const char* message;
    } cases[] = {
        {kEnglish, "Impossible to open the file NONE.TXT in reading mode."},
        {kFrench, "Impossible d'ouvrir le fichier NONE.TXT en lecture."},
    };
    // The message list is emptied on each turn because the comparison is with a list of exactly
    // one text; the English message would otherwise still be there in the French turn.
    for (const Case& c : cases) {
        messages.shown.clear();
        s.Langue = c.langue;
        std::string text = "old";
        int32_t count = 7;
        EXPECT_EQ(Read_whole_file(s, "NONE.TXT", text, count), 1);
        EXPECT_EQ(text, "");
        EXPECT_EQ(count, 0);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{c.message + because(ENOENT, dir / "NONE.TXT")});
    }
}

TEST_F(FileHelpers, ReadingStopsAtTheLimitAndTheTextAtTheFirstNul)
{
    std::string big(150000, 'x');
    // A repeating alphabet instead of one letter, so that a block read twice, skipped or put in
    // the wrong place changes the text and fails the comparison below.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
    write("BIG", big);
    // The explicit length 9 keeps the NUL and what follows it: 4 letters, the NUL, 4 letters.
    // Without it the string would end at "abcd" and the case would test nothing.
    write("NUL", std::string("abcd\0efgh", 9));
    std::string text;
    int32_t count = 0;
    ASSERT_EQ(Read_whole_file(s, "BIG", text, count), 0);
    EXPECT_EQ(count, Read_limit);
    EXPECT_EQ(text, big.substr(0, Read_limit));
    ASSERT_EQ(Read_whole_file(s, "NUL", text, count), 0);
    EXPECT_EQ(text, "abcd");
    // The count tells the bytes read from the file, not the length of the text: 9 against 4 here.
    // Callers cannot take one for the other once a file holds a NUL.
    EXPECT_EQ(count, 9);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FileHelpers, AReadErrorIsReportedWithAnEmptyText)
{
    std::filesystem::create_directory(dir / "DIR.TXT");  // opens, but cannot be read
    std::string text;
    int32_t count = 0;
    EXPECT_EQ(Read_whole_file(s, "DIR.TXT", text, count), 1);
    EXPECT_EQ(count, 0);
    // The reason is EINVAL, not the EISDIR that read() gives on a folder, so the helper has to
    // turn the folder away by its kind before reading.
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Error when reading the file DIR.TXT." + because(EINVAL, dir / "DIR.TXT")});
}

TEST_F(FileHelpers, WriteWholeFileMakesAReadOnlyFileWritableAndLeavesItSo)
{
    write("RO", "previous");
    Set_read_only(s, "RO");
    ASSERT_TRUE(read_only("RO"));
    // Eight bytes are handed over, "new", a NUL and "tail", but 3 reach the file: writing stops at
    // the first NUL just as the text of a read does.
    EXPECT_EQ(Write_whole_file(s, "RO", std::string("new\0tail", 8)), 0);
    EXPECT_EQ(read("RO"), "new");
    EXPECT_FALSE(read_only("RO"));
    // An empty text is a valid content: the file is emptied, not removed and not refused.
    EXPECT_EQ(Write_whole_file(s, "RO", ""), 0);
    EXPECT_TRUE(exists("RO"));
    EXPECT_EQ(read("RO"), "");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FileHelpers, WriteWholeFileReportsEachFailingStep)
{
    s.Langue = kFrench;
    // The missing folder makes the opening step fail, before any text is written, so the message
    // is the one about opening. The second half lets the opening succeed and refuses the write
    // instead, which gives the other message.
    EXPECT_EQ(Write_whole_file(s, "NO_DIR/X.TXT", "abc"), 1);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Impossible d'ouvrir le fichier NO_DIR/X.TXT en écriture." +
                                                         because(ENOENT, dir / "NO_DIR/X.TXT")});

    messages.shown.clear();
    s.Langue = kEnglish;
    // Returning false from this hook makes the write fail with ENOSPC, as the expected reason
    // below shows.
    s.files.write_allowed = [](const std::filesystem::path&) { return false; };
    EXPECT_EQ(Write_whole_file(s, "FULL.TXT", "abc"), 1);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Impossible text record. Full hard disk? " + because(ENOSPC, dir / "FULL.TXT")});
}

TEST_F(FileHelpers, ReadOnlyFilesRefuseEveryWriterButWriteWholeFile)
{
    write("RO", "kept");
    Set_read_only(s, "RO");
    EXPECT_FALSE(Append_text(s, "RO", "more"));
    bool no_room = false;
    EXPECT_EQ(Write_file_buffered(s, "RO", "new", no_room), 1);
    // A single message although two writers were refused: Append_text tells its failure through
    // its result alone, while Write_file_buffered also shows it.
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Impossible to open the file RO in writing mode." + because(EACCES, dir / "RO")});
    // Starts at 9 so that the 0 expected below proves the helper sets the count even when it is
    // refused before its first patch.
    size_t written = 9;
    EXPECT_FALSE(write_in_place(s, "RO", {{0, "X"}}, written).ok());
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(read("RO"), "kept");

    Clear_read_only(s, "RO");
    EXPECT_TRUE(Append_text(s, "RO", "more"));
    EXPECT_EQ(read("RO"), "keptmore");
}

TEST_F(FileHelpers, AppendNeedsAnExistingFileAndTakesBackAHalfWrittenText)
{
    EXPECT_FALSE(Append_text(s, "NEW.TXT", "abc"));
    EXPECT_FALSE(exists("NEW.TXT"));

    write("LOG", "start");
    int blocks = 0;
    // True for the first call, false from the second on. Of the 200000 characters the first 65536
    // are written and the next block is refused. The text has no line end, so nothing of it counts
    // as complete and the file is cut back to "start".
    s.files.write_allowed = [&](const std::filesystem::path&) { return ++blocks < 2; };
    EXPECT_FALSE(Append_text(s, "LOG", std::string(200000, 'z')));  // the first 64 KiB went out
    EXPECT_EQ(read("LOG"), "start");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FileHelpers, BufferedWriteReplacesTheFileAndTellsNoRoom)
{
    write("P.TXT", "a much longer previous content");
    // Starts as true so that the false below proves a successful write clears the flag.
    bool no_room = true;
    EXPECT_EQ(Write_file_buffered(s, "P.TXT", "short", no_room), 0);
    EXPECT_FALSE(no_room);
    EXPECT_EQ(read("P.TXT"), "short");

    s.files.write_allowed = [](const std::filesystem::path&) { return false; };
    // Running out of room returns 0, the same status as success. A caller has to look at no_room
    // as well, or it would take an unwritten text for a written one.
    EXPECT_EQ(Write_file_buffered(s, "P.TXT", "text", no_room), 0);
    EXPECT_TRUE(no_room);
    EXPECT_TRUE(messages.shown.empty());  // no room is the caller's to report
    EXPECT_EQ(read("P.TXT"), "short");    // and the earlier content stays
}

TEST_F(FileHelpers, AFullDiskNeverDamagesTheEarlierFile)
{
    write("CONF", "good settings");
    s.files.write_allowed = [](const std::filesystem::path&) { return false; };
    EXPECT_EQ(Write_whole_file(s, "CONF", "new settings"), 1);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Impossible text record. Full hard disk? " + because(ENOSPC, dir / "CONF")});
    EXPECT_EQ(read("CONF"), "good settings");
    EXPECT_FALSE(exists("CONF.NEW"));

    // Clearing the hook lets writes through again, and the same call now succeeds, so the failed
    // attempt left nothing that blocks the next one.
    s.files.write_allowed = nullptr;
    EXPECT_EQ(Write_whole_file(s, "CONF", "new settings"), 0);
    EXPECT_EQ(read("CONF"), "new settings");
    EXPECT_FALSE(exists("CONF.NEW"));
}

TEST_F(FileHelpers, RenameReplacingPutsTheOldFileInPlaceOfAReadOnlyOne)
{
    write("OLD", "old");
    write("NEW", "new");
    // The destination is made read-only because a read-only file must not stop the replacement.
    Set_read_only(s, "NEW");
    Rename_replacing(s, "OLD", "NEW");
    EXPECT_EQ(read("NEW"), "old");
    EXPECT_FALSE(exists("OLD"));

    // A missing source throws instead of returning a status, and the destination must not have
    // been removed beforehand: NEW still holds the text the first rename put there.
    EXPECT_THROW(Rename_replacing(s, "MISSING", "NEW"), IoFailure);
    EXPECT_EQ(read("NEW"), "old");
}

TEST_F(FileHelpers, AnIoFailureIsReportedWithTheSystemsReasonAndThePath)
{
    s.Langue = kFrench;
    // The second argument is an errno value; 5 has to come out as the reason for EIO.
    report_io_failure(s, IoFailure("LOG_RTTY.LO", 5));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Erreur d'entrée/sortie sur le fichier LOG_RTTY.LO." +
                                                         because(EIO, dir / "LOG_RTTY.LO")});
}

// A new file that cannot take the mode it must have is not put in place: a log reported
// read-only would stay writable, a private file readable by all.
TEST_F(FileHelpers, ANewFileThatCannotTakeItsModeIsNotPutInPlace)
{
    const struct Case {
        const char* what;
        bool existing;
        NewFileName naming;
        bool read_only;
    } cases[] = {
        {"a file made read-only at its commit", false, NewFileName::Fixed, true},
        {"a file that keeps the mode of the one it replaces", true, NewFileName::Fixed, false},
        {"an export of its own new name", false, NewFileName::OwnName, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second case leaves its F behind, and the third needs a start without one to show
        // that nothing was put in place.
        std::filesystem::remove(dir / "F");
        if (c.existing) write("F", "before");
        s.files.mode_allowed = [](const std::filesystem::path&) { return false; };
        {
            FileReplacement out(s, "F", 0644, c.naming);
            // The chain stops at the first step that fails, so the test does not depend on which
            // step sets the mode. It asks only that the whole does not succeed and that error()
            // keeps the EPERM.
            const bool done = out.open() && out.write("after") && out.commit(c.read_only);
            EXPECT_FALSE(done);
            EXPECT_EQ(out.error(), EPERM);
        }
        s.files.mode_allowed = nullptr;
        EXPECT_EQ(exists("F"), c.existing);
        if (c.existing) {
            EXPECT_EQ(read("F"), "before");
        }
        // Runs after the block above has destroyed the FileReplacement, which is what clears away
        // the new file. The scan goes by the prefix "F." because an OwnName file has a name the
        // test cannot know in advance.
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            EXPECT_FALSE(e.path().filename().string().starts_with("F.")) << e.path() << " left behind";
    }
}

// What writers killed midway left under names of our own goes; a name of another kind, a file
// another user owns (not made here) or one a live writer holds stays.
TEST_F(FileHelpers, OnlyOurNewFilesLeftByKilledWritersAreRemoved)
{
    // The two names that go end in an export name, ".NEW-" and six letters or digits. The others
    // each miss one point: five characters, seven, a hyphen among the six, "notes" without an
    // export extension, and an extension with nothing before it.
    const struct Case {
        const char* name;
        bool removed;
    } cases[] = {
        {"X.adi.NEW-a1B2c3", true},   {"Y.TXT.NEW-ZZZZZZ", true}, {"X.adi.NEW-a1B2c", false},
        {"X.adi.NEW-a1B2c34", false}, {"X.adi.NEW-a1-2c3", false}, {"notes.NEW-a1B2c3", false},
        {".adi.NEW-a1B2c3", false},
    };
    for (const Case& c : cases) write(c.name, "left");
    write("X.adi.NEW-HELD00", "being written");
    // flock locks belong to the open file, not to the process, so this descriptor conflicts with
    // one the helper opens itself, even though both are in the same process.
    const int held = ::open((dir / "X.adi.NEW-HELD00").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    // The lock of an open file of its own, as a writer elsewhere holds it.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    remove_export_files_left_behind(s);
    for (const Case& c : cases) EXPECT_EQ(exists(c.name), !c.removed) << c.name;
    EXPECT_TRUE(exists("X.adi.NEW-HELD00"));
    ::close(held);
    // Closing the descriptor released the lock, so the name that was spared a moment ago is now a
    // leftover. This helper takes the name of the file whose leftovers are to go.
    remove_own_new_files_left_behind(s, "X.adi");
    EXPECT_FALSE(exists("X.adi.NEW-HELD00"));
}

TEST_F(FileHelpers, AReplacementTakesPlaceOnlyWhenComplete)
{
    write("F", "previous");
    {
        FileReplacement r(s, "F");
        ASSERT_TRUE(r.open());
        ASSERT_TRUE(r.write("half"));
        // Until commit the written text is kept apart from F, so a reader of F sees the old
        // content whole.
        EXPECT_EQ(read("F"), "previous");
    }  // abandoned
    EXPECT_EQ(read("F"), "previous");
    EXPECT_FALSE(exists("F.NEW"));

    FileReplacement r(s, "F");
    ASSERT_TRUE(r.open());
    ASSERT_TRUE(r.write("whole"));
    // The argument true makes the file read-only as part of the commit, so F appears with its
    // content and its mode together.
    ASSERT_TRUE(r.commit(true));
    EXPECT_EQ(read("F"), "whole");
    EXPECT_TRUE(read_only("F"));
    EXPECT_FALSE(exists("F.NEW"));
}

TEST_F(FileHelpers, WritesInPlaceNeverChangeTheLength)
{
    write("F", "0123456789");
    size_t written = 0;
    // Each patch is an offset and the bytes to put there: "ab" at 2 gives 01ab456789, then "cd" at
    // 6 gives 01ab45cd89. The count is of patches, 2, not of the 4 bytes.
    EXPECT_TRUE(write_in_place(s, "F", {{2, "ab"}, {6, "cd"}}, written).ok());
    EXPECT_EQ(written, 2u);
    EXPECT_EQ(read("F"), "01ab45cd89");
    // "YZ" at offset 9 would end at 11 in a file of 10 bytes, so it is refused. The "X" before it
    // has already been written and stays: after a failure, written tells how many patches took
    // effect.
    EXPECT_FALSE(write_in_place(s, "F", {{0, "X"}, {9, "YZ"}}, written).ok());
    EXPECT_EQ(written, 1u);
    EXPECT_EQ(read("F"), "X1ab45cd89");
}

// A folder with no inode left, one the user may not write, or a name that is no regular file:
// the new content cannot go beside the file, so the file must stay exactly as it was.
TEST_F(FileHelpers, WhenNoNewFileCanBeMadeBesideTheOldFileStaysWhole)
{
    std::string sequence(2988, 's');
    // Carriage returns at 0, 60 and so on up to 2940 make the content more than one repeated
    // letter, so the later comparison also notices changed line ends.
    for (size_t i = 0; i < sequence.size(); i += 60) sequence[i] = '\r';
    const std::string transcript = "CQ CQ DE N0CALL\r\n" + std::string(6000, 'q');
    enum Writer { Whole, Buffered };
    const struct Case {
        const char* what;
        Writer writer;
        std::string name, before;
    } cases[] = {
        {"a sequence, whole-file write", Whole, "F9.SER", sequence},
        {"the transcript, buffered write", Buffered, "QSO_RTTY.TXT", transcript},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.name, c.before);
        messages.shown.clear();
        // Refusing the creation, unlike refusing a write, gives the opening message and status 1
        // from both writers. The buffered one does not fall back on no_room here.
        s.files.create_allowed = [](const std::filesystem::path&) { return false; };
        bool no_room = false;
        const int status = c.writer == Whole ? Write_whole_file(s, c.name, "new text")
                                             : Write_file_buffered(s, c.name, "new text", no_room);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{"Impossible to open the file " + c.name + " in writing mode." +
                                                             because(ENOSPC, dir / c.name)});
        EXPECT_EQ(read(c.name), c.before);
        EXPECT_FALSE(exists(c.name + ".NEW"));
        s.files.create_allowed = nullptr;
    }

    // Neither a folder nor a FIFO of the name is ever opened and emptied in its place.
    std::filesystem::create_directory(dir / "DIR.SER");
    // Opening a FIFO for writing normally waits for a reader, so a writer that simply opened the
    // name could hang here.
    ASSERT_EQ(::mkfifo((dir / "FIFO.SER").c_str(), 0600), 0);
    for (const char* name : {"DIR.SER", "FIFO.SER"}) {
        messages.shown.clear();
        EXPECT_EQ(Write_whole_file(s, name, "text"), 1) << name;
        EXPECT_EQ(messages.texts().size(), 1u);
        EXPECT_FALSE(exists(std::string(name) + ".NEW"));
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "DIR.SER"));
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "FIFO.SER"));
}

// A data file kept elsewhere through a symbolic link: the link stays, its target takes the text.
TEST_F(FileHelpers, ASymlinkedDataFileIsWrittenThroughToItsTarget)
{
    std::filesystem::create_directory(dir / "elsewhere");
    write("elsewhere/conf", "old settings");
    std::filesystem::permissions(dir / "elsewhere/conf", std::filesystem::perms(0640));
    // A relative target is resolved from the folder holding the link, so this leads to
    // elsewhere/conf in the station directory. The second link points to a file that does not
    // exist yet, which the write has to create.
    std::filesystem::create_symlink("elsewhere/conf", dir / "CONF");
    std::filesystem::create_symlink("elsewhere/missing", dir / "DANGLING");

    ASSERT_EQ(Write_whole_file(s, "CONF", "new settings"), 0);
    ASSERT_EQ(Write_whole_file(s, "DANGLING", "created"), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "CONF"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "DANGLING"));
    EXPECT_EQ(read("elsewhere/conf"), "new settings");
    EXPECT_EQ(read("elsewhere/missing"), "created");
    // The target keeps its own 0640 although its content was replaced; a mode taken from a default
    // would show here.
    EXPECT_EQ(std::filesystem::status(dir / "elsewhere/conf").permissions(), std::filesystem::perms(0640));
    // The new file may be left neither beside the link nor beside its target.
    EXPECT_FALSE(exists("CONF.NEW"));
    EXPECT_FALSE(exists("elsewhere/conf.NEW"));
    EXPECT_TRUE(messages.shown.empty());

    // Through the link the write is as safe as on a plain file: a full disk leaves the target whole.
    s.files.write_allowed = [](const std::filesystem::path&) { return false; };
    EXPECT_EQ(Write_whole_file(s, "CONF", "newer settings"), 1);
    s.files.write_allowed = nullptr;
    EXPECT_EQ(read("elsewhere/conf"), "new settings");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "CONF"));

    // A loop of links takes nothing.
    std::filesystem::create_symlink("LOOP_B", dir / "LOOP_A");
    // The two links point at each other, so following them never reaches a file and the write has
    // to give up with status 1.
    std::filesystem::create_symlink("LOOP_A", dir / "LOOP_B");
    EXPECT_EQ(Write_whole_file(s, "LOOP_A", "x"), 1);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "LOOP_A"));
}

// At the moment a folder is made durable, the rename it records has happened.
TEST_F(FileHelpers, ARenameIsMadeDurableWithItsFolder)
{
    write("CONF", "old");
    write("LOG", "log");
    std::vector<std::string> seen;
    // Each sync records the content of CONF, whether CONF.NEW is still there, and the content of
    // ARCHIVE. A sync done before the rename would record "old,NEW," instead of "new,,". The list
    // compared at the end has two entries, so each operation syncs the folder exactly once.
    s.files.folder_synced = [&](const std::filesystem::path& folder) {
        // Both sides are resolved because the helper may spell the folder's path differently from
        // the fixture.
        EXPECT_EQ(std::filesystem::canonical(folder), std::filesystem::canonical(dir.path()));
        seen.push_back(read("CONF") + "," + (exists("CONF.NEW") ? "NEW" : "") + "," +
                       (exists("ARCHIVE") ? read("ARCHIVE") : ""));
    };
    ASSERT_EQ(Write_whole_file(s, "CONF", "new"), 0);
    Rename_replacing(s, "LOG", "ARCHIVE");
    EXPECT_EQ(seen, (std::vector<std::string>{"new,,", "new,,log"}));
}

// A FIFO, a device or a folder in place of a data file neither blocks nor is taken for one.
TEST_F(FileHelpers, OnlyRegularFilesAreReadAndNothingWaitsToOpen)
{
    ASSERT_EQ(::mkfifo((dir / "FIFO").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "ZERO");
    std::filesystem::create_directory(dir / "DIR");
    write("FILE", "content");
    std::filesystem::create_symlink("FILE", dir / "LINK");
    alarm(30);  // a blocking open would otherwise hang the test for good
    // All three give the same EINVAL message, so the kind of file is judged before its content.
    // /dev/zero would otherwise supply bytes without end and look like a very long file.
    for (const char* name : {"FIFO", "ZERO", "DIR"}) {
        SCOPED_TRACE(name);
        messages.shown.clear();
        std::string text;
        int32_t count = 0;
        EXPECT_EQ(Read_whole_file(s, name, text, count), 1);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{"Error when reading the file " + std::string(name) + "." +
                                                             because(EINVAL, dir / name)});
        EXPECT_FALSE(Append_text(s, name, "x"));
        size_t written = 0;
        EXPECT_FALSE(write_in_place(s, name, {{0, "x"}}, written).ok());
    }
    messages.shown.clear();
    std::string text;
    int32_t count = 0;
    // A link is judged by what it leads to: one to a regular file reads normally, while the ZERO
    // link above is refused.
    EXPECT_EQ(Read_whole_file(s, "LINK", text, count), 0);
    EXPECT_EQ(text, "content");
    // Cancels the pending alarm, which would otherwise kill whichever test is running when the 30
    // seconds are over.
    alarm(0);
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "FIFO"));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FileHelpers, TheReadHookFailsAReadAsTheDiskWould)
{
    write("FILE", "content");
    s.files.read_allowed = [](const std::filesystem::path&) { return false; };
    std::string text;
    int32_t count = 0;
    EXPECT_EQ(Read_whole_file(s, "FILE", text, count), 1);
    EXPECT_EQ(text, "");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Error when reading the file FILE." + because(EIO, dir / "FILE")});
    // The hook is still set here, yet the fixture's own read() returns the content, so it can be
    // used to check a file while the helpers are made to fail.
    EXPECT_EQ(read("FILE"), "content");
}

TEST_F(FileHelpers, AFailedAppendKeepsTheWholeLinesThatReachedTheFile)
{
    write("OUT", "head\r\n");
    std::string lines;
    // Lines of 68 to 71 bytes, 140890 in all, so the text needs more than one block of 65536 and
    // the refused second block falls in the middle of it.
    for (int i = 0; i < 2000; ++i) lines += "line " + std::to_string(i) + std::string(60, '.') + "\r\n";
    int blocks = 0;
    s.files.write_allowed = [&](const std::filesystem::path&) { return ++blocks < 2; };
    EXPECT_FALSE(Append_text(s, "OUT", lines));
    const std::string kept = read("OUT");
    const size_t last_end = lines.substr(0, 65536).rfind('\n');
    EXPECT_EQ(kept, "head\r\n" + lines.substr(0, last_end + 1));
}

}  // namespace
}  // namespace kavolin::test
