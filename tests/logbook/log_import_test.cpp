// `kavolin log import` run as a program on files in other loggers' styles, and the log it leaves.
#include <gtest/gtest.h>

#include "log_fixture.h"
#include "logbook/adif_import.h"
#include "logbook/adx_export.h"
#include "support/program_paths.h"
#include "support/shell_command.h"

namespace kavolin::test {
namespace {

std::filesystem::path fixture(const char* name) { return source_directory() / "tests/logbook/import_fixtures" / name; }

// The program runs as a separate process that shares only the directory with the fixture's
// in-process station. These tests therefore judge an import by the program's output, its exit
// status and the bytes of the log on disk, never by the station's table.
class LogImport : public LogFixture {
protected:
    // Standard error is merged into standard output, so the messages and the listing both arrive
    // in r.output. The arguments go to the shell as they are, so a caller must quote each path it
    // puts in them.
    ShellRun kavolin(const std::string& arguments)
    {
        return run_shell(kavolin_binary() + " --dir " + shell_quoted(dir.path()) + " " + arguments + " 2>&1");
    }
    ShellRun import(const std::filesystem::path& file) { return kavolin("log import " + shell_quoted(file)); }
    std::vector<std::string> listed()
    {
        const ShellRun r = kavolin("log list");
        EXPECT_EQ(r.status, 0) << r.output;
        std::vector<std::string> lines;
        size_t pos = 0;
        // Each line ends at its '\n'; text after the last newline would be dropped, so a listing
        // has to end with one to be seen whole.
        for (size_t end; (end = r.output.find('\n', pos)) != std::string::npos; pos = end + 1)
            lines.push_back(r.output.substr(pos, end - pos));
        return lines;
    }
};

TEST_F(LogImport, AnotherLoggersFileTwiceAddsItsContactsOnce)
{
    // The first of the file's contacts is in the log already, logged here a few seconds later.
    write(kOwnLogName, log_bytes({Make_record({"01/06/24 12:34:40", "dl1abc", "Hans", "14085", "RTTY", "599", "579",
                                               "Y", "here first"})}));
    ShellRun r = import(fixture("other_logger.adi"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "kavolin: 3 contacts added\n1 skipped, already in the log\n");
    // The second run must find the three contacts the first run wrote as well as the one logged by
    // hand, hence 3 + 1 = 4 skipped and none added.
    r = import(fixture("other_logger.adi"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "kavolin: 0 contacts added\n4 skipped, already in the log\n");
    // The record logged by hand keeps its own time and note: a skipped contact changes nothing in
    // the log. The name column is 18 characters wide, not bytes, so François with its two-byte
    // letter is followed by ten spaces.
    EXPECT_EQ(listed(),
              (std::vector<std::string>{
                  "01/06/24 12:34:40|dl1abc         |Hans              |14085       |RTTY      |599    |579    |Y  |here first",
                  "01/06/24 13:05:12|K1ABC          |                  |7074        |FT8       |-10    |+03    |Y  |FN42",
                  "02/06/24 00:12:00|JA1XYZ         |                  |21074       |FT4       |-05    |-12    |R  |",
                  "02/06/24 08:15:00|F5XYZ          |Fran\xC3\xA7ois          |14086       |RTTY      |       |       "
                  "|Y  |first RTTY QSO, 100 W dip",
              }));
}

TEST_F(LogImport, TheXmlFormKeepsWhatWindows1252CanHoldAndSpellsTheRest)
{
    // The file writes its first call in lower case; the log stores calls in upper case.
    ShellRun r = import(fixture("other_logger.adx"));
    EXPECT_EQ(r.status, 0) << r.output;
    // The directory is fresh, so the log is created first and the program says so before it counts
    // the contacts.
    EXPECT_EQ(r.output, "kavolin: No presence of the file LOG_RTTY.LO, so reinitialization of this file.\n"
                        "kavolin: 2 contacts added\n");
    EXPECT_EQ(listed(), (std::vector<std::string>{
                            "03/06/24 10:15:00|UA3ABC         |Ivan              |14085.5     |RTTY      |599    |599    "
                            "|Y  |Moskva",
                            "03/06/24 10:30:00|F6ABC          |J\xC3\xA9r\xC3\xB4me            |40m         |RTTY      "
                            "|       |       |S  |QSL via le bureau & eQSL",
                        }));
}

TEST_F(LogImport, AFileThatWillNotDoAddsNothing)
{
    write(kOwnLogName, log_bytes({record("A")}));
    write("broken.adx", "<?xml version=\"1.0\"?>\n<ADX><RECORDS>\n<RECORD><CALL>K1XY</CALL>\n</ADX>\n");
    write("nothing.adi", "just some text\n");
    write("cut.adi", "<CALL:4>K1XY<QSO_DATE:8>20240601<TIME_ON:4>1200<EOR>\n<CALL:4>K2XY<QSO_DATE:8>2024");
    const std::string before = read(kOwnLogName);
    struct Case {
        std::string file;
        int status;
        std::string message;
    } cases[] = {
        {"broken.adx", 1, "is not well-formed XML (fault on line 4), so nothing is imported."},
        {"nothing.adi", 1, "holds no ADIF contact, so nothing is imported."},
        {"missing.adi", 1, "Input/output error on the file " + (dir / "missing.adi").string() +
                               ".\nNo such file or directory: " + (dir / "missing.adi").string() + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const ShellRun r = import(dir / c.file);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_EQ(read(kOwnLogName), before);
    }
    // A relative name is the current directory's, in the reason too.
    std::filesystem::create_directory(dir / "here");
    const ShellRun relative = run_shell("cd " + shell_quoted(dir / "here") + " && " + kavolin_binary() + " --dir " +
                                        shell_quoted(dir.path()) + " log import nothere.adi 2>&1");
    EXPECT_EQ(relative.status, 1);
    EXPECT_NE(relative.output.find("No such file or directory: " + (dir / "here/nothere.adi").string()), std::string::npos)
        << relative.output;
    // A file cut off mid-contact: the whole contacts go in, the broken one is told of.
    const ShellRun r = import(dir / "cut.adi");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("1 contact added\nThe file ends inside a contact"), std::string::npos) << r.output;
    EXPECT_EQ(listed().size(), 2u);
    EXPECT_EQ(kavolin("log import").status, 2);
}

// Contacts a log cannot tell apart (no call) and fields no file can hold are refused and counted;
// the other contacts go in.
TEST_F(LogImport, ContactsWithoutACallAndImpossibleFieldsAreRefusedAndCounted)
{
    write(kOwnLogName, std::string(kLogHeader));
    write("odd.adi", "<CALL:0><QSO_DATE:8>20240601<TIME_ON:4>1200<EOR>\n"
                     "<CALL:3>   <QSO_DATE:8>20240601<TIME_ON:4>1201<EOR>\n"
                     "<CALL:4294967297>K9XX<EOR>\n"
                     "<CALL:4>K1XY<QSO_DATE:8>20240601<TIME_ON:4>1202<EOR>\n");
    const ShellRun r = import(dir / "odd.adi");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "kavolin: 1 contact added\n2 refused: no call\n"
                        "1 refused: a field longer than any file can hold\n");
    ASSERT_EQ(listed().size(), 1u);
    EXPECT_NE(listed()[0].find("K1XY"), std::string::npos);
}

// What the standard XML export writes, an import into an empty log gives back as it was.
TEST_F(LogImport, TheXmlExportOfALogImportsBackToTheSameRecords)
{
    // This clock serves only the export, which runs inside the test. The import is a separate
    // process and does not see it.
    clock.utc = std::chrono::sys_days{std::chrono::year{2026} / 12 / 24};
    // The contacts cover what a conversion could lose: single-byte accented letters, a fraction of
    // a kHz, a band in place of a frequency, empty reports, and a two-digit year from the last
    // century.
    const QsoFields contacts[] = {
        {"14/02/02 11:30:04", "N0CALL", "Hans", "14085", "RTTY", "599", "579", "Y", "Berlin"},
        {"12/02/02 19:40:55", "F6XYZ", "Fran\xE7ois", "3580.5", "RTTY", "579", "599", "SR", "Saint-\xC9tienne"},
        {"13/02/02 07:15:00", "G4ABC", "Peter", "20m", "USB", "59", "57", "S", "JO01ab"},
        {"31/12/99 23:59:59", "JA1XYZ", "Taro", "144800", "PSK31", "", "", "R", "QSL via bureau, tnx for the nice QSO"},
    };
    load(records_of(contacts));
    ASSERT_TRUE(Export_ADX(s, "ROUND"));
    const std::string exported = read(kOwnLogName);
    std::filesystem::remove(dir / kOwnLogName);
    // A log with only its header is put in place so that the import does not report creating one;
    // the output can then be compared whole.
    write(kOwnLogName, std::string(kLogHeader));
    const ShellRun r = import(dir / "ROUND.adx");
    EXPECT_EQ(r.output, "kavolin: 4 contacts added\n");
    EXPECT_EQ(read(kOwnLogName), exported);
}

// An import killed at any moment, from the reading of its file to the writing of the log, leaves
// the log whole: every record it held and either none of the file's contacts or all of them.
TEST_F(LogImport, AnImportKilledMidWayLeavesTheLogWhole)
{
    constexpr int kContacts = 20000;
    std::string adi = "Many contacts\r\n<EOH>\r\n";
    for (int i = 0; i < kContacts; ++i) {
        char line[160];
        // The minute of the day comes from i, the month moves on every 1440 contacts and the day
        // every 17280 (12 times 1440). Contact 19999 falls on 20240202 at 21:19. Calls and times
        // never repeat, so no contact can be skipped as already logged.
        std::snprintf(line, sizeof line, "<CALL:7>K%06d<QSO_DATE:8>2024%02d%02d<TIME_ON:4>%02d%02d<MODE:4>RTTY<EOR>\r\n", i,
                      1 + i / 1440 % 12, 1 + i / 17280 % 28, i / 60 % 24, i % 60);
        adi += line;
    }
    write("big.adi", adi);
    const std::string before = log_bytes({record("A"), record("B"), record("C")});
    // Records have a fixed length, so the size of the finished log is known beforehand: the old
    // bytes plus one line for each contact.
    const size_t whole = before.size() + size_t{kContacts} * kRecordLineLength;
    int cut_short = 0;
    // The import takes some 0.15 s here: the kills fall on its reading, its parsing, the writing of
    // the new log and its rename.
    for (const char* delay : {"0", "0.02", "0.04", "0.06", "0.08", "0.1", "0.12", "0.14", "0.16", "0.18", "0.2",
                              "0.25", "0.3", "0.5"}) {
        SCOPED_TRACE(delay);
        std::filesystem::remove(dir / kOwnLogName);
        write(kOwnLogName, before);
        // Only the import runs in the background. The wait makes sure it has ended before the log
        // is read, and the echoed status is shown if the check below fails. A kill that comes too
        // late is silently ignored.
        const ShellRun killed = run_shell(kavolin_binary() + " --dir " + shell_quoted(dir.path()) + " log import " +
                                          shell_quoted(dir / "big.adi") + " >/dev/null 2>&1 & pid=$!; sleep " + delay +
                                          "; kill -9 $pid 2>/dev/null; wait $pid; echo $?");
        const std::string after = read(kOwnLogName);
        // Only two outcomes pass: the old log untouched, or the old bytes followed by all the new
        // records. A size in between means a partly written log.
        ASSERT_TRUE(after == before || (after.size() == whole && after.starts_with(before)))
            << "size " << after.size() << ", exit " << killed.output;
        cut_short += after == before ? 1 : 0;
        // The check must accept the log without a word and without changing it, whatever the
        // killed import left in the directory.
        const ShellRun check = kavolin("log check");
        EXPECT_EQ(check.status, 0) << check.output;
        EXPECT_EQ(check.output, "");
        EXPECT_EQ(read(kOwnLogName), after);
    }
    // If every import had finished before its kill, the loop would have proved nothing about
    // interruption.
    EXPECT_GT(cut_short, 0);
    // The same import left alone adds every contact.
    std::filesystem::remove(dir / kOwnLogName);
    write(kOwnLogName, before);
    EXPECT_EQ(import(dir / "big.adi").output, "kavolin: 20000 contacts added\n");
    EXPECT_EQ(read(kOwnLogName).size(), whole);
}

}  // namespace
}  // namespace kavolin::test
