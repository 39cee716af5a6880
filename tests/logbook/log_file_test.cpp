/*
 * Checks the fixed-width log file and its model in memory: loading, appending, the start-up check
 * and the switch between two logs. A test puts raw bytes on disk through the fixture, calls the
 * code on the station s, then compares the file, its read-only mark, the messages and the model. A
 * log is a five-byte header followed by records of 237 characters, each closed by CR LF, so a
 * record's number gives its place in the file, and many rules tested here protect that. Hooks in
 * s.files refuse reads, writes or creation to stage failures.
 */
#include "logbook/log_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "log_fixture.h"
#include "logbook/log_view.h"
#include "logbook/file_helpers.h"

namespace kavolin::test {
namespace {

using LogFile = LogFixture;

// The text has no final dot on purpose: a bad header is reported with it as it stands, a bad
// record line with a dot added. The tests use this to tell which of the two was found.
const std::string kAltered =
    "The file LOG_RTTY.LO is altered, so reinitialization of this file and file storage (.ARC) of the old one";
const std::string kNoMoreRoom = "No more room on the \"log\" file to write a new QSO.";

TEST(LogRecord, FieldsAreCutPaddedAndJoinedAtTheirColumns)
{
    QsoFields f = {"14/02/02 11:30:04", "N0CALL", "Hans", "14085", "RTTY", "599", "579", "Y", "Berlin"};
    f[NAME] = "A name longer than eighteen";
    std::string r = Make_record(f);
    ASSERT_EQ(r.size(), 237u);
    // The columns count from 1, hence the - 1. The eight bars leave fields of 17, 15, 18, 12, 10,
    // 7, 7 and 3 characters and a note of 140, in all 229 + 8 = 237.
    for (int column : {18, 34, 53, 66, 77, 85, 93, 97}) EXPECT_EQ(r[static_cast<size_t>(column - 1)], '|') << column;
    EXPECT_EQ(r.substr(0, 34), "14/02/02 11:30:04|N0CALL         |");
    // The name column holds 18 characters, so " eighteen" is cut off and the bar stays at column
    // 53.
    EXPECT_EQ(r.substr(34, 19), "A name longer than|");
    EXPECT_EQ(r.substr(97), "Berlin" + std::string(134, ' '));

    // Splitting removes the padding but cannot bring back what was cut, so the expected name is
    // the shortened one.
    QsoFields back = Split_record(r);
    f[NAME] = "A name longer than";
    EXPECT_EQ(back, f);
    EXPECT_EQ(Pad_field(3, "abc"), "abc");
    EXPECT_EQ(Trim_right("  a b  "), "  a b");
    // Record numbers start at 1, behind the five header bytes. Each record takes 237 + 2 = 239
    // bytes with its CR LF, so record 3 starts at 5 + 478 = 483.
    EXPECT_EQ(Record_offset(1), 5);
    EXPECT_EQ(Record_offset(3), 5 + 2 * 239);
}

TEST_F(LogFile, LoadingKeepsDeletedRecordsOutOfThePresentList)
{
    std::string deleted = record("DEL");
    // The mark in the first character is enough to make a record deleted. The line keeps its
    // length and its number.
    deleted[0] = Deleted_mark;
    load({record("A"), deleted, record("B")});
    EXPECT_EQ(s.log.Record_count(), 3);
    // Present_list holds record numbers, not positions: B stays record 3 although it is the second
    // one shown. Last_displayed is a position in this list, hence 2.
    EXPECT_EQ(s.log.Present_list, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(s.log.Last_displayed, 2);
    EXPECT_EQ(s.log.Page_lines, 2);
    EXPECT_TRUE(read_only(kOwnLogName));

    load({});
    EXPECT_EQ(s.log.Record_count(), 0);
    EXPECT_EQ(s.log.Page_lines, 0);
}

TEST_F(LogFile, ARecordLineOfAnotherLengthEmptiesTheModel)
{
    // One character too few and one too many. The valid record in front does not count: one bad
    // line empties the whole model.
    for (size_t length : {236u, 238u}) {
        // Fills the model first, so that the zeros below show it was emptied and not merely left
        // empty.
        load({record("A")});
        write(kOwnLogName, log_bytes({record("A"), std::string(length, 'x')}));
        EXPECT_FALSE(Load_log(s)) << length;
        EXPECT_EQ(s.log.Record_count(), 0);
        EXPECT_EQ(s.log.Present_count(), 0);
        EXPECT_EQ(s.log.Last_displayed, 0);
    }
    // A log that cannot be read is reported, not thrown: no caller can forget to catch it.
    messages.shown.clear();
    // The comma expression sets the name first and then yields s, so the load already sees the
    // missing file.
    EXPECT_FALSE(Load_log((s.log.Log_name = "MISSING.LO", s)));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Input/output error on the file MISSING.LO." +
                                                         because(ENOENT, dir / "MISSING.LO")});
}

TEST_F(LogFile, AppendAddsTheRecordToFileAndModelAtTheEndOfAFilteredList)
{
    load({record("A"), record("B"), record("C")});
    s.log.Present_list = {2};  // as a filter would leave it
    s.log.Current_QSO = {"15/02/02 10:00:00", "N0NEW", "", "", "RTTY", "", "", "Y", ""};
    ASSERT_TRUE(Append_QSO(s));
    EXPECT_EQ(read(kOwnLogName), log_bytes({record("A"), record("B"), record("C"), Make_record(s.log.Current_QSO)}));
    EXPECT_TRUE(read_only(kOwnLogName));
    // The new record is number 4 and joins the list without being tested against the filter.
    // Last_displayed becomes 2, its position there, not its number.
    EXPECT_EQ(s.log.Present_list, (std::vector<int32_t>{2, 4}));
    EXPECT_EQ(s.log.Last_displayed, 2);
    EXPECT_EQ(s.log.Page_lines, 2);
}

TEST_F(LogFile, AWordPickedAcrossALineEndKeepsTheRecordOnOneLine)
{
    load({record("A")});
    // Each CR or LF inside a field becomes one blank, so CR LF in the name gives two. Left in,
    // they would split the record into lines of the wrong length and the next load would refuse
    // the whole log.
    s.log.Current_QSO = {"15/02/02 10:00:00", "N0NEW", "Han\r\ns", "", "RTTY", "", "", "Y", "line\rend\n"};
    ASSERT_TRUE(Append_QSO(s));
    ASSERT_TRUE(Load_log(s));
    ASSERT_EQ(s.log.Record_count(), 2);
    EXPECT_EQ(Split_record(s.log.record(2))[NAME], "Han  s");
    EXPECT_EQ(Split_record(s.log.record(2))[QTH_NOTE], "line end");
}

TEST_F(LogFile, ASaveAfterTheSiblingAppendedReloadsSoThatNumbersStayTrue)
{
    load({record("A"), record("B")});
    Clear_read_only(s, kOwnLogName);
    // Another program adds record 3 behind the back of the model, which still counts two records.
    std::ofstream(dir / kOwnLogName, std::ios::binary | std::ios::app) << record("ZEP") << "\r\n";
    s.log.Current_QSO = {"15/02/02 10:00:00", "N0NEW", "", "", "RTTY", "", "", "Y", ""};
    ASSERT_TRUE(Append_QSO(s));
    // The append notices the longer file and reloads before it adds. Otherwise the model would
    // call N0NEW number 3 while the file has ZEP at that offset, and later work by number would
    // hit the wrong record.
    EXPECT_EQ(present_calls(), (std::vector<std::string>{"A", "B", "ZEP", "N0NEW"}));
    EXPECT_EQ(s.log.Last_displayed, 4);
    EXPECT_TRUE(Log_matches_table(s));
}

TEST_F(LogFile, AFailedAppendChangesNeitherFileNorModel)
{
    load({record("A")});
    const std::string before = read(kOwnLogName);
    s.files.write_allowed = [](const std::filesystem::path&) { return false; };
    s.Langue = kFrench;
    EXPECT_FALSE(Append_QSO(s));
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Problème d'écriture du fichier" + because(ENOSPC, dir / kOwnLogName)});
    EXPECT_EQ(read(kOwnLogName), before);
    // The read-only mark must be back after a failure too, not just after a successful write.
    EXPECT_TRUE(read_only(kOwnLogName));
    EXPECT_EQ(s.log.Record_count(), 1);
}

// Many records at once (an import) go in whole or not at all: a failure on the way, like a
// program killed on the way, leaves the log as it was.
TEST_F(LogFile, ManyRecordsAreAppendedAllOrNone)
{
    load({record("A"), record("B")});
    // The filter is there to show that a failed append leaves the present list alone as well as
    // the file.
    Call_filter(s.log, "B");
    const std::string before = read(kOwnLogName);
    int blocks = 0;
    // The first block passes and the second is refused. 6000 records make 1,434,000 bytes, so the
    // failure comes in the middle of the work.
    s.files.write_allowed = [&](const std::filesystem::path&) { return ++blocks < 2; };
    std::vector<std::string> many(6000, record("N"));  // more than one block of the new file
    EXPECT_FALSE(Append_records(s, many));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Problem to write file" + because(ENOSPC, dir / kOwnLogName)});
    EXPECT_EQ(read(kOwnLogName), before);
    EXPECT_EQ(s.log.Record_count(), 2);
    EXPECT_EQ(present_calls(), std::vector<std::string>{"B"});

    s.files.write_allowed = nullptr;
    std::string deleted = record("GONE");
    deleted[0] = Deleted_mark;
    // A deleted record may be among those appended: it goes into the file and takes number 4, but
    // stays out of the present list.
    ASSERT_TRUE(Append_records(s, {record("C"), deleted, record("D")}));
    EXPECT_EQ(read(kOwnLogName), log_bytes({record("A"), record("B"), record("C"), deleted, record("D")}));
    EXPECT_TRUE(read_only(kOwnLogName));
    EXPECT_EQ(present_calls(), (std::vector<std::string>{"B", "C", "D"})) << "at the end of the filtered list";
    EXPECT_EQ(s.log.Last_displayed, 3);
    // A record of the wrong length is an error of the caller and throws, unlike a disk failure or
    // a full table, which return false with a message.
    EXPECT_THROW(Append_records(s, {"short"}), std::invalid_argument);
}

// A record whose writing was cut off (a program killed, the power lost) ends the log without its
// line end. It was never reported as recorded; the check takes it off and keeps the log.
TEST_F(LogFile, TheCheckTakesOffARecordWhoseWritingWasCutOff)
{
    const std::string whole = log_bytes({record("A"), record("B")});
    // From one byte up to one short of a record. All 237 characters without a line end would be a
    // whole record, which the check keeps and closes with CR LF.
    for (const size_t cut : {1u, 100u, 236u}) {
        SCOPED_TRACE(cut);
        messages.shown.clear();
        Clear_read_only(s, kOwnLogName);
        write(kOwnLogName, whole + record("C").substr(0, cut));
        // The check succeeds, and no archive is made, because nothing that was recorded gets lost.
        EXPECT_TRUE(Check_log_file(s));
        EXPECT_EQ(messages.texts(),
                  std::vector<std::string>{"The file LOG_RTTY.LO ends with a record whose writing was interrupted (" +
                                           std::to_string(cut) + " bytes), so that piece is removed; every whole "
                                                                 "record is kept."});
        EXPECT_EQ(read(kOwnLogName), whole);
        EXPECT_TRUE(read_only(kOwnLogName));
        EXPECT_FALSE(exists(kOwnArchiveName));
        EXPECT_EQ(present_calls(), (std::vector<std::string>{"A", "B"}));
    }
    // A short line with a line end, or before another record, is no cut-off write: altered.
    for (const std::string& tail : {record("C").substr(0, 100) + "\r\n", record("C").substr(0, 100) + "\r\n" + record("D")}) {
        messages.shown.clear();
        std::filesystem::remove(dir / kOwnArchiveName);
        Clear_read_only(s, kOwnLogName);
        write(kOwnLogName, whole + tail);
        EXPECT_TRUE(Check_log_file(s));
        EXPECT_EQ(read(kOwnArchiveName), whole + tail);
        EXPECT_EQ(read(kOwnLogName), kLogHeader);
    }
}

TEST_F(LogFile, TheTableTakesNinetyNineThousandNineHundredNinetyNineRecordsAtLoadAndOneMoreBySaving)
{
    const std::string r = record("A");
    std::vector<std::string> records(kLogCapacity - 1, r);
    load(records);
    EXPECT_EQ(s.log.Record_count(), kLogCapacity - 1);
    // One place is left for two records, so neither is written; the single append below still
    // finds that place free.
    EXPECT_FALSE(Append_records(s, {record("B"), record("C")})) << "all of them or none";
    EXPECT_EQ(messages.texts(), std::vector<std::string>{kNoMoreRoom});
    messages.shown.clear();
    ASSERT_TRUE(Append_QSO(s));
    EXPECT_EQ(s.log.Record_count(), kLogCapacity);
    EXPECT_FALSE(Append_QSO(s));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{kNoMoreRoom});
    EXPECT_EQ(read(kOwnLogName).size(), 5u + 239u * kLogCapacity);

