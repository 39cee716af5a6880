// The station's rig from the command line: `kavolin rig`, the log's frequency, and keying through
// the rig's own command, against hamlib's dummy rig behind a rigctld on the loopback.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "support/program_run.h"
#include "support/rigctld.h"

namespace kavolin {
namespace {

using test::quoted;

// googletest builds a new fixture for each test, so every test has its own rigctld, and a
// frequency or PTT state left by one cannot reach the next. SetUp puts the rig on a known
// frequency and mode; rig() and transmit() only build pieces of command line for the tests to run.
class RigCommandTest : public test::ProgramRun {
protected:
    void SetUp() override
    {
        // A skip or a failed assertion here keeps the test body from running.
        if (!daemon.running()) GTEST_SKIP() << "rigctld is not installed";
        // rigctld takes hertz, so 14085500 is the 14085.5 kHz expected below; "RPRT 0" is its
        // reply for success.
        ASSERT_EQ(daemon.ask("F 14085500"), "RPRT 0");
        ASSERT_EQ(daemon.ask("M USB 2400"), "RPRT 0");
    }
    std::string rig() const { return "--rig 2 --rig-port " + daemon.address(); }
    // A transmission of `text` on file devices, keyed by the rig's command.
    std::string transmit(const std::string& text) const
    {
        return "$K " + rig() + " --ptt cat transmit --capture " +
               quoted("file:" + (test::source_directory() / "data/samples/cq_45_baud.wav").string()) +
               " --playback file:played.wav " + quoted(text);
    }
    // Asks for the PTT state about every 10 ms, up to 2000 times, so a state that never comes
    // costs at least 20 seconds before the answer is false.
    bool ptt_becomes(const char* state) const
    {
        for (int i = 0; i < 2000; ++i) {
            if (daemon.ask("t") == state) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    test::Rigctld daemon;
};

TEST_F(RigCommandTest, RigPrintsTheFrequencyInKilohertzAndTheMode)
{
    // The options are accepted both with a space and with an equals sign.
    for (const std::string& options : {rig(), "--rig=2 --rig-port=" + daemon.address()}) {
        const test::Outcome r = sh("$K " + options + " rig");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "14085.5 kHz USB\n");
    }
    // Model 1 is hamlib's built-in dummy, which needs no port and starts on 145 MHz FM. A whole
    // number of kilohertz is printed without a decimal point.
    const test::Outcome dummy = sh("$K --rig 1 rig");
    EXPECT_EQ(dummy.out, "145000 kHz FM\n") << dummy.err;
}

// The station setup's rig is the one asked, unless the command line names another or none.
TEST_F(RigCommandTest, TheStationSetupsRigUnlessTheCommandLineSaysOtherwise)
{
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the program reads it.
    std::ofstream(dir / "kavolin.conf") << "# my station\nrig_model = 2\nrig_port = " << daemon.address() << "\n";
    EXPECT_EQ(sh("$K rig").out, "14085.5 kHz USB\n");
    // The file's port is its rig's: another model is asked on its own.
    EXPECT_EQ(sh("$K --rig 1 rig").out, "145000 kHz FM\n");
    const test::Outcome none = sh("$K --rig none rig");
    // Having no rig is a failure of the command, status 1, not a wrong command line, status 2.
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("kavolin: no rig is set: choose one in the station setup window"), std::string::npos)
        << none.err;
}

TEST_F(RigCommandTest, ARigThatDoesNotAnswerIsNamedWithItsPort)
{
    const std::string nowhere = "127.0.0.1:" + std::to_string(test::free_loopback_port());
    const test::Outcome r = sh("$K --rig 2 --rig-port " + nowhere + " rig");
    EXPECT_EQ(r.status, 1);
    // rfind from position 0 matches only at the very start, so this must be the first thing on
    // standard error. The reason after the port is left open.
    EXPECT_EQ(r.err.rfind("kavolin: rig 2 (Hamlib NET rigctl) on " + nowhere + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("kavolin: Is rigctld running there?"), std::string::npos) << r.err;
}

TEST_F(RigCommandTest, WrongStationOptionsAreRefused)
{
    const struct {
        const char* options;
        const char* problem;
    } cases[] = {
        {"--rig abc", "--rig wants a rig model number ('rigctl -l' lists them) or none, not 'abc'"},
        {"--rig-speed 4800 --rig", "--rig needs a rig model number"},
        {"--rig-speed 12", "--rig-speed wants a speed in baud from 50 to 1000000, not '12'"},
        {"--ptt vox", "unknown keying 'vox' (lines, cat or none)"},
        {"--rig-port=", "--rig-port needs a serial device or host:port"},
    };
    for (const auto& c : cases) {
        // The case that ends in --rig tests a missing value. With " rig" added, that word would be
        // taken as the model number and a different message would come out.
        const test::Outcome r = sh(std::string("$K ") + c.options + (std::string(c.options).ends_with("--rig") ? "" : " rig"));
        EXPECT_EQ(r.status, 2) << c.options;
        EXPECT_NE(r.err.find(std::string("kavolin: ") + c.problem), std::string::npos) << r.err;
    }
}

// Without --freq the contact is logged on the rig's dial frequency; with it, as typed. A rig that
// does not answer costs the field, not the contact.
TEST_F(RigCommandTest, LogAddTakesTheFrequencyFromTheRig)
{
    ASSERT_EQ(sh("$K " + rig() + " log add --call DL1XYZ").status, 0);
    ASSERT_EQ(sh("$K " + rig() + " log add --call F5ABC --freq 7040").status, 0);
    // No daemon listens on this port, so the rig cannot answer.
    const std::string nowhere = "127.0.0.1:" + std::to_string(test::free_loopback_port());
    const test::Outcome silent = sh("$K --rig 2 --rig-port " + nowhere + " log add --call G3XYZ");
    EXPECT_EQ(silent.status, 0);
    EXPECT_NE(silent.err.find("; Freq left empty"), std::string::npos) << silent.err;
    const std::string list = sh("$K log list").out;
    // The columns are padded to fixed widths, 15 for the call and 12 for the frequency, with an
    // empty one of 18 between them. The closing bar therefore shows that nothing follows the
    // number.
    EXPECT_NE(list.find("|DL1XYZ         |" + std::string(18, ' ') + "|14085.5     |"), std::string::npos) << list;
    EXPECT_NE(list.find("|F5ABC          |" + std::string(18, ' ') + "|7040        |"), std::string::npos) << list;
    EXPECT_NE(list.find("|G3XYZ          |" + std::string(18, ' ') + "|            |"), std::string::npos) << list;
}

// The rig's PTT is on while the text goes out and off after it, however the command ends.
TEST_F(RigCommandTest, KeyingByTheRigsCommandIsReleasedAtTheEndAndOnSigterm)
{
    const test::Outcome sent = sh(transmit("K"));
    EXPECT_EQ(sent.status, 0) << sent.err;
    EXPECT_EQ(daemon.ask("t"), "0");

    // With exec the program takes over the shell's process, so the SIGTERM sent to the child
    // reaches the program itself. The longer text leaves time to catch it while it is still
    // sending.
    const std::string line = "cd " + quoted(dir.path()) + " && K=" + quoted(test::kavolin_binary()) + " && exec " +
                             transmit("RYRY CQ CQ CQ DE F4ABC F4ABC PSE K RYRY CQ CQ CQ DE F4ABC PSE K") + " 2>err";
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails; _exit leaves without running the test program's exit
        // handlers in the child.
        _exit(127);
    }
    // The signal must wait until the rig is keyed, otherwise the PTT would be off at the end
    // without having been released.
    ASSERT_TRUE(ptt_becomes("1")) << test::slurp(dir / "err");
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The program has to catch the signal and exit by itself, with 128 + 15 = 143, rather than be
    // killed by it.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << test::slurp(dir / "err");
    EXPECT_EQ(daemon.ask("t"), "0");
}

TEST_F(RigCommandTest, KeyingByTheRigNeedsARigThatAnswers)
{
    const test::Outcome no_rig = sh("$K --ptt cat transmit --playback file:played.wav K");
    // With no rig chosen the command line itself is refused, status 2; a rig that is chosen but
    // silent, below, gives status 1.
    EXPECT_EQ(no_rig.status, 2);
    EXPECT_NE(no_rig.err.find("--ptt cat needs a rig"), std::string::npos) << no_rig.err;

    const std::string nowhere = "127.0.0.1:" + std::to_string(test::free_loopback_port());
    const test::Outcome silent =
        sh("$K --rig 2 --rig-port " + nowhere + " --ptt cat transmit --capture " +
           quoted("file:" + (test::source_directory() / "data/samples/cq_45_baud.wav").string()) +
           " --playback file:played.wav K");
    EXPECT_EQ(silent.status, 1);
    EXPECT_NE(silent.err.find("kavolin: rig 2 (Hamlib NET rigctl) on " + nowhere), std::string::npos) << silent.err;
    // No playback file means the command gave up before any sound was written.
    EXPECT_FALSE(std::filesystem::exists(dir / "played.wav"));
}

}  // namespace
}  // namespace kavolin
