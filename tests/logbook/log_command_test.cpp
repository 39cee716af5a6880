// `kavolin log` run as a program, the way a script uses it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "log_fixture.h"
#include "logbook/adif3_export.h"
#include "logbook/adx_export.h"
#include "logbook/log_export.h"
#include "settings/configuration.h"
#include "settings/own_settings.h"
#include "support/program_paths.h"
#include "support/shell_command.h"

namespace kavolin::test {
namespace {

// Runs the built program through a shell on the fixture's directory, so exit status, printed text
// and files are checked as a script would meet them. The inherited state s stays usable beside it:
// some tests call the same export functions directly and compare the two results.
class LogCommand : public LogFixture {
protected:
    struct Run {
        int status;
        std::string output;  // standard error
    };
    // `prefix` goes before the program: a limit, a time-out; `global` before the command.
    Run run(const std::string& arguments, std::string directory = "", const std::string& prefix = "",
            const std::string& global = "")
    {
        // An empty directory means the fixture's own; a test passes another one to try a directory
        // that does not exist.
        if (directory.empty()) directory = dir.path().string();
        // The prefix stands in the same shell line as the program, so limits and traps set there
        // are inherited by it. The final 2>&1 joins both output streams, so the text compared may
        // come from either.
        const ShellRun r = run_shell(prefix + kavolin_binary() + " --dir '" + directory + "' " + global + " log " +
                                     arguments + " 2>&1");
        return {r.status, r.output};
    }
};

TEST_F(LogCommand, CheckRepairsTheConfiguredLogAndSpeaksTheConfiguredLanguage)
{
    // Without a configuration file the program works on its own log, in English. The missing log
    // is announced and created with just its header, and that counts as success.
    Run r = run("check");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("No presence of the file LOG_RTTY.LO"), std::string::npos) << r.output;
    EXPECT_EQ(read(kOwnLogName), kLogHeader);

    std::string config = Standard_record();
    // With this byte at 2 the check works on the sibling log, as the French message naming
    // LOG_ZEP.LO shows.
    config[kSharedLogByte] = 2;
    config[kLanguageByte] = kFrench;
    write(kConfigurationFile, config);
    write(kSiblingLogName, "garbage");
    r = run("check");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("Le fichier LOG_ZEP.LO est altéré"), std::string::npos) << r.output;
    // The unreadable content is moved to the archive byte for byte, not thrown away, and the
    // repair still ends with status 0.
    EXPECT_EQ(read(kSiblingArchiveName), "garbage");
}

TEST_F(LogCommand, ExportsWriteWhatTheWindowsButtonsWrite)
{
    load({record("A"), record("B")});
    ASSERT_EQ(run("export-adif 'MY LOG'").status, 0);
    ASSERT_EQ(run("export-text 'MY LOG'").status, 0);
    const std::string adif = read("MY LOG.ADI");
    const std::string text = read("MY LOG.TXT");
    // The same export is made in this process under another name, so the two files can be compared
    // byte for byte.
    ASSERT_TRUE(Export_ADIF(s, "SAME"));
    ASSERT_TRUE(Export_text(s, "SAME"));
    EXPECT_EQ(adif, read("SAME.ADI"));
    EXPECT_EQ(text, read("SAME.TXT"));

    // The standard export's header holds the moment of writing; its records are the same.
    ASSERT_EQ(run("export-adif3 'MY LOG'").status, 0);
    clock.utc = std::chrono::system_clock::now();
    ASSERT_TRUE(Export_ADIF3(s, "SAME"));
    // Comparing from the end of the header leaves out the time, which may differ by a moment
    // between the program and the call above. If the marker were missing, substr would throw and
    // the test would fail rather than compare nothing.
    const auto records = [](const std::string& adi) { return adi.substr(adi.find("<EOH>")); };
    EXPECT_EQ(records(read("MY LOG.adi")), records(read("SAME.adi")));
    EXPECT_NE(read("MY LOG.adi").find("<CALL:1>B"), std::string::npos);

    ASSERT_EQ(run("export-adx 'MY LOG'").status, 0);
    ASSERT_TRUE(Export_ADX(s, "SAME"));
    const auto xml_records = [](const std::string& adx) { return adx.substr(adx.find("</HEADER>")); };
    EXPECT_EQ(xml_records(read("MY LOG.adx")), xml_records(read("SAME.adx")));
}

