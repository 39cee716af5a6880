// `kavolin transmit` keying a rig by its own command through a rigctld that other programs
// share: the rig is released however the program ends, SIGKILL included, another program's
// PTT is neither keyed over nor lowered, and a rigctld that dies ends the transmission.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include "support/program_paths.h"
#include "support/program_run.h"
#include "support/rigctld.h"
#include "support/temp_dir.h"

namespace kavolin {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;
using test::slurp;

const std::string kLongText = "RYRY CQ CQ CQ DE F4ABC F4ABC F4ABC PSE K RYRY CQ CQ CQ DE F4ABC F4ABC PSE K";

class CatKeyingEndingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!daemon.running()) GTEST_SKIP() << "rigctld is not installed";
    }
    void TearDown() override
    {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
    }

    void start(const std::string& text)
    {
        const std::string line =
            "cd " + test::quoted(dir.path()) + " && exec " + test::quoted(test::kavolin_binary()) +
            " --ptt cat --rig 2 --rig-port " + daemon.address() + " transmit --capture file:" +
            test::quoted(test::source_directory() / "data/samples/cq_45_baud.wav") + " --playback file:played.wav " +
            test::quoted(text) + " 2>" + test::quoted(dir / "err");
        child_ = ::fork();
        if (child_ == 0) {
            ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    // The raw wait status, or -1 when it has not ended within 20 s.
    int wait_for_end()
    {
        int status = -1;
        for (int i = 0; i < 2000; ++i) {
            if (::waitpid(child_, &status, WNOHANG) == child_) {
                child_ = -1;
                return status;
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }

    // Waits until the rig reads `ptt`; the time it took, or nothing after `bound`.
    std::optional<Steady::duration> ptt_reads(const std::string& ptt, Steady::duration bound = 20s)
    {
        const auto begin = Steady::now();
        while (Steady::now() - begin < bound) {
            if (daemon.ask("t") == ptt) return Steady::now() - begin;
            std::this_thread::sleep_for(5ms);
        }
        return std::nullopt;
    }

    std::string err() const { return slurp(dir / "err"); }

    test::Rigctld daemon;
    test::TempDir dir;
    pid_t child_ = -1;
};

// What no program can catch: its guardian releases the rig within a second.
TEST_F(CatKeyingEndingsTest, TheRigIsReleasedWithinASecondOfAnUncatchableEnd)
{
    for (int signal : {SIGKILL, SIGSEGV, SIGABRT}) {
        SCOPED_TRACE(strsignal(signal));
        start(kLongText);
        ASSERT_TRUE(ptt_reads("1")) << err();
        ::kill(child_, signal);
        const int status = wait_for_end();
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        const auto released = ptt_reads("0", 5s);
        ASSERT_TRUE(released) << "still keyed 5 s after the end";
        EXPECT_LT(*released, 1s);
    }
}

TEST_F(CatKeyingEndingsTest, AnEndingTheProgramCatchesReleasesTheRigOnItsWayOut)
{
    start(kLongText);
    ASSERT_TRUE(ptt_reads("1")) << err();
    ::kill(child_, SIGTERM);
    const int status = wait_for_end();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << err();
    EXPECT_EQ(daemon.ask("t"), "0");
}

TEST_F(CatKeyingEndingsTest, CtrlZReleasesTheRigBeforeTheProcessStops)
{
    start(kLongText);
    ASSERT_TRUE(ptt_reads("1")) << err();
    ::kill(child_, SIGTSTP);
    int status = 0;
    ASSERT_EQ(::waitpid(child_, &status, WUNTRACED), child_);
    ASSERT_TRUE(WIFSTOPPED(status)) << status;
    EXPECT_EQ(daemon.ask("t"), "0");
    ::kill(child_, SIGCONT);
    status = wait_for_end();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTSTP);
    EXPECT_EQ(daemon.ask("t"), "0");
}

// Another program on the air through the same rigctld: nothing is sent over it, and its PTT
// is still up when this one has given up.
TEST_F(CatKeyingEndingsTest, AnotherProgramsPttIsNeitherKeyedOverNorLowered)
{
    ASSERT_EQ(daemon.ask("T 1"), "RPRT 0");
    start("K");
    const int status = wait_for_end();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(err().find("kavolin: The transmitter could not be keyed: rig 2"), std::string::npos) << err();
    EXPECT_NE(err().find("another program is transmitting on it (its PTT is on)."), std::string::npos) << err();
    EXPECT_EQ(daemon.ask("t"), "1");
}

TEST_F(CatKeyingEndingsTest, ARigctldThatDiesEndsTheTransmissionWithinASecond)
{
    start(kLongText);
    ASSERT_TRUE(ptt_reads("1")) << err();
    daemon.kill_now();
    const auto killed = Steady::now();
    const int status = wait_for_end();
    const auto took = Steady::now() - killed;
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_LT(took, 1500ms) << "the 1 s bound and the end of the command";
    EXPECT_NE(err().find("the rig was lost while transmitting"), std::string::npos) << err();
}

}  // namespace
}  // namespace kavolin