    // The full file is archived at the next start-up.
    messages.shown.clear();
    const std::string full = read(kOwnLogName);
    // A load takes at most kLogCapacity - 1 records, so a file filled to the last place is refused
    // here. It first gives the message about room and is then set aside like an altered log.
    EXPECT_TRUE(Check_log_file(s));
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{kNoMoreRoom, kAltered + "."}));
    EXPECT_EQ(read(kOwnArchiveName), full);
    EXPECT_EQ(read(kOwnLogName), kLogHeader);
    EXPECT_EQ(s.log.Record_count(), 0);
}

// One start-up situation and what the check must make of it. With present false no file is written
// and content is not used. When archived is false and reinitialised is true, the old content was
// too short to be worth keeping or was not there.
struct CheckCase {
    const char* what;
    bool present;
    std::string content;
    std::vector<std::string> messages;
    bool archived;       // the old content became the archive
    bool reinitialised;  // the log is now the header alone
};

TEST_F(LogFile, TheStartUpCheckHandlesEveryOutcome)
{
    const std::string good = log_bytes({record("A"), record("B")});
    // Four bytes cannot hold the header, so that file is called incomplete and replaced without an
    // archive. From five bytes on, a wrong header or record line means altered, and the old bytes
    // become the archive. The header is compared with its case: Log is not LOG.
    const CheckCase cases[] = {
        {"missing", false, "", {"No presence of the file LOG_RTTY.LO, so reinitialization of this file."}, false, true},
        {"four bytes", true, "LOG\r", {"The file LOG_RTTY.LO is incomplete, so reinitialization of this file."}, false, true},
        {"bad header", true, "Log\r\n" + record("A") + "\r\n", {kAltered}, true, true},
        {"short record", true, log_bytes({record("A").substr(1)}), {kAltered + "."}, true, true},
        {"good", true, good, {}, false, false},
        {"header only", true, std::string(kLogHeader), {}, false, false},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir / kOwnLogName);
        // An archive left by the round before would be kept under a number and announced, which
        // would add a message to the expected list.
        std::filesystem::remove(dir / kOwnArchiveName);
        messages.shown.clear();
        if (c.present) write(kOwnLogName, c.content);
        EXPECT_TRUE(Check_log_file(s));
        EXPECT_EQ(messages.texts(), c.messages);
        EXPECT_EQ(exists(kOwnArchiveName), c.archived);
        if (c.archived) {
            EXPECT_EQ(read(kOwnArchiveName), c.content);
            EXPECT_TRUE(read_only(kOwnArchiveName));
        }
        EXPECT_EQ(read(kOwnLogName), c.reinitialised ? std::string(kLogHeader) : c.content);
        EXPECT_TRUE(read_only(kOwnLogName));
        // Only the good log has records to load; the others end as a header alone.
        EXPECT_EQ(s.log.Record_count(), c.content == good ? 2 : 0);
    }
}