TEST_F(LogCommand, TheStandardExportCountsTheContactsItCouldNotWriteWhole)
{
    // B has no date at all and C has one that is well formed but does not exist, 31 February.
    // Together they make the 2 in the message, while A is not counted.
    load({record("A"), record("B", ""), record("C", "31/02/02 11:30:04")});
    const Run r = run("export-adif3 GAPS");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "kavolin: File export finished!\nkavolin: 2 contacts without a readable date\n");
    const std::string adi = read("GAPS.adi");
    // Counted contacts are still exported: all three calls are in the file, and the status stays
    // 0.
    for (const char* call : {"<CALL:1>A", "<CALL:1>B", "<CALL:1>C"}) EXPECT_NE(adi.find(call), std::string::npos) << call;
}

TEST_F(LogCommand, CompressAndArchiveAreTheWindowsButtons)
{
    std::string deleted = record("GONE");
    // The first character of a record carries the deletion mark. Compressing drops such records
    // and keeps the order of the others.
    deleted[0] = Deleted_mark;
    load({record("A"), deleted, record("B")});
    Run r = run("compress");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "kavolin: Compression in progress...\nkavolin: Finished! Whole log presented\n");
    EXPECT_EQ(read(kOwnLogName), log_bytes({record("A"), record("B")}));
    // The rewritten log has to come out read-only, and the archiving that follows must cope with
    // that.
    EXPECT_TRUE(read_only(kOwnLogName));
    r = run("archive");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "kavolin: File archiving in progress...\nkavolin: File archiving finished!\n");
    EXPECT_EQ(read(kOwnArchiveName), read(kOwnLogName));

    // A failure is told as the window tells it, with a failing status.
    std::filesystem::create_directory(dir / (std::string(kOwnLogName) + ".NEW"));
    // The entry inside keeps the folder from being removed as an empty one, so the name needed for
    // the new log stays taken and the compression has to fail.
    std::filesystem::create_directory(dir / (std::string(kOwnLogName) + ".NEW") / "x");
    r = run("compress");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("Problem to create"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Finished!"), std::string::npos) << r.output;
}

// The disk fills up in the middle of an export (a file size limit stands in for it): the export
// fails, and the one written before it is still there, whole.
TEST_F(LogCommand, AnExportThatRunsOutOfRoomLeavesThePreviousOneWhole)
{
    std::vector<std::string> records;
    for (int i = 0; i < 1000; ++i) records.push_back(record("C" + std::to_string(i)));
    load(records);
    ASSERT_EQ(run("export-adif3 X").status, 0);
    const std::string previous = read("X.adi");
    // The limit below is 100 blocks, which is 51200 or 102400 bytes depending on the shell's block
    // size. An export of more than 120000 bytes exceeds it either way.
    ASSERT_GT(previous.size(), 120000u);
    records.push_back(record("NEW"));
    // One more record makes the next export differ from the previous one, so finding the old bytes
    // afterwards proves that the file was not replaced.
    write(kOwnLogName, log_bytes(records));
    // An ignored signal stays ignored in the program the shell starts. The write beyond the limit
    // therefore returns an error the program can report, instead of killing it.
    const Run r = run("export-adif3 X", "", "trap '' XFSZ; ulimit -f 100; ");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("Problem to write file"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("finished"), std::string::npos) << r.output;
    EXPECT_EQ(read("X.adi"), previous);
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_FALSE(e.path().filename().string().starts_with("X.adi.")) << e.path() << " left behind";
}

