/*
 * Exercises changing, deleting, compressing and archiving on real files in a temporary directory,
 * comparing the bytes on disk, the table in `s.log` and the messages shown. Tests usually start
 * with `load`, which writes a log and reads it into the station, so that file and table agree
 * before the step under test. Three 1-based numbers must be kept apart: a line of the displayed
 * page, an entry of `Present_list`, and the record number that entry holds, which gives the place
 * in the file. Failures come from the `write_allowed` hook, from changing the file behind the
 * loaded table, or from killing a forked child.
 */
#include "logbook/log_maintenance.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "log_fixture.h"
#include "logbook/log_view.h"

namespace kavolin::test {
namespace {

using LogMaintenance = LogFixture;

// `Rewrite_record` takes the whole line as it stands in the file, so the line end that
// `Make_record` leaves off is added here.
std::string line_of(const std::string& r) { return r + "\r\n"; }

TEST(CaretLine, TheCaretFindsItsPageLineByRunningLengths)
{
    const std::string page = "ab\r\ncde\r\n\r\nf\r\n";
    struct Case {
        int32_t caret, line;
    } cases[] = {{0, 0}, {3, 0}, {4, 1}, {8, 1}, {9, 2}, {11, 3}, {13, 3}, {14, -1}};
    for (const Case& c : cases) EXPECT_EQ(Caret_line(page, c.caret), c.line) << c.caret;
}

TEST_F(LogMaintenance, OnlyARecordLineSelectsAContact)
{
    load(numbered(25));
    Move_page(s.log, LogMove::Previous_page);  // entries 6..15
    EXPECT_EQ(Record_under_line(s.log, 1), 6);
    EXPECT_EQ(Record_under_line(s.log, 10), 15);
    // Contact lines count from 1 to 10 on a full page; a line outside that range gives record 0,
    // which is no record.
    for (int32_t line : {0, 11, -1}) EXPECT_EQ(Record_under_line(s.log, line), 0);
    load({});
    EXPECT_EQ(Record_under_line(s.log, 1), 0);
    EXPECT_EQ(Delete_QSO(s, 1), -1);
}

TEST_F(LogMaintenance, AModificationReachesFileAndTableOnlyWhenSaved)
{
    load(numbered(3));
    const int32_t r = Record_under_line(s.log, 2);
    // The fields are copied into `Current_QSO`, so the edits below leave the table alone until
    // `Save_modification` is called with the record number.
    Fill_current_QSO(s, r);
    EXPECT_EQ(s.log.Current_QSO[CALL], "C2");
    EXPECT_EQ(s.log.Current_QSO[NAME], "Hans");
    s.log.Current_QSO[NAME] = "Fritz";
    s.log.Current_QSO[CALL] = "c2";  // a call is stored in upper case
    ASSERT_TRUE(Save_modification(s, r));
    const std::string changed = record("C2", "14/02/02 11:30:04", "Fritz");
    EXPECT_EQ(s.log.record(r), changed);
    // The neighbours must be byte for byte the same: a record is rewritten in place, and its line
    // keeps its length.
    EXPECT_EQ(read(kOwnLogName), log_bytes({record("C1"), changed, record("C3")}));
    EXPECT_TRUE(read_only(kOwnLogName));
    EXPECT_NE(Show_page(s.log).find(changed), std::string::npos);
}

TEST_F(LogMaintenance, AFailedRewriteIsReportedAndLeavesFileAndTableAsTheyWere)
{
    load(numbered(3));
    const std::string before = read(kOwnLogName);
    // The hook refuses each write, which stands in for a disk error while the file itself stays
    // intact.
    s.files.write_allowed = [](const std::filesystem::path&) { return false; };
    Fill_current_QSO(s, 2);
    s.log.Current_QSO[NAME] = "Fritz";
    EXPECT_FALSE(Save_modification(s, 2));
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(read(kOwnLogName), before);
    // The table must still hold the old name; had it been changed before the write failed, the
    // page would show a contact the file does not have.
    EXPECT_EQ(s.log.record(2), record("C2"));
    EXPECT_TRUE(read_only(kOwnLogName));

    // A record the file no longer holds (shortened behind our back) is refused, not appended.
    s.files.write_allowed = nullptr;
    // One record makes a file of 5 + 239 = 244 bytes, while record 3 would start at 5 + 2 * 239 =
    // 483, beyond its end.
    write(kOwnLogName, log_bytes({record("C1")}));
    EXPECT_FALSE(Rewrite_record(s, 3, line_of(record("C3"))));
    EXPECT_EQ(read(kOwnLogName), log_bytes({record("C1")}));
    EXPECT_EQ(Delete_QSO(s, 3), -1);
    EXPECT_EQ(s.log.Present_count(), 3);
}

// One deletion: the log's size, the page and line chosen, and the calls expected on the page
// afterwards. `caret_after` is what `Delete_QSO` returns, the line where the caret goes, or 0 when
// no contact is left.
struct DeleteCase {
    const char* what;
    int records;
    int move_back;  // previous-page moves before the deletion
    int32_t line;
    std::vector<std::string> page_after;
    int32_t caret_after;
};

TEST_F(LogMaintenance, DeletingAContactKeepsThePageFullWhereItCan)
{
    auto range = [](int a, int b) {
        std::vector<std::string> v;
        for (int i = a; i <= b; ++i) v.push_back("C" + std::to_string(i));
        return v;
    };
    // Deleting C8 from 6..15 leaves nine lines, and C16 moves up from the next page to fill the
    // tenth.
    std::vector<std::string> full_page_followed = range(6, 15);  // one page back from 16..25
    full_page_followed.erase(full_page_followed.begin() + 2);    // C8 goes
    full_page_followed.push_back("C16");
    // Nothing follows the last page, so the free line is filled from above: the page 2..11 loses
    // C5 and takes in C1.
    std::vector<std::string> end_of_eleven = range(1, 11);
    end_of_eleven.erase(end_of_eleven.begin() + 4);  // C5, line 4 of the page 2..11
    const DeleteCase cases[] = {
        {"third line of a full page with contacts after it", 25, 1, 3, full_page_followed, 3},
        {"a line of the last page of eleven", 11, 0, 4, end_of_eleven, 4},
        {"the only contact", 1, 0, 1, {}, 0},
        {"the last line of a short page", 3, 0, 3, {"C1", "C2"}, 2},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.what);
        load(numbered(c.records));
        for (int i = 0; i < c.move_back; ++i) Move_page(s.log, LogMove::Previous_page);
        // Kept for the 25 record case: entry 16 becomes entry 15 when C8 goes, so the page still
        // ends at the same entry number.
        const int32_t last_before = s.log.Last_displayed;
        // The record number is taken before the deletion, because afterwards the same line shows
        // another contact.
        const int32_t r = Record_under_line(s.log, c.line);
        EXPECT_EQ(Delete_QSO(s, c.line), c.caret_after);
        std::vector<std::string> page;
        // The page is the last `Page_lines` entries up to `Last_displayed`. Entries count from 1,
        // hence the `q - 1`; with an empty page the loop does not run.
        for (int32_t q = s.log.Last_displayed - s.log.Page_lines + 1; q <= s.log.Last_displayed; ++q)
            page.push_back(Split_record(s.log.record(s.log.Present_list[q - 1]))[CALL]);
        EXPECT_EQ(page, c.page_after);
        EXPECT_EQ(s.log.Present_count(), c.records - 1);
        EXPECT_EQ(s.log.Page_lines, std::min(c.records - 1, 10));
        if (c.records == 25) {
            EXPECT_EQ(s.log.Last_displayed, last_before);
        }
        // A deleted record leaves the present list but keeps its place in the table, so the other
        // record numbers stay valid until a compression.
        EXPECT_EQ(s.log.record(r)[0], Deleted_mark);
        const std::string file = read(kOwnLogName);
        EXPECT_EQ(file.size(), 5u + 239u * c.records);
        // The first ten characters of the record are overwritten with the mark, and the eleventh,
        // inside the time, is still the original one.
        EXPECT_EQ(file.substr(Record_offset(r), 11), std::string(10, '\x01') + record("x")[10]);
        EXPECT_TRUE(read_only(kOwnLogName));
    }
}

TEST_F(LogMaintenance, DeletingAllTouchesOnlyThePresentListAfterOK)
{
    std::vector<std::string> log = {record("A", "14/02/02 10:00:00"), record("B", "15/02/02 10:00:00"),
                                    record("C", "14/02/02 12:00:00")};
    load(log);
    // The date keeps records 1 and 3, A and C; B must survive although the whole present list is
    // deleted.
    Date_filter(s.log, DateTest::Egal, "14", "02", "02");
    messages.confirm_answer = false;
    s.Langue = kFrench;
    EXPECT_FALSE(Delete_all(s));
    EXPECT_EQ(messages.shown.back().text, "Suppression de tous les enregistrements présents?");
    EXPECT_EQ(read(kOwnLogName), log_bytes(log));

    messages.confirm_answer = true;
    ASSERT_TRUE(Delete_all(s));
    EXPECT_EQ(s.log.Present_count(), 0);
    EXPECT_EQ(s.log.Last_displayed, 0);
    std::string marked = log_bytes(log);
    // Here one marked byte per record is expected, where `Delete_QSO` marks ten. The first
    // character is enough for a record to count as deleted, as the reload below shows.
    marked[static_cast<size_t>(Record_offset(1))] = '\x01';
    marked[static_cast<size_t>(Record_offset(3))] = '\x01';
    EXPECT_EQ(read(kOwnLogName), marked);
    ASSERT_TRUE(Tout(s));
    EXPECT_EQ(present_calls(), std::vector<std::string>{"B"});

    // With an empty present list the single message is the refusal, so the question is not asked.
    messages.shown.clear();
    Call_filter(s.log, "none");
    EXPECT_FALSE(Delete_all(s));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Rien à supprimer"});
}

// Refused because another program compressed the log: the list becomes what the file holds.
TEST_F(LogMaintenance, DeletingAllOnALogRewrittenElsewhereTakesInTheFile)
{
    load(numbered(3));
    Clear_read_only(s, kOwnLogName);
    write(kOwnLogName, log_bytes({record("C2"), record("C3")}));
    const std::string on_disk = read(kOwnLogName);
    // The answer is yes, so the refusal below comes from the file differing from the table and not
    // from the operator.
    messages.confirm_answer = true;
    EXPECT_FALSE(Delete_all(s));
    EXPECT_EQ(read(kOwnLogName), on_disk);
    EXPECT_EQ(present_calls(), (std::vector<std::string>{"C2", "C3"}));
}

TEST_F(LogMaintenance, CompressionDropsDeletedRecordsAndRenumbers)
{
    load(numbered(5));
    for (int32_t line : {1, 2, 3}) Delete_QSO(s, line == 1 ? 1 : 2);  // C1, C3, C4 go
    Call_filter(s.log, "C5");  // compression ignores the filter
    ASSERT_TRUE(Compress_log(s));
    EXPECT_EQ(read(kOwnLogName), log_bytes({record("C2"), record("C5")}));
    EXPECT_EQ(read(kOwnLogName).size(), 5u + 2 * 239u);
    EXPECT_TRUE(read_only(kOwnLogName));
    // C2 and C5 were records 2 and 5 and are now 1 and 2. Both are present, so the call filter no
    // longer applies either.
    EXPECT_EQ(s.log.Present_list, (std::vector<int32_t>{1, 2}));
    EXPECT_FALSE(exists(std::string(kOwnLogName) + ".NEW"));
}

TEST_F(LogMaintenance, AFailedCompressionLeavesTheLogAndTheModelWhole)
{
    std::vector<std::string> records = numbered(10000);  // several chunks of writing
    load(records);
    Delete_QSO(s, 1);
    const std::string before = read(kOwnLogName);
    int blocks = 0;
    // Nineteen blocks are accepted and the twentieth is refused, so the failure comes when part of
    // the new log is already written.
    s.files.write_allowed = [&](const std::filesystem::path&) { return ++blocks < 20; };
    EXPECT_FALSE(Compress_log(s));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Problem to write file" + because(ENOSPC, dir / kOwnLogName)});
    EXPECT_EQ(read(kOwnLogName), before);
    EXPECT_TRUE(read_only(kOwnLogName));
    // The deleted record is still counted, since the table may be renumbered only once the new
    // file has taken the log's place.
    EXPECT_EQ(s.log.Record_count(), 10000);
    EXPECT_FALSE(exists(std::string(kOwnLogName) + ".NEW"));

    s.files.write_allowed = nullptr;  // a repeated compression writes them all
    ASSERT_TRUE(Compress_log(s));
    EXPECT_EQ(s.log.Record_count(), 9999);
}

TEST_F(LogMaintenance, ACompressionKilledHalfWayLosesNoRecord)
{
    load(numbered(10000));
    Delete_QSO(s, 10);
    const std::string before = read(kOwnLogName);
    // The child works on its own copy of the station, so its hook and table changes do not reach
    // the parent; the two share just the files.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int blocks = 0;
        s.files.write_allowed = [&](const std::filesystem::path&) {
            if (++blocks == 20) raise(SIGKILL);  // about 1.2 MB into the new log
            return true;
        };
        Compress_log(s);
        // `_exit` ends the child without running destructors or the remaining tests. Getting here
        // means the kill did not happen, and the `WIFSIGNALED` check then stops the test.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The new log is written beside the old one under the `.NEW` name, so a kill during the
    // writing cannot touch the log itself.
    EXPECT_EQ(read(kOwnLogName), before);
    EXPECT_GT(read(std::string(kOwnLogName) + ".NEW").size(), 1000000u);  // it was writing

    ASSERT_TRUE(Check_log_file(s));
    EXPECT_FALSE(exists(std::string(kOwnLogName) + ".NEW"));  // the next start removes the leftover
    EXPECT_EQ(s.log.Record_count(), 10000);
    // The deletion of record 10 was on disk before the fork, so the reload counts 10000 records
    // with 9999 present.
    EXPECT_EQ(s.log.Present_count(), 9999);
    ASSERT_TRUE(Compress_log(s));
    EXPECT_EQ(s.log.Record_count(), 9999);
}

TEST_F(LogMaintenance, ArchivingWritesThePresentRecordsAndKeepsAnArchiveTheyDoNotCover)
{
    load(numbered(4));
    Delete_QSO(s, 2);
    write(kOwnArchiveName, "old archive");
    // The old archive is read-only, as archives are left, and this must not stop it from being
    // moved to `.1`.
    Set_read_only(s, kOwnArchiveName);
    const std::string log_before = read(kOwnLogName);
    ASSERT_TRUE(Archive_log(s));
    EXPECT_EQ(read(kOwnArchiveName), log_bytes({record("C1"), record("C3"), record("C4")}));
    EXPECT_EQ(read(std::string(kOwnArchiveName) + ".1"), "old archive");
    EXPECT_TRUE(read_only(kOwnArchiveName));
    EXPECT_EQ(read(kOwnLogName), log_before);
    // Archiving leaves the deleted C2 out of the archive but does not compress the log, which
    // keeps its four records.
    EXPECT_EQ(s.log.Record_count(), 4);

    s.files.write_allowed = [](const std::filesystem::path&) { return false; };
    const std::string archive = read(kOwnArchiveName);
    EXPECT_FALSE(Archive_log(s));
    EXPECT_EQ(read(kOwnArchiveName), archive);
}

// A log the check set aside becomes the archive; the next archiving must not swallow it, nor an
// archive holding records since deleted from the log. One the present records cover is replaced.
TEST_F(LogMaintenance, ArchivingNeverReplacesAnArchiveThatHoldsOtherRecords)
{
    const std::string set_aside = log_bytes(numbered(5000)) + "a line that is no record\r\n";
    write(kOwnLogName, set_aside);
    // The line that is no record makes the check move the whole file to the archive name and go on
    // with a new log, so it still returns true.
    ASSERT_TRUE(Check_log_file(s));
    ASSERT_EQ(read(kOwnArchiveName), set_aside);
    s.log.Current_QSO = {"15/02/02 10:00:00", "N0NEW", "", "", "RTTY", "", "", "Y", ""};
    ASSERT_TRUE(Append_QSO(s));
    // The comma expression changes the call first and then yields `s`, so the second contact
    // differs from the first in its call alone.
    ASSERT_TRUE(Append_QSO((s.log.Current_QSO[CALL] = "N1NEW", s)));
    const std::string kept = std::string(kOwnArchiveName) + ".1";
    messages.shown.clear();
    ASSERT_TRUE(Archive_log(s));
    EXPECT_EQ(read(kept), set_aside);
    EXPECT_TRUE(read_only(kept));
    EXPECT_EQ(read(kOwnArchiveName), read(kOwnLogName));
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"The previous archive LOG_RTTY.AR is kept as LOG_RTTY.AR.1."});

    // The same records again: nothing to keep.
    messages.shown.clear();
    ASSERT_TRUE(Archive_log(s));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(exists(kOwnArchiveName + std::string(".2")));

    // A record deleted since: the archive that holds it is kept too.
    const std::string archive = read(kOwnArchiveName);
    // N0NEW is now in the archive but no longer among the present records, so replacing the
    // archive would lose it. As `.1` is taken, the next number is used.
    ASSERT_EQ(Delete_QSO(s, 1), 1);
    ASSERT_TRUE(Archive_log(s));
    EXPECT_EQ(read(kOwnArchiveName + std::string(".2")), archive);
    EXPECT_EQ(read(kept), set_aside);
    // 0 stands for the archive without a number, followed by the kept ones.
    EXPECT_EQ(Archive_numbers(s), (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(LogMaintenance, ATableThatIsNotTheWholeFileNeverOverwritesIt)
{
    const std::string changed =
        "The file LOG_RTTY.LO does not match the log book shown, so it is left as it is. Display all the records "
        "again first.";
    // Three ways for the table to differ from the file: a reload that stopped at a bad line, a
    // file changed without a reload, and a directory standing where the log should be.
    enum Stale { BrokenLine, Compressed, Unreadable };
    const struct Case {
        const char* what;
        Stale stale;
    } cases[] = {
        {"a reload that met a broken line", BrokenLine},
        {"a log another program compressed", Compressed},
        {"a log that cannot be read, kept by the check", Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir / kOwnLogName);
        load(numbered(3));
        write(kOwnArchiveName, "old archive");
        switch (c.stale) {
        case BrokenLine:
            Clear_read_only(s, kOwnLogName);
            write(kOwnLogName, log_bytes({record("C1"), record("C2"), "broken"}));
            EXPECT_FALSE(Tout(s));
            break;
        case Compressed:
            Clear_read_only(s, kOwnLogName);
            write(kOwnLogName, log_bytes({record("C2"), record("C3"), record("C4"), record("C5")}));
            break;
        case Unreadable:
            std::filesystem::remove(dir / kOwnLogName);
            std::filesystem::create_directory(dir / kOwnLogName);
            EXPECT_FALSE(Check_log_file(s));
            break;
        }
        const bool readable = std::filesystem::is_regular_file(dir / kOwnLogName);
        const std::string before = readable ? read(kOwnLogName) : "";
        messages.shown.clear();
        EXPECT_FALSE(Compress_log(s));
        if (s.log.Page_lines > 0) {
            EXPECT_FALSE(Rewrite_record(s, 1, line_of(record("X"))));
            EXPECT_EQ(Delete_QSO(s, 1), -1);
            EXPECT_FALSE(Delete_all(s));
        }
        // A log that cannot be read is not known to differ: its reason is told instead.
        EXPECT_EQ(messages.texts().front(),
                  readable ? changed : "Input/output error on the file LOG_RTTY.LO." + because(EINVAL, dir / kOwnLogName));
        if (readable) {
            EXPECT_EQ(read(kOwnLogName), before);
        }
        // The archive copies the log as it stands, so a compressed one is read again first; the
        // archive it replaces holds other lines, and is kept.
        EXPECT_EQ(Archive_log(s), c.stale == Compressed);
        EXPECT_EQ(read(kOwnArchiveName), c.stale == Compressed ? before : "old archive");
        if (c.stale == Compressed) {
            EXPECT_EQ(read(std::string(kOwnArchiveName) + ".1"), "old archive");
            // Removed so that the next round does not start with an archive kept by this one.
            std::filesystem::remove(dir / (std::string(kOwnArchiveName) + ".1"));
        }
        if (readable) {
            EXPECT_EQ(read(kOwnLogName), before);
        }
    }
}

TEST_F(LogMaintenance, ALogThatCannotBeReplacedIsReportedAsNotCreated)
{
    load(numbered(2));
    std::filesystem::create_directory(dir / (std::string(kOwnLogName) + ".NEW"));
    // The entry inside matters: an empty directory could be removed like a leftover file, but one
    // with contents cannot, so the new log cannot be opened under that name.
    std::filesystem::create_directory(dir / (std::string(kOwnLogName) + ".NEW") / "x");
    EXPECT_FALSE(Compress_log(s));
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Impossible to open the file LOG_RTTY.LO in writing mode." +
                                                              because(EEXIST, dir / kOwnLogName),
                                                          "Problem to create"}));
    EXPECT_EQ(read(kOwnLogName), log_bytes(numbered(2)));
}

// A log kept elsewhere through a symbolic link is compressed where it lies; the link stays.
TEST_F(LogMaintenance, ASymlinkedLogIsCompressedInItsTargetsFolder)
{
    std::filesystem::create_directory(dir / "radio");
    write("radio/station.log", log_bytes(numbered(3)));
    // The target is relative to the folder of the link, so it resolves whatever the current
    // directory of the test is.
    std::filesystem::create_symlink("radio/station.log", dir / kOwnLogName);
    ASSERT_TRUE(Check_log_file(s));
    ASSERT_EQ(Delete_QSO(s, 2), 2);
    ASSERT_TRUE(Compress_log(s));
    // Renaming the new log onto the link's own name would replace the link with a plain file and
    // leave the old log in `radio`.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / kOwnLogName));
    EXPECT_EQ(read("radio/station.log"), log_bytes({record("C1"), record("C3")}));
    EXPECT_TRUE(read_only("radio/station.log"));
    EXPECT_FALSE(exists("radio/station.log.NEW"));
    EXPECT_FALSE(exists(std::string(kOwnLogName) + ".NEW"));
    EXPECT_EQ(s.log.Record_count(), 2);
}

}  // namespace
}  // namespace kavolin::test
