// The command line's shared options, statuses and usage lines, the same for every command.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/command_options.h"
#include "support/program_run.h"

namespace kavolin::test {
namespace {

// Checks the command line on two levels: parse() calls parse_command_options inside the test
// process, and the CommandLine tests run the built program through a shell. The first level looks
// at the filled fields and the captured messages, the second at exit status and both output
// streams. usage_forms() splits what command_usage() returns, so that refusals, --help and the
// written reference are all held to the same lines. In the first level the mask passed to parse()
// decides which options are known; kEverything opens all the shared ones and the operands.
constexpr unsigned kEverything = kSpeedOption | kReverseOption | kToneOptions | kDeviceOptions | kPortOption | kOperands;

// What one call of parse() leaves behind. The tests assert ok before they read options, and print
// err when that fails.
struct Parsed {
    bool ok = false;
    std::string err;
    CommandOptions options;
};

// Here accepted is a bit mask of the k...Option constants, and own may stay empty when a test has
// no option of its own. The capture has to start before the parser runs and be fetched after it:
// GoogleTest allows one stderr capture at a time, so one left open would break the next call.
Parsed parse(const std::vector<std::string>& args, unsigned accepted, const OwnOption& own = {})
{
    Parsed p;
    ::testing::internal::CaptureStderr();
    p.ok = parse_command_options(args, accepted, "demo [OPTIONS]", p.options, own);
    p.err = ::testing::internal::GetCapturedStderr();
    return p;
}

TEST(CommandOptions, EveryOptionLandsInItsField)
{
    // The second --speed stands after "--", so it must land in the operands as a plain word. Were
    // it read as an option, "x" would be taken as its value and the parse would not give 75.
    const Parsed p = parse({"--reverse", "--speed", "75", "--mark", "2125", "--space", "2295", "--capture", "hw:1",
                            "--playback", "pulse", "--port", "3", "CQ", "-", "--", "--speed", "x"},
                           kEverything);
    ASSERT_TRUE(p.ok) << p.err;
    const CommandOptions& o = p.options;
    EXPECT_TRUE(o.reversed);
    EXPECT_EQ(o.speed, 75);
    EXPECT_EQ(o.mark, 2125);
    EXPECT_EQ(o.space, 2295);
    EXPECT_EQ(o.capture_name, "hw:1");
    EXPECT_EQ(o.playback_name, "pulse");
    EXPECT_EQ(o.port, 3);
    // "-" is standard input, and after "--" nothing is an option.
    EXPECT_EQ(o.operands, (std::vector<std::string>{"CQ", "-", "--speed", "x"}));
    // The operands are joined with single spaces. With other words beside it, "-" stays a literal
    // character of the text.
    EXPECT_EQ(text_or_standard_input(o), "CQ - --speed x");
    EXPECT_EQ(p.err, "");
}

TEST(CommandOptions, WrongCommandLinesAreRefusedWithTheUsage)
{
    struct Case {
        std::vector<std::string> args;
        // The same words can be right or wrong depending on this mask: "--port 1" is unknown
        // without kPortOption, and even "--" is unknown where kOperands is missing.
        unsigned accepted;
        const char* problem;
    };
    // The numbers sit one step outside their ranges: 199 and 2501 around 200 to 2500, 0 and 9
    // around 1 to 8. In the range cases the other tone of the pair is valid, so the message has to
    // name the one at fault.
    const Case cases[] = {
        {{"--mark", "199", "--space", "1445"}, kToneOptions, "--mark wants a frequency from 200 to 2500 Hz, not '199'"},
        {{"--mark", "1275", "--space", "2501"}, kToneOptions, "--space wants a frequency from 200 to 2500 Hz, not '2501'"},
        {{"--mark", "12x5", "--space", "1445"}, kToneOptions, "--mark wants a frequency"},
        {{"--mark", "1275"}, kToneOptions, "--mark and --space go together"},
        {{"--space", "1275"}, kToneOptions, "--mark and --space go together"},
        {{"--mark", "1275", "--space", "1275"}, kToneOptions, "the mark and space frequencies must differ"},
        {{"--mark"}, kToneOptions, "--mark needs a frequency in Hz"},
        {{"--speed", "60"}, kSpeedOption, "unknown speed '60' (45, 50, 75 or 100 baud)"},
        {{"--speed"}, kSpeedOption, "--speed needs a value"},
        {{"--port", "0"}, kPortOption, "--port wants a serial port number from 1 to 8, not '0'"},
        {{"--port", "9"}, kPortOption, "--port wants a serial port number from 1 to 8, not '9'"},
        {{"--capture", ""}, kDeviceOptions, "--capture needs a device name"},
        {{"--playback"}, kDeviceOptions, "--playback needs a device name"},
        // An option of another command is unknown here.
        {{"--port", "1"}, kEverything & ~kPortOption, "unknown option '--port'"},
        {{"--reverse"}, kToneOptions, "unknown option '--reverse'"},
        {{"TEXT"}, kDeviceOptions, "unexpected argument 'TEXT'"},
        {{"--", "TEXT"}, kDeviceOptions, "unknown option '--'"},
    };
    for (const Case& c : cases) {
        const Parsed p = parse(c.args, c.accepted);
        EXPECT_FALSE(p.ok) << c.problem;
        // The prefix pins the start of the message, while its end stays open; a case may therefore
        // give only the first words, as "--mark wants a frequency" does.
        EXPECT_NE(p.err.find(std::string("kavolin: ") + c.problem), std::string::npos) << p.err;
        EXPECT_NE(p.err.find("usage: kavolin demo [OPTIONS]\n"), std::string::npos) << p.err;
    }
}

TEST(CommandOptions, TheRangeEndsAreAccepted)
{
    // Together with the refusals of 199 and 2501 this fixes both ends of the range as inclusive.
    const Parsed p = parse({"--mark", "200", "--space", "2500"}, kToneOptions);
    ASSERT_TRUE(p.ok) << p.err;
    EXPECT_EQ(p.options.mark, 200);
    EXPECT_EQ(p.options.space, 2500);
}

TEST(CommandOptions, ACommandsOwnOptionIsOfferedWhatTheSharedOnesLeave)
{
    std::vector<std::string> seen;
    // The handler returns true when the option is its own, even if the value was bad; the error
    // travels in problem. Returning false leaves the word to be reported as unknown.
    const OwnOption own = [&seen](const std::vector<std::string>& a, std::size_t& i, std::string& problem) {
        if (a[i] != "--level") return false;
        std::string value;
        // The index is passed by reference so that the value can be consumed along with the
        // option. kOperands is not in the mask here, so a "3" left behind would be refused as an
        // unexpected argument.
        if (option_value(a, i, "a level", value, problem)) seen.push_back(value);
        return true;
    };
    Parsed p = parse({"--level", "3", "--reverse"}, kReverseOption, own);
    ASSERT_TRUE(p.ok) << p.err;
    EXPECT_EQ(seen, std::vector<std::string>{"3"});
    EXPECT_TRUE(p.options.reversed);

    // The option is the last word, so there is no value to take. The handler still returns true,
    // and the parse must fail because of problem alone.
    p = parse({"--reverse", "--level"}, kReverseOption, own);
    EXPECT_FALSE(p.ok);
    EXPECT_NE(p.err.find("--level needs a level"), std::string::npos) << p.err;
}

TEST(CommandOptions, AnOptionTakesItsValueAttachedWithAnEqualsSign)
{
    std::vector<std::string> levels;
    const OwnOption own = [&levels](const std::vector<std::string>& a, std::size_t& i, std::string& problem) {
        // Claimed without asking for a value. That is how "--flag=1" comes to be refused below:
        // the handler is offered the bare name, and the value nobody took is the error.
        if (a[i] == "--flag") return true;
        if (a[i] != "--level") return false;
        std::string value;
        if (option_value(a, i, "a level", value, problem)) levels.push_back(value);
        return true;
    };
    const Parsed p = parse({"--speed=75", "--mark=2125", "--space", "2295", "--capture=hw:1", "--playback=a=b",
                            "--port=3", "--level=", "--level=x=y", "CQ", "--", "--speed=x"},
                           kEverything, own);
    ASSERT_TRUE(p.ok) << p.err;
    EXPECT_EQ(p.options.speed, 75);
    EXPECT_EQ(p.options.mark, 2125);
    EXPECT_EQ(p.options.space, 2295);
    EXPECT_EQ(p.options.capture_name, "hw:1");
    EXPECT_EQ(p.options.playback_name, "a=b");  // only the first '=' splits
    EXPECT_EQ(p.options.port, 3);
    // An own option may receive an empty value: "--level=" gives "". Whether empty is acceptable
    // is up to each option, since "--capture=" is refused below. The word "--speed=x" after "--"
    // is kept whole, not split.
    EXPECT_EQ(levels, (std::vector<std::string>{"", "x=y"}));
    EXPECT_EQ(p.options.operands, (std::vector<std::string>{"CQ", "--speed=x"}));

    struct Case {
        std::vector<std::string> args;
        const char* problem;
    };
    const Case wrong[] = {
        {{"--speed=60"}, "unknown speed '60'"},
        {{"--speed="}, "unknown speed ''"},
        {{"--capture="}, "--capture needs a device name"},
        {{"--reverse=yes"}, "--reverse takes no value, not 'yes'"},
        {{"--flag=1"}, "--flag takes no value, not '1'"},
        {{"--bogus=1"}, "unknown option '--bogus'"},
        // Its value is what follows the sign, never the next word.
        {{"--speed=", "45"}, "unknown speed ''"},
    };
    for (const Case& c : wrong) {
        // Everything is accepted here, so a refusal comes from the value or the unknown name and
        // not from the mask.
        const Parsed w = parse(c.args, kEverything, own);
        EXPECT_FALSE(w.ok) << c.problem;
        EXPECT_NE(w.err.find(std::string("kavolin: ") + c.problem), std::string::npos) << w.err;
    }
}

using CommandLine = ProgramRun;

// Kept by hand. It drives the tests of --help and of the written reference, so a new command is
// checked there only once its name is added.
constexpr const char* kCommandNames[] = {"decode", "encode", "receive", "transmit", "log", "skim", "check", "help"};

// The forms of a command's usage, one a line.
std::vector<std::string> usage_forms(const char* command)
{
    std::vector<std::string> forms;
    const std::string usage = command_usage(command);
    // A last line without a newline still counts: in "a\nbc" the first end is 1, then find() gives
    // npos, min() turns it into 4 and start becomes 5, which ends the loop. A closing newline adds
    // no empty form.
    for (std::size_t start = 0, end; start < usage.size(); start = end + 1) {
        end = std::min(usage.find('\n', start), usage.size());
        forms.push_back(usage.substr(start, end - start));
    }
    return forms;
}

TEST_F(CommandLine, EveryCommandRefusesTheSameWayWithItsOwnUsage)
{
    struct Case {
        const char* command;
        // Pasted into the shell line without quotes, so the shell splits it: "export-adif3 my log"
        // hands over two names, hence "not 2" in the message.
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"decode", "--mark 150 --space 1445 x.wav", "--mark wants a frequency from 200 to 2500 Hz, not '150'"},
        {"encode", "--mark 150 --space 1445 AB", "--mark wants a frequency from 200 to 2500 Hz, not '150'"},
        {"receive", "--mark 150 --space 1445", "--mark wants a frequency from 200 to 2500 Hz, not '150'"},
        {"transmit", "--mark 150 --space 1445 AB", "--mark wants a frequency from 200 to 2500 Hz, not '150'"},
        {"transmit", "--mark 1275 --space 4000 AB", "--space wants a frequency from 200 to 2500 Hz, not '4000'"},
        {"decode", "--bogus x.wav", "unknown option '--bogus'"},
        {"encode", "--speed 50 AB", "unknown option '--speed'"},
        {"receive", "--port 1", "unknown option '--port'"},
        {"receive", "CQ", "unexpected argument 'CQ'"},
        {"transmit", "--capture", "--capture needs a device name"},
        {"transmit", "--port 9 AB", "--port wants a serial port number from 1 to 8"},
        // Every subcommand is named, from the first to the last.
        {"log", "", "log needs a subcommand: check, "},
        {"log", "", " list or worked\n"},
        {"log", "lst", "unknown log subcommand 'lst' (check, "},
        {"log", "export-text", "log export-text needs NAME, the name of the export without its extension\n"},
        {"log", "export-adif", "log export-adif needs NAME, the name of the export without its extension\n"},
        {"log", "export-adif3 my log", "log export-adif3 takes one NAME, not 2 (quote a name with spaces)"},
        {"log", "check now", "log check takes no argument"},
        {"help", "--markdown=yes", "--markdown takes no value, not 'yes'"},
        {"check", "now", "check takes no argument"},
    };
    for (const Case& c : cases) {
        // Standard input is empty, so a command that wrongly went on to read text would meet the
        // end at once instead of waiting for a keyboard.
        const Outcome r = sh(std::string("$K ") + c.command + " " + c.args + " </dev/null");
        EXPECT_EQ(r.status, 2) << c.command << " " << c.args;
        EXPECT_EQ(r.out, "") << c.command << " " << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.command << " " << c.args << ": " << r.err;
        // For a command with several forms only the first is looked for, right after "usage:
        // kavolin ".
        EXPECT_NE(r.err.find("usage: kavolin " + usage_forms(c.command).front() + "\n"), std::string::npos) << r.err;
    }
}

TEST_F(CommandLine, HelpListsEveryCommandAndEveryFormOfIt)
{
    const Outcome r = sh("$K --help");
    EXPECT_EQ(r.status, 0);
    // The two spaces before a form and the newline after it make the match a whole line, so a form
    // that is merely the beginning of a longer one does not count as listed.
    for (const char* command : kCommandNames)
        for (const std::string& form : usage_forms(command))
            EXPECT_NE(r.out.find("  kavolin " + form + "\n"), std::string::npos) << form << " in\n" << r.out;
}

TEST_F(CommandLine, TheReferenceShowsTheUsageLinesTheProgramHas)
{
    const std::filesystem::path root = source_directory();
    const std::string readme = slurp(root / "docs/command-line.md");
    // Stops here when the reference cannot be read; otherwise every form would be reported as
    // missing.
    ASSERT_FALSE(readme.empty()) << root;
    // With or without the global option in front.
    for (const char* command : kCommandNames) {
        for (const std::string& form : usage_forms(command)) {
            // The newlines on both sides demand a line of its own with exactly this wording, so
            // changing a usage line means changing the reference too.
            const bool shown = readme.find("\nkavolin " + form + "\n") != std::string::npos ||
                               readme.find("\nkavolin [--dir DIR] " + form + "\n") != std::string::npos;
            EXPECT_TRUE(shown) << form;
        }
    }
}

TEST_F(CommandLine, AWrongGlobalCommandLineIsStatusTwo)
{
    struct Case {
        const char* args;
        const char* message;
    };
    // In "--dir= check" the attached value is empty and the next word must not be taken in its
    // place. A missing directory is a wrong command line as well, with status 2 and the usage.
    const Case cases[] = {
        {"--dir", "--dir needs a directory"},
        {"--dir no-such-dir check", "no-such-dir: no such directory"},
        {"--dir=no-such-dir check", "no-such-dir: no such directory"},
        {"--dir= check", "--dir needs a directory"},
        {"--verbose check", "unknown option '--verbose'"},
        {"frobnicate", "unknown command 'frobnicate'"},
        {"--version --bogus", "unexpected '--bogus' after --version"},
        {"--help decode", "unexpected 'decode' after --help"},
    };
    for (const Case& c : cases) {
        const Outcome r = sh(std::string("$K ") + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find("usage: kavolin [--dir DIR]"), std::string::npos) << c.args << ": " << r.err;
    }
}

TEST_F(CommandLine, EveryCommandTakesTheAttachedForm)
{
    // The directory is made first because --dir refuses one that does not exist. The output of
    // "log add" is thrown away, so the call and the name found below can only come from "log
    // list".
    const Outcome logged = sh("mkdir d && $K --dir=d log add --call=DL1XYZ --name=Hans >/dev/null 2>&1 && "
                              "$K --dir=d log list --call=DL1XYZ --from=01/01/00");
    EXPECT_EQ(logged.status, 0) << logged.err;
    EXPECT_NE(logged.out.find("DL1XYZ"), std::string::npos) << logged.out;
    EXPECT_NE(logged.out.find("Hans"), std::string::npos) << logged.out;

    // The encoder's audio goes straight into the decoder through the pipe. The status is normally
    // that of the last command in a pipe, here decode; a failure of encode shows in the missing
    // text.
    const Outcome sent = sh("$K encode --mark=1275 --space=1445 CQ CQ DE F6ABC | "
                            "$K decode --speed=45 --decoder=classic --mark=1275 --space=1445 -");
    EXPECT_EQ(sent.status, 0) << sent.err;
    EXPECT_NE(sent.out.find("CQ CQ DE F6ABC"), std::string::npos) << sent.out;
}

}  // namespace
}  // namespace kavolin::test