TEST_F(LogCommand, BadInputEndsWithAMessageAndAFailingStatus)
{
    // The order of the cases matters: the first needs the directory without a log, the next two
    // prepare the log they need inside the loop. Status 1 stands for a command that failed, 2 for
    // a command line that is wrong.
    struct Case {
        const char* what;
        std::string arguments;
        int status;
        const char* message;
    } cases[] = {
        {"no log", "export-text X", 1, "Input/output error on the file LOG_RTTY.LO.\nNo such file or directory: "},
        {"no record", "export-text X", 1, "No record to export"},
        {"unwritable name", "export-adif missing/X", 1, "Impossible to open the file missing/X.ADI in writing mode."},
        {"no subcommand", "", 2, "usage: kavolin log"},
        {"unknown subcommand", "purge", 2, "usage: kavolin log"},
        {"missing name", "export-text", 2, "usage: kavolin log"},
        // Cut short of its broken byte the name would be another file's.
        {"name not in Windows-1252", "export-text 'CAF\xC3'", 2, "Windows-1252 cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "no record") write(kOwnLogName, std::string(kLogHeader));
        if (std::string(c.what) == "unwritable name") load({record("A")});
        Run r = run(c.arguments);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
    // None of the failed text exports may leave an empty or partial file under the name asked for.
    EXPECT_FALSE(exists("X.TXT"));
    Run r = run("check", (dir / "missing").string());
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("no such directory"), std::string::npos) << r.output;
}

// A 3 GiB sparse log, or one that is a link to /dev/zero, under a memory limit far below the
// file: the export must end with its message, not run out of memory or forever.
TEST_F(LogCommand, ReadingTheLogNeedsNoMoreMemoryThanAFullLog)
{
    // ulimit -v counts in KiB, so 1048576 allows 1 GiB of address space, a third of the log's
    // size. Were the time to run out, timeout would exit with 124, which fails the check for
    // status 1.
    const std::string limited = "ulimit -v 1048576; timeout 60 ";
    write(kOwnLogName, log_bytes({record("A")}));
    // Growing the file this way adds a hole that reads as zero bytes: one good record is followed
    // by nearly 3 GiB that are no records.
    ASSERT_EQ(::truncate((dir / kOwnLogName).c_str(), off_t{3} << 30), 0);
    Run r = run("export-text X", "", limited);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("The file LOG_RTTY.LO is altered"), std::string::npos) << r.output;
    // An export only reads: it reports the altered log and leaves its size as it was, since
    // repairing is the business of check.
    EXPECT_EQ(std::filesystem::file_size(dir / kOwnLogName), uintmax_t{3} << 30);

    // The name has to be free first, because create_symlink fails on one that exists.
    std::filesystem::remove(dir / kOwnLogName);
    std::filesystem::create_symlink("/dev/zero", dir / kOwnLogName);
    r = run("export-text X", "", limited);
    EXPECT_EQ(r.status, 1);
    // The reason is EINVAL because the link leads to a device and not to a regular file, so the
    // endless zeros are never taken for a log.
    EXPECT_NE(r.output.find("Input/output error on the file LOG_RTTY.LO.\nInvalid argument: "), std::string::npos) << r.output;
    r = run("check", "", limited);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / kOwnLogName)) << "a log that cannot be read is kept";
}

