// `kavolin log add` and `kavolin log list`: contacts into and out of the log book from a shell.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "logbook/log_file.h"
#include "settings/configuration.h"
#include "station/language.h"
#include "station/cp1252.h"
#include "support/file_bytes.h"
#include "support/program_run.h"

namespace kavolin::test {
namespace {

// Tests plant a log file or start without one, run the program through a shell with sh, then
// compare the exit status, the two output streams and the files left in dir. The "--dir ." of the
// commands names that same folder.
class LogRecordsCommand : public ProgramRun {
protected:
    // Records go in as given, without the checks that add makes, so a test can plant a lower-case
    // call, a control character or a NUL. The length comes from std::string, so a NUL does not cut
    // a record short.
    void write_log(const std::vector<std::string>& records)
    {
        std::string bytes(kLogHeader);
        for (const std::string& r : records) bytes += r + "\r\n";
        put_file(dir / kOwnLogName, bytes);
    }
    static std::string record(const std::string& utc, const std::string& call)
    {
        // The offsets used in the tests rest on these widths: time 17, call 15, name 18, frequency
        // 12, mode 10, two reports of 7, QSL 3 and note 140. With 8 separators that makes 237
        // characters, the name starting at 34 and the frequency at 53.
        return Make_record({utc, call, "Hans", "14085", "RTTY", "599", "579", "Y", "Berlin"});
    }
    // What `log list` prints of a record.
    static std::string listed(const std::string& record) { return Trim_right(record) + "\n"; }
};

TEST_F(LogRecordsCommand, AddThenListThenExportOnAFreshFolder)
{
    // No log exists yet, so this add has to create it and says so before "Recorded!". The second
    // add finds the file and reports the recording alone.
    const Outcome first = sh("$K --dir . log add --call F6ABC --name 'Jérôme' --freq 14.085 --ur-rst 599 "
                             "--my-rst 579 --note 'Paris, nice QSO'");
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "kavolin: No presence of the file LOG_RTTY.LO, so reinitialization of this file.\n"
                         "kavolin: Recorded!\n");
    // Typed in lower case, stored in upper case.
    const Outcome second = sh("$K --dir . log add --call dl1xyz --mode 'RTTY 45' --qsl N");
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.err, "kavolin: Recorded!\n");

    const Outcome list = sh("$K --dir . log list");
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.err, "");
    // No time is given to add, so the stamp can only be checked by its shape. Leaving out --mode
    // and --qsl gives RTTY and Y. Padding counts characters, not UTF-8 bytes: Jérôme is 6
    // characters and gets 12 blanks to fill its 18 columns.
    const std::regex line("\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\|F6ABC          \\|Jérôme            \\|"
                          "14.085      \\|RTTY      \\|599    \\|579    \\|Y  \\|Paris, nice QSO\\n"
                          "\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\|DL1XYZ         \\|                  \\|"
                          "            \\|RTTY 45   \\|       \\|       \\|N  \\|\\n");
    EXPECT_TRUE(std::regex_match(list.out, line)) << list.out;
    // The file holds Windows-1252: é and ô are one byte each.
    EXPECT_NE(slurp(dir / kOwnLogName).find("|J\xE9r\xF4me            |"), std::string::npos);

    // The && runs the second export only after the first succeeded, so one status of 0 covers
    // both.
    EXPECT_EQ(sh("$K --dir . log export-text A && $K --dir . log export-adif A").status, 0);
    EXPECT_NE(slurp(dir / "A.TXT").find("DL1XYZ"), std::string::npos);
    // ADIF puts the length of the data in the tag, here 5 for F6ABC.
    EXPECT_NE(slurp(dir / "A.ADI").find("<CALL:5>F6ABC"), std::string::npos);
}