TEST_F(LogFile, SettingAnAlteredLogAsideKeepsTheArchivesAlreadyThere)
{
    write(kOwnArchiveName, "first archive");
    // With .1 taken, the old archive moves to the first free number, .2. The plain name always
    // goes to the newest archive, and no earlier one is overwritten.
    write(std::string(kOwnArchiveName) + ".1", "second archive");
    // Seven bytes are enough for a header, so this counts as altered and not as incomplete, and is
    // archived.
    write(kOwnLogName, "garbage");
    EXPECT_TRUE(Check_log_file(s));
    EXPECT_EQ(read(kOwnArchiveName), "garbage");
    EXPECT_EQ(read(std::string(kOwnArchiveName) + ".1"), "second archive");
    EXPECT_EQ(read(std::string(kOwnArchiveName) + ".2"), "first archive");
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{
                                    kAltered, "The previous archive LOG_RTTY.AR is kept as LOG_RTTY.AR.2."}));
}

// A sibling's log that cannot be read may hold the whole log: it is not called incomplete.
TEST_F(LogFile, ASiblingLogThatCannotBeReadIsNotCalledIncomplete)
{
    const std::string bytes = log_bytes({record("A")});
    write(kSiblingLogName, bytes);
    const std::filesystem::path refused = dir / kSiblingLogName;
    // Refuses this one file only; the refusal reaches the check as EIO.
    s.files.read_allowed = [&](const std::filesystem::path& p) { return p != refused; };
    EXPECT_FALSE(Check_sibling_log(s, kSiblingLogName));
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"Error when reading the file LOG_ZEP.LO." + because(EIO, refused),
                                        "The ZEPHANTO log file LOG_ZEP.LO can't be opened, so use of normal Log file "
                                        "(LOG_RTTY.LO)."}));
    EXPECT_EQ(read(kSiblingLogName), bytes);
}