// What was measured: a log the check set aside, then `log archive`, replaced the set-aside log
// with the present records. It is kept under the next number, and `log list --archive N` reads
// every archive.
TEST_F(LogCommand, ASetAsideLogSurvivesTheNextArchivingAndIsListed)
{
    std::vector<std::string> records = numbered(300);
    // Goes in at index 100, which makes 301 lines and leaves the first record where it was, as the
    // comparison of the first listed line needs.
    records.insert(records.begin() + 100, "a line that is no record");
    write(kOwnLogName, log_bytes(records));
    ASSERT_EQ(run("check").status, 0);
    // Gives the present log a record that the set-aside one does not have, so the two archives can
    // be told apart afterwards.
    ASSERT_EQ(run("add --call N0NEW").status, 0);
    const Run r = run("archive");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("The previous archive LOG_RTTY.AR is kept as LOG_RTTY.AR.1."), std::string::npos) << r.output;
    EXPECT_EQ(read(std::string(kOwnArchiveName) + ".1"), log_bytes(records));

    // Called without 2>&1, unlike run(), so that the line count below covers the listing alone and
    // not messages sent to standard error.
    const ShellRun kept = run_shell(kavolin_binary() + " --dir '" + dir.path().string() + "' log list --archive 1");
    EXPECT_EQ(kept.status, 0);
    // 300 records and the line that is no record: an archive is listed as it stands, with nothing
    // filtered out.
    EXPECT_EQ(std::count(kept.output.begin(), kept.output.end(), '\n'), 301);
    EXPECT_EQ(kept.output.substr(0, Trim_right(records[0]).size() + 1), Trim_right(records[0]) + "\n");
    EXPECT_NE(kept.output.find("\na line that is no record\n"), std::string::npos);
    // Number 0 means the archive without a number, which is the latest one.
    const ShellRun latest = run_shell(kavolin_binary() + " --dir '" + dir.path().string() + "' log list --archive 0");
    EXPECT_EQ(latest.status, 0);
    EXPECT_NE(latest.output.find("N0NEW"), std::string::npos) << latest.output;

    const Run missing = run("list --archive 7");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("there is no archive LOG_RTTY.AR.7 in"), std::string::npos) << missing.output;
    EXPECT_NE(missing.output.find("(archives there: 0, 1)"), std::string::npos) << missing.output;
    // Filtering by call is not accepted together with an archive number, which is a wrong command
    // line (2) and not a failed search (1).
    EXPECT_EQ(run("list --archive 1 --call N0NEW").status, 2);
}

// A log of a full log's records or more cannot be loaded: every command that would only read,
// add to, compress or archive it says so plainly and leaves it as it is.
TEST_F(LogCommand, ALogOverTheLimitIsSaidToBeAndKept)
{
    std::string bytes(kLogHeader);
    const std::string line = record("C") + "\r\n";
    bytes.reserve(bytes.size() + line.size() * kLogCapacity);
    // Exactly the capacity, not one more, because the refusal already begins at that number.
    for (int32_t i = 0; i < kLogCapacity; ++i) bytes += line;
    write(kOwnLogName, bytes);
    // The commands share one file that is written once, so each turn also depends on the one
    // before having left the log alone.
    for (const char* command : {"list", "export-text X", "compress", "archive", "add --call N0NEW"}) {
        SCOPED_TRACE(command);
        const Run r = run(command);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.output.find("The file LOG_RTTY.LO holds 100000 records or more, beyond what the log book can load, so "
                                "it is left as it is and nothing is written."),
                  std::string::npos)
            << r.output;
        // The command must stop with the message about the limit; the texts for a full log book
        // and for a finished job would both mislead the operator here.
        EXPECT_EQ(r.output.find("No more room"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("Finished"), std::string::npos) << r.output;
        EXPECT_EQ(std::filesystem::file_size(dir / kOwnLogName), bytes.size());
        EXPECT_FALSE(exists(kOwnArchiveName));
        EXPECT_FALSE(exists("X.TXT"));
    }
}