TEST_F(LogRecordsCommand, ListGoesThroughTheLogBooksFilters)
{
    // As text, "31/12/25" sorts after "01/01/26", so the date cases pass only if dates are
    // compared by year first. The deleted record keeps its length, since the mark replaces its
    // first character; its call and date would fit "--call 'F*' --from 01/01/26", so only the mark
    // keeps it out.
    const std::string a = record("31/12/25 23:59:59", "F6ABC"), b = record("01/01/26 00:00:00", "F6ABCD"),
                      c = record("15/06/26 12:00:00", "DL1XYZ"), deleted = Deleted_mark + record("02/01/26 00:00:00", "F6ZZZ").substr(1);
    write_log({a, b, deleted, c});
    struct Case {
        const char* options;
        std::vector<std::string> records;
    };
    // The inner quotes stop the shell from expanding the star as a file pattern. Without a star
    // the whole call must match, so F6ABC leaves out F6ABCD.
    const Case cases[] = {
        {"", {a, b, c}},  // a deleted record is not present
        {"--call F6ABC", {a}},
        {"--call 'F6*'", {a, b}},
        {"--call f6abc", {a}},  // case does not count
        {"--from 01/01/26", {b, c}},
        {"--to 01/01/26", {a, b}},  // both ends belong to the range
        {"--from 1/1/26 --to 14/06/26", {b}},
        {"--call 'F*' --from 01/01/26", {b}},
    };
    for (const Case& c : cases) {
        std::string expected;
        for (const std::string& r : c.records) expected += listed(r);
        const Outcome r = sh(std::string("$K --dir . log list ") + c.options);
        EXPECT_EQ(r.status, 0) << c.options;
        EXPECT_EQ(r.out, expected) << c.options;
    }
}

TEST_F(LogRecordsCommand, WorkedSaysWhetherAndWhenAStationWasWorked)
{
    // The newest DL1ABC contact is the first line of the file, so "last 2026-12-01" cannot come
    // from the position in the log. "7040 " carries a blank to fill the five characters of "14085"
    // and keep the later columns in place.
    write_log({record("01/12/26 10:00:00", "DL1ABC"), record("05/11/26 09:00:00", "dl1abc").replace(53, 5, "7040 "),
               record("02/10/26 08:00:00", "F6ABC")});
    struct Case {
        const char* arguments;
        int status;
        const char* out;
    };
    // A station not worked before is an answer, not a failure, so its status is 0; 2 is for a
    // wrong command line, which prints nothing on standard output. The headline shows the call in
    // upper case, the lines below it as the log holds it. --band also takes a frequency: 14.085
    // selects 20 m.
    const Case cases[] = {
        {"dl1abc", 0,
         "DL1ABC: worked 2 times, last 2026-12-01 on 20 m, RTTY\n"
         "2026-12-01 10:00  DL1ABC  14085 (20 m)  RTTY\n"
         "2026-11-05 09:00  dl1abc  7040 (40 m)  RTTY\n"},
        {"DL1ABC --band 40m", 0, "DL1ABC: worked once on 40 m, last 2026-11-05, RTTY\n2026-11-05 09:00  dl1abc  7040 (40 m)  RTTY\n"},
        {"DL1ABC --band 14.085", 0, "DL1ABC: worked once on 20 m, last 2026-12-01, RTTY\n2026-12-01 10:00  DL1ABC  14085 (20 m)  RTTY\n"},
        {"DL1ABC --band 80m", 0, "DL1ABC: not worked before on 80 m\n"},
        {"K1ZZZ", 0, "K1ZZZ: not worked before\n"},
        {"599", 2, ""},
        {"", 2, ""},
        {"DL1ABC F6ABC", 2, ""},
        {"DL1ABC --band nowhere", 2, ""},
    };
    for (const Case& c : cases) {
        const Outcome r = sh(std::string("$K --dir . log worked ") + c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.arguments;
    }
    EXPECT_NE(sh("$K --dir . log worked 599").err.find("'599' is not a callsign"), std::string::npos);
    // The cases above ran without a configuration file and answered in English. Changing the
    // language byte of a standard record is enough to turn the answer into French.
    std::string french = Standard_record();
    french[kLanguageByte] = kFrench;
    put_file(dir / kConfigurationFile, french);
    const std::string first_line = sh("$K --dir . log worked F6ABC").out;
    EXPECT_EQ(first_line.substr(0, first_line.find('\n')),
              "F6ABC: contacté une fois, dernier le 2026-10-02 sur 20 m, RTTY");
}

// A record another program wrote may hold control characters: on a terminal they are shown as
// "?" rather than obeyed; a pipe gets the record as the log holds it.
TEST_F(LogRecordsCommand, ListNeverSendsControlCharactersToATerminal)
{
    std::string r = record("01/01/26 00:00:00", "F6ABC");
    // Five bytes replace "Hans " at the start of the name, so the record keeps its 237 characters
    // and its separators their places.
    r.replace(34, 5, "\x1B[2J\x81");  // an escape sequence and a byte that reads as a C1 control
    write_log({r});
    // A pseudo-terminal makes the program's standard output a real terminal, which the pipe behind
    // sh is not. O_NOCTTY keeps it from becoming the controlling terminal of the test itself.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    // ptsname may return a static buffer, so the name is copied; name and command are both ready
    // before the fork, leaving the child little to do but open, redirect and exec.
    const std::string slave = ::ptsname(master);
    const std::string command = kavolin_binary() + " --dir " + dir.path().string() + " log list";
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(slave.c_str(), O_RDWR);
        ::dup2(fd, 1);
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string shown;
    char buffer[4096];
    // Reading comes before waitpid, because a child that fills the terminal's buffer would block
    // until someone reads. Once the child's side is closed, read gives 0 or, on Linux, the error
    // EIO; either one ends the loop.
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<size_t>(n));
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(master);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(shown.find('\x1B'), std::string::npos) << shown;
    EXPECT_EQ(shown.find("\xC2\x81"), std::string::npos) << shown;
    // Each control character becomes exactly one "?", so "?[2J?" and 13 blanks still fill the 18
    // columns of the name. The text is searched for, not compared whole, since a terminal may turn
    // the line end into \\r\\n.
    EXPECT_NE(shown.find("|F6ABC          |?[2J?             |14085"), std::string::npos) << shown;
    EXPECT_EQ(sh("$K --dir . log list").out, cp1252_to_utf8(Trim_right(r)) + "\n");
}