TEST_F(LogFile, ALogThatCannotBeReadIsKeptNotReinitialised)
{
    // A directory under the log's name exists but cannot be read as a file. The entry inside it
    // would show if the check had moved or replaced it.
    std::filesystem::create_directory(dir / kOwnLogName);
    std::filesystem::create_directory(dir / kOwnLogName / "inside");
    EXPECT_FALSE(Check_log_file(s));
    EXPECT_TRUE(std::filesystem::exists(dir / kOwnLogName / "inside"));
    EXPECT_FALSE(exists(kOwnArchiveName));
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{
                                    "Error when reading the file LOG_RTTY.LO." + because(EINVAL, dir / kOwnLogName),
                                    "The file LOG_RTTY.LO cannot be read, so it is kept as it is and no log is loaded."}));
    EXPECT_EQ(s.log.Record_count(), 0);
}

// The sibling's log belongs to another program, so a bad one is reported and refused but keeps its
// bytes and gets no archive. An empty message in the table stands for a log that is accepted,
// which is why the expected result is taken from it.
TEST_F(LogFile, TheSiblingLogIsCheckedButNeverRepaired)
{
    const std::string good = log_bytes({record("Z")});
    struct Case {
        const char* what;
        bool present;
        std::string content;
        std::string message;
    } cases[] = {
        {"missing", false, "",
         "No presence of the ZEPHANTO log file LOG_ZEP.LO, so use of the normal Log file (LOG_RTTY.LO)."},
        {"short", true, "LOG",
         "The ZEPHANTO log file LOG_ZEP.LO is incomplete, so use of the normal Log file (LOG_RTTY.LO)."},
        {"altered", true, "LOGX\n" + record("Z") + "\r\n",
         "The ZEPHANTO log file LOG_ZEP.LO is altered, so use of the normal Log file (LOG_RTTY.LO)."},
        {"bad record", true, log_bytes({"short"}),
         "The ZEPHANTO log file LOG_ZEP.LO can't be opened, so use of normal Log file (LOG_RTTY.LO)."},
        {"good", true, good, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.shown.clear();
        std::filesystem::remove(dir / kSiblingLogName);
        if (c.present) write(kSiblingLogName, c.content);
        EXPECT_EQ(Check_sibling_log(s, kSiblingLogName), c.message.empty());
        EXPECT_EQ(messages.texts(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        if (c.present) {
            EXPECT_EQ(read(kSiblingLogName), c.content);
            EXPECT_TRUE(read_only(kSiblingLogName));
        }
        EXPECT_FALSE(exists(kSiblingArchiveName));
    }
    // The good case comes last, so its single record is what remains loaded after the loop.
    EXPECT_EQ(s.log.Record_count(), 1);
}

TEST_F(LogFile, TheSharedLogButtonsSwitchTheLogAndFallBackOnTheOwnOne)
{
    write(kOwnLogName, log_bytes({record("OWN")}));
    Use_log_pair(s, 1);
    ASSERT_TRUE(Check_log_file(s));

    // The failed switch must go all the way back: name, Shared_log and the records of the own log
    // are in place again, so that a later save goes to the right file.
    EXPECT_FALSE(Select_sibling_log(s));  // no sibling file
    EXPECT_EQ(s.log.Shared_log, 0);
    EXPECT_EQ(s.log.Log_name, kOwnLogName);
    EXPECT_EQ(present_calls(), std::vector<std::string>{"OWN"});
    EXPECT_EQ(Shared_log_byte_to_save(s), 0);

    write(kSiblingLogName, log_bytes({record("ZEP")}));
    EXPECT_TRUE(Select_sibling_log(s));
    EXPECT_EQ(s.log.Archive_name, kSiblingArchiveName);
    EXPECT_EQ(present_calls(), std::vector<std::string>{"ZEP"});
    // The byte to save depends on both the pair and the button: with pair 1 it is 2 for the
    // sibling's log and 0 for the own one, with pair 2 it is 1 for the own one.
    EXPECT_EQ(Shared_log_byte_to_save(s), 2);
    Select_own_log(s);
    EXPECT_EQ(Shared_log_byte_to_save(s), 0);

    // Pair 2 turns the names round: what was the sibling's log is now the current one.
    Use_log_pair(s, 2);
    EXPECT_EQ(s.log.Log_name, kSiblingLogName);
    Select_own_log(s);
    EXPECT_EQ(Shared_log_byte_to_save(s), 1);
}

// The window's save trusts the answer: a false failure would make a retry record the contact
// twice, a false success would lose it.
TEST_F(LogFile, AnAppendWritesExactlyWhenItSaysItDid)
{
    const std::string refused =
        "The file LOG_RTTY.LO is not the log book in memory (its size or its last line end differ), so the QSO is "
        "not written and the file is left as it is.";
    // The two ways in which the file and the model can disagree before the save.
    enum Stale { NoFinalLineEnd, KeptUnreadable };
    const struct Case {
        const char* what;
        Stale stale;
        std::vector<std::string> messages;
    } cases[] = {
        {"a log without its final CR LF", NoFinalLineEnd, {refused}},
        // Not being able to read it says nothing of what it holds: the reason alone is told.
        {"a log the check kept because it could not be read", KeptUnreadable,
         {"Input/output error on the file LOG_RTTY.LO." + because(EIO, dir / kOwnLogName)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = log_bytes({record("A"), record("B")});
        // Takes off the last CR LF. Two records should end at byte 5 + 2 * 239 = 483, and the file
        // now ends at 481.
        if (c.stale == NoFinalLineEnd) bytes.resize(bytes.size() - 2);
        Clear_read_only(s, kOwnLogName);
        write(kOwnLogName, bytes);
        if (c.stale == NoFinalLineEnd) {
            // A load accepts a last record without its line end, but an append must not: the new
            // record would run on in the same line and spoil both.
            ASSERT_TRUE(Load_log(s));  // as another tool left it during the run
        } else {
            // The hook stays in place during the append below, so the save meets the same
            // unreadable file as the check did.
            s.files.read_allowed = [](const std::filesystem::path&) { return false; };
            ASSERT_FALSE(Check_log_file(s));
        }
        // Two records in the first case and none in the second, where the check loaded nothing. A
        // refused save must not change either count.
        const int32_t records = s.log.Record_count();
        messages.shown.clear();
        s.log.Current_QSO = {"15/02/02 10:00:00", "N0NEW", "", "", "RTTY", "", "", "Y", ""};
        EXPECT_FALSE(Append_QSO(s));
        EXPECT_EQ(messages.texts(), c.messages);
        s.files.read_allowed = nullptr;
        EXPECT_EQ(read(kOwnLogName), bytes);
        EXPECT_EQ(s.log.Record_count(), records);
    }

    // The next start mends the line end, and the save goes through.
    messages.shown.clear();
    ASSERT_TRUE(Check_log_file(s));
    ASSERT_TRUE(Append_QSO(s));
    EXPECT_EQ(read(kOwnLogName), log_bytes({record("A"), record("B"), Make_record(s.log.Current_QSO)}));
    EXPECT_FALSE(exists(kOwnArchiveName));
}

// Logs saved by other tools: rewritten once with CR LF at the check, every record kept, so that
// deletions, modifications, compressions and saves work on them afterwards.
TEST_F(LogFile, ALogWithOtherLineEndsIsRewrittenOnceWithCrLf)
{
    std::string deleted = record("DEL");
    // Ten marks replace ten characters, so the record keeps its 237 and is still a valid line.
    deleted.replace(0, 10, std::string(10, Deleted_mark));
    const std::vector<std::string> records = {record("A"), deleted, record("B"), record("C")};
    // ends[0] follows the header and ends[i + 1] follows record i, so four records need five ends.
    const auto joined = [&](const std::vector<std::string>& ends) {
        std::string bytes = "LOG" + ends[0];
        for (size_t i = 0; i < records.size(); ++i) bytes += records[i] + ends[i + 1];
        return bytes;
    };
    const struct Case {
        const char* what;
        std::vector<std::string> ends;  // after the header, then after each record
    } cases[] = {
        {"LF", {"\n", "\n", "\n", "\n", "\n"}},
        {"lone CR", {"\r", "\r", "\r", "\r", "\r"}},
        {"mixed", {"\r\n", "\n", "\r", "\r\n", "\n"}},
        {"no end after the last record", {"\r\n", "\r\n", "\r\n", "\r\n", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear_read_only(s, kOwnLogName);
        write(kOwnLogName, joined(c.ends));
        messages.shown.clear();
        EXPECT_TRUE(Check_log_file(s));
        EXPECT_EQ(messages.texts(), std::vector<std::string>{"The file LOG_RTTY.LO has line ends other than CR LF, so "
                                                             "it is rewritten with CR LF line ends, every record kept."});
        // The deleted record is rewritten too; dropping it would renumber those behind it. With LF
        // ends the file grows from 4 + 4 * 238 = 956 bytes to 5 + 4 * 239 = 961.
        EXPECT_EQ(read(kOwnLogName), log_bytes(records));
        EXPECT_TRUE(read_only(kOwnLogName));
        EXPECT_FALSE(exists(kOwnArchiveName));
        EXPECT_FALSE(exists(std::string(kOwnLogName) + ".NEW"));
        EXPECT_EQ(present_calls(), (std::vector<std::string>{"A", "B", "C"}));
        EXPECT_TRUE(Log_matches_table(s));
    }

    // Once only: a CR LF log is left alone.
    messages.shown.clear();
    EXPECT_TRUE(Check_log_file(s));
    EXPECT_TRUE(messages.shown.empty());

    // When the rewrite cannot be made the log stays as it was, and the check says it failed.
    Clear_read_only(s, kOwnLogName);
    write(kOwnLogName, joined(cases[0].ends));
    // The rewrite goes through a new file beside the log, so refusing creation stops it before the
    // log itself is touched.
    s.files.create_allowed = [](const std::filesystem::path&) { return false; };
    messages.shown.clear();
    EXPECT_FALSE(Check_log_file(s));
    // Only the last message is compared, as others may come before it.
    EXPECT_EQ(messages.texts().back(), "Problem to create");
    EXPECT_EQ(read(kOwnLogName), joined(cases[0].ends));
}

// A killed compression leaves a new file as large as the log; the next check removes it.
TEST_F(LogFile, TheCheckRemovesTheNewFilesAKilledReplacementLeftBehind)
{
    load({record("A")});
    write(std::string(kOwnLogName) + ".NEW", log_bytes(numbered(500)));
    write(std::string(kOwnArchiveName) + ".NEW", log_bytes(numbered(5)));
    // A read-only leftover must be removed as well.
    Set_read_only(s, std::string(kOwnLogName) + ".NEW");
    ASSERT_TRUE(Check_log_file(s));
    EXPECT_FALSE(exists(std::string(kOwnLogName) + ".NEW"));
    EXPECT_FALSE(exists(std::string(kOwnArchiveName) + ".NEW"));
    // The leftovers are deleted without a message and not taken over: the log still holds A alone.
    EXPECT_EQ(read(kOwnLogName), log_bytes({record("A")}));
    EXPECT_TRUE(messages.shown.empty());
}

// A 3 GiB sparse log is no reason to read 3 GiB: the first line that is not a record ends it.
TEST_F(LogFile, ReadingStopsAtTheFirstLineThatIsNotARecord)
{
    // The shift is done in off_t, because 3 << 30 does not fit a 32-bit int.
    constexpr off_t kSize = off_t{3} << 30;
    write(kOwnLogName, log_bytes({record("A")}));
    // Growing a file with truncate fills it with zero bytes that take no disk space. Behind the
    // 244 real bytes comes one endless line, which cannot be a record.
    ASSERT_EQ(::truncate((dir / kOwnLogName).c_str(), kSize), 0);
    EXPECT_FALSE(Load_log(s));
    EXPECT_EQ(s.log.Record_count(), 0);
    EXPECT_EQ(std::filesystem::file_size(dir / kOwnLogName), static_cast<uintmax_t>(kSize));

    // The check sets it aside whole, by a rename.
    EXPECT_TRUE(Check_log_file(s));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{kAltered + "."});
    // The size shows that the archive is the whole old file and not just the part that was read.
    EXPECT_EQ(std::filesystem::file_size(dir / kOwnArchiveName), static_cast<uintmax_t>(kSize));
    EXPECT_EQ(read(kOwnLogName), kLogHeader);

    // A header line that never ends is no log either.
    Clear_read_only(s, kOwnLogName);
    // The first three characters are right, but no line end follows, so the load has to give up on
    // the header too.
    write(kOwnLogName, "LOG" + std::string(100000, ' '));
    EXPECT_FALSE(Load_log(s));
}

}  // namespace
}  // namespace kavolin::test