// An export killed on the way (here by the file size limit's signal) leaves its new file; the
// next export removes it, and only it.
TEST_F(LogCommand, TheNewFileOfAKilledExportIsRemovedByTheNext)
{
    std::vector<std::string> records;
    for (int i = 0; i < 1000; ++i) records.push_back(record("C" + std::to_string(i)));
    load(records);
    // No trap this time: the signal sent at the size limit ends the program at once, before it can
    // remove its unfinished file.
    const Run killed = run("export-adif3 X", "", "ulimit -f 100; ");
    EXPECT_NE(killed.status, 0);
    const auto left = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().starts_with("X.adi.NEW-")) names.push_back(e.path().filename().string());
        return names;
    };
    // An assertion and not an expectation, since without a leftover the rest would pass whatever
    // the next export does.
    ASSERT_EQ(left().size(), 1u) << "the kill left no new file: the test proves nothing";
    // Five characters after the dash where the export's own names have six, so the cleaning must
    // leave it.
    write("X.adi.NEW-short", "not of our naming");
    ASSERT_EQ(run("export-adif3 X").status, 0);
    EXPECT_EQ(left(), std::vector<std::string>{"X.adi.NEW-short"});
    EXPECT_TRUE(exists("X.adi"));
}

// After the operator's text, the system's reason and the path: a full disk (a file size limit
// stands in for it), and a folder that takes no file (only an ordinary user meets that).
TEST_F(LogCommand, AFailedWriteSaysWhy)
{
    load(numbered(50));
    // Eight blocks are 4096 or 8192 bytes depending on the shell. Adding a record has to take the
    // log beyond that, and with the signal ignored the program gets EFBIG, which reads "File too
    // large".
    const Run full = run("add --call N0NEW", "", "trap '' XFSZ; ulimit -f 8; ");
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.output.find("Problem to write file\nFile too large: " + (dir / kOwnLogName).string()),
              std::string::npos)
        << full.output;
    // Placed after the first half, so the full-disk case is still checked when the tests run as
    // root; only the folder case is left out.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into a folder without write permission";
    std::filesystem::create_directory(dir / "closed");
    std::filesystem::permissions(dir / "closed", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const Run closed = run("export-text closed/X");
    // Put back before the checks, so the folder is writable again whatever they find.
    std::filesystem::permissions(dir / "closed", std::filesystem::perms::owner_all);
    EXPECT_EQ(closed.status, 1);
    // The operator's text names the file as it was typed, with the extension added, while the
    // reason gives its full path.
    EXPECT_NE(closed.output.find("Impossible to open the file closed/X.TXT in writing mode.\nPermission denied: " +
                                 (dir / "closed/X.TXT").string()),
              std::string::npos)
        << closed.output;
}

TEST_F(LogCommand, ContestOptionsThatCannotBeTakenAreAWrongCommandLine)
{
    // An option that needs a contest is refused the same way whether no contest is given or "none"
    // is asked for. The doubled backslash reaches printf as \t, so the name holds a real tab, and
    // the long exchange has 21 digits.
    const struct {
        const char* global;
        const char* arguments;
        const char* message;
    } kCases[] = {
        {"--contest CQ-XX", "check", "unknown contest 'CQ-XX' (none, CQ-WW-RTTY, CQ-WPX-RTTY, ARRL-RTTY, DX-SERIAL)"},
        {"--contest=", "check", "--contest needs a contest"},
        {"", "add --call K1AB --rcvd-exch 5", "--rcvd-exch is for a contest"},
        {"--contest none", "add --call K1AB --rcvd-exch 5", "--rcvd-exch is for a contest"},
        {"", "export-cabrillo x", "log export-cabrillo needs a contest"},
        {"--contest DX-SERIAL", "export-cabrillo", "log export-cabrillo needs NAME"},
        {"--contest DX-SERIAL", "export-cabrillo x --name \"$(printf 'Jean\\tX')\"", "--name wants ASCII text on one line"},
        {"--contest DX-SERIAL", "add --call K1AB --rcvd-exch 123456789012345678901", "--rcvd-exch is longer than"},
    };
    // Says outright that no contest is set, so the cases with an empty global part do not depend
    // on a default.
    write(kOwnSettingsFile, "contest = none\n");
    for (const auto& c : kCases) {
        const Run r = run(c.arguments, "", "", c.global);
        EXPECT_EQ(r.status, 2) << c.global << " " << c.arguments;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.global << " " << c.arguments << ": " << r.output;
    }
    // The refused add for DX-SERIAL must stop before the contest's own file is created.
    EXPECT_FALSE(exists("contest-DX-SERIAL.adi"));
}