// A NUL byte another program left in a field ends nothing: the rest of the record is listed.
TEST_F(LogRecordsCommand, ListShowsARecordWholePastANulByte)
{
    std::string r = record("01/01/26 00:00:00", "F6ABC");
    // The name starts at 34, so index 36 is the "n" of Hans.
    r[36] = '\0';  // inside the name
    write_log({r, record("02/01/26 00:00:00", "DL1XYZ")});
    const Outcome list = sh("$K --dir . log list");
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, cp1252_to_utf8(Trim_right(r)) + "\n" + listed(record("02/01/26 00:00:00", "DL1XYZ")));
    EXPECT_NE(list.out.find("ns              |14085"), std::string::npos);
}

TEST_F(LogRecordsCommand, WrongCommandLinesAndUnusableLogsFail)
{
    struct Case {
        const char* what;
        const char* arguments;
        int status;
        const char* message;
    };
    // The byte \\377 can occur nowhere in UTF-8. The line end stands inside the value because the
    // shell strips those at the end of $(...). The call that is too long has 16 characters, one
    // above the limit. "+1/01/26" has the length of a proper date, so its length alone does not
    // give it away. The last case needs a folder without a log, so it also fails if an earlier add
    // wrote one.
    const Case cases[] = {
        {"no call", "add --name X", 2, "log add needs --call"},
        {"an empty call", "add --call ''", 2, "--call is empty: a contact needs the call of the other station"},
        {"a blank call", "add --call '   '", 2, "--call is empty"},
        {"not UTF-8", "add --call \"$(printf 'F6\\377ABC')\"", 2,
         "--call is not UTF-8 text, or holds characters that Windows-1252 cannot write"},
        {"beyond Windows-1252", "add --call F6ABC --name '日本'", 2, "--name is not UTF-8 text, or holds characters"},
        {"an escape sequence", "add --call F6ABC --note \"$(printf 'a\\033[2Jb')\"", 2,
         "--note holds a control character"},
        {"a line end", "add --call F6ABC --freq \"$(printf '14\\r\\n085')\"", 2, "--freq holds a control character"},
        {"a separator", "add --call F6ABC --name 'Jo|Ann'", 2, "--name holds a '|', which separates the fields of the log"},
        {"too long", "add --call F6ABCDEFGHIJKLMN", 2, "--call is longer than the 15 characters the log keeps of it"},
        {"a value missing", "add --call", 2, "--call needs a value"},
        {"an unknown option", "add --call X --power 100", 2, "unknown option '--power'"},
        {"an operand", "add --call X now", 2, "unexpected argument 'now'"},
        {"a day out of range", "list --from 32/01/26", 2, "--from wants a date as DD/MM/YY, not '32/01/26'"},
        {"a four-digit year", "list --to 01/01/2026", 2, "--to wants a date as DD/MM/YY, not '01/01/2026'"},
        {"a signed day", "list --to +1/01/26", 2, "--to wants a date as DD/MM/YY"},
        {"no log to list", "list", 1, "Input/output error on the file LOG_RTTY.LO.\nNo such file or directory: "},
    };
    for (const Case& c : cases) {
        const Outcome r = sh(std::string("$K --dir . log ") + c.arguments);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        // A wrong command line is answered with the usage as well; for status 1 only the message
        // is checked.
        if (c.status == 2) {
            EXPECT_NE(r.err.find("usage: kavolin log check\n"), std::string::npos) << c.what << ": " << r.err;
        }
    }
    // This has to stand before the next command, which is the first here to create the log.
    EXPECT_FALSE(std::filesystem::exists(dir / kOwnLogName)) << "a wrong command line touches no file";
    // Both values sit exactly on the limit: the call has 15 characters, and printf pads "x" on the
    // left to the 140 of the note.
    EXPECT_EQ(sh("$K --dir . log add --call F6ABCDEFGHIJKLM --note \"$(printf '%140s' x)\"").status, 0)
        << "a field as long as the log keeps it";

    // An altered log is listed by nobody and set aside before anything is added to it.
    put_file(dir / kOwnLogName, "LOG\r\nnot a record\r\n");
    const Outcome list = sh("$K --dir . log list");
    EXPECT_EQ(list.status, 1);
    EXPECT_NE(list.err.find("is altered"), std::string::npos) << list.err;
    // Unlike list, add succeeds on the altered file: it moves the old bytes unchanged to the
    // archive and starts a new log.
    const Outcome add = sh("$K --dir . log add --call F6ABC");
    EXPECT_EQ(add.status, 0) << add.err;
    EXPECT_EQ(slurp(dir / kOwnArchiveName), "LOG\r\nnot a record\r\n");
    // Dropping 17 characters removes the time stamp, which depends on the clock. What remains
    // shows the values of an add with a call alone: RTTY, Y and blanks.
    EXPECT_EQ(sh("$K --dir . log list --call F6ABC").out.substr(17), "|F6ABC          |                  |            "
                                                                         "|RTTY      |       |       |Y  |\n");

    // A log that cannot be read is left alone and nothing is recorded.
    std::filesystem::remove(dir / kOwnLogName);
    // A directory under the log's name cannot be read as a file even by root, whom permission bits
    // would not stop.
    std::filesystem::create_directory(dir / kOwnLogName);
    const Outcome unreadable = sh("$K --dir . log add --call F6ABC");
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_EQ(unreadable.err.find("Recorded!"), std::string::npos) << unreadable.err;
}

}  // namespace
}  // namespace kavolin::test