TEST_F(LogCommand, AContestFromTheSettingsOrTheOptionLogsSerialsRefusesDupesAndExportsCabrillo)
{
    write(kOwnSettingsFile, "contest = CQ-WPX-RTTY\n");
    // Typed in lower case here and in capitals below; the third add is still found to be a dupe,
    // so the call is compared regardless of case.
    ASSERT_EQ(run("add --call k1ab --freq 14085 --rcvd-exch 017").status, 0);
    // The same call on 7035 kHz is on 40m and counts as a new contact. The next one, on 14090, is
    // on 20m like the first on 14085, so it is a dupe although the frequency differs.
    ASSERT_EQ(run("add --call K1AB --freq 7035 --rcvd-exch 021").status, 0);
    const Run dupe = run("add --call K1AB --freq 14090 --rcvd-exch 030");
    EXPECT_EQ(dupe.status, 1);
    EXPECT_NE(dupe.output.find("DUPE: K1AB was already worked on 20m"), std::string::npos) << dupe.output;
    EXPECT_NE(dupe.output.find("nothing was written"), std::string::npos) << dupe.output;

    Run worked = run("worked K1AB --band 20m");
    EXPECT_EQ(worked.status, 0);
    EXPECT_NE(worked.output.find("DUPE in CQ-WPX-RTTY on 20m\n"), std::string::npos) << worked.output;
    worked = run("worked K1AB --band 15m");
    EXPECT_NE(worked.output.find("not a dupe in CQ-WPX-RTTY on 15m\n"), std::string::npos) << worked.output;

    const Run exported = run("export-cabrillo wpx --category-power LOW --operators 'F6ABC F5XYZ'");
    EXPECT_EQ(exported.status, 0) << exported.output;
    EXPECT_NE(exported.output.find("2 contacts in the Cabrillo log."), std::string::npos) << exported.output;
    const std::string cabrillo = read("wpx.log");
    EXPECT_NE(cabrillo.find("\r\nCATEGORY-POWER: LOW\r\n"), std::string::npos) << cabrillo;
    EXPECT_NE(cabrillo.find("\r\nOPERATORS: F6ABC F5XYZ\r\n"), std::string::npos) << cabrillo;
    // A category that was not given keeps its line with an empty value, so the entrant can see
    // what remains to be filled in.
    EXPECT_NE(cabrillo.find("\r\nCATEGORY-BAND: \r\n"), std::string::npos) << cabrillo;
    // The first 599 is followed by the serial sent, numbered from 001 in the order of logging, the
    // second by the exchange received. The refused dupe appears in neither line nor in the count
    // of 2.
    EXPECT_NE(cabrillo.find(" 599 001    K1AB          599 017\r\n"), std::string::npos) << cabrillo;
    EXPECT_NE(cabrillo.find(" 599 002    K1AB          599 021\r\n"), std::string::npos) << cabrillo;

    // The option stands over the settings for its run only.
    ASSERT_EQ(run("add --call K1AB --freq 14085 --rcvd-exch 9", "", "", "--contest DX-SERIAL").status, 0);
    EXPECT_NE(read(kOwnSettingsFile).find("contest = CQ-WPX-RTTY"), std::string::npos);
    EXPECT_TRUE(exists("contest-DX-SERIAL.adi"));
    // Three lines after the header: two from the first contest and one from the second. The
    // refused dupe added nothing, and contest contacts go into the ordinary log as well.
    EXPECT_EQ(read(kOwnLogName).size(), kLogHeader.size() + 3u * kRecordLineLength);
}

}  // namespace
}  // namespace kavolin::test
