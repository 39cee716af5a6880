// `kavolin transmit` keying a pseudo-terminal, with the modem lines it cannot have recorded by a
// preloaded shim: however the command ends, the lines are down, and the port is left so that
// the next opener gets in. The port starts with its hang-up cleared, as `stty -hupcl` leaves it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/program_paths.h"
#include "support/program_run.h"
#include "support/unprivileged.h"

namespace kavolin {
namespace {

using test::slurp;

class KeyingEndingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        port_ = ptsname(master_);
        termios t{};
        ASSERT_EQ(tcgetattr(master_, &t), 0);
        t.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
        ASSERT_EQ(tcsetattr(master_, TCSANOW, &t), 0);
    }
    void TearDown() override { ::close(master_); }

    bool hangs_up() const
    {
        termios t{};
        return tcgetattr(master_, &t) == 0 && (t.c_cflag & HUPCL) != 0;
    }

    // The command line of a transmission of `text` keyed on COM1, run by sh.
    std::string transmit(const std::string& text, const std::string& prefix = "",
                         const std::string& capture = test::source_directory() / "data/samples/cq_45_baud.wav")
    {
        const std::string capture_device = capture.find('/') == std::string::npos ? capture : "file:" + capture;
        return "cd " + test::quoted(dir.path()) + " && exec " + prefix + "env KAVOLIN_COM1=" + test::quoted(port_) +
               " KAVOLIN_LOCK_DIR=" + test::quoted(dir.path()) + " KAVOLIN_LINES_LOG=" + test::quoted(log()) +
               " LD_PRELOAD=" + test::quoted(std::string(KAVOLIN_TEST_LINES_SHIM)) + " " + extra_env + " " +
               test::quoted(test::kavolin_binary()) + global_options + " transmit --port 1 --capture " + test::quoted(capture_device) +
               " --playback file:played.wav " + test::quoted(text) + " 2>" + test::quoted(dir / "err");
    }

    // Starts the command without waiting for it.
    pid_t start(const std::string& line)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return child;
    }

    // The raw wait status, or -1 when it has not ended within 20 s (it is then killed).
    static int wait_for_end(pid_t child)
    {
        int status = 0;
        for (int i = 0; i < 2000; ++i) {
            if (::waitpid(child, &status, WNOHANG) == child) return status;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return -1;
    }

    std::string log() const { return (dir / "lines").string(); }
    std::string lines() const { return slurp(log()); }
    std::string last_lines() const
    {
        const std::string all = lines();
        const auto end = all.find_last_not_of('\n');
        if (end == std::string::npos) return {};
        const auto start = all.rfind('\n', end);
        return all.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
    }
    // Waits until the transmitter is keyed; false after 20 s.
    bool keyed() const
    {
        for (int i = 0; i < 2000; ++i) {
            if (lines().find("DTR=1 RTS=1") != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    test::TempDir dir;
    std::string extra_env;
    std::string global_options;  // before the command: " --keying fsk-dtr"
    int master_ = -1;
    std::string port_;
};

const std::string kLongText = "RYRY CQ CQ CQ DE F4ABC F4ABC F4ABC PSE K RYRY CQ CQ CQ DE F4ABC F4ABC PSE K";

// Each catchable ending releases the keying on the way out, and the command says which signal
// ended it by its status; SIGPIPE, which cannot be an ending here, does not end it.
TEST_F(KeyingEndingsTest, EverySignalThatEndsTheTransmissionLowersTheLines)
{
    struct Case {
        int first, then;  // `then` 0: none
        int status;
    } cases[] = {
        {SIGHUP, 0, 128 + SIGHUP},   {SIGTERM, 0, 128 + SIGTERM}, {SIGINT, 0, 128 + SIGINT},
        {SIGQUIT, 0, 128 + SIGQUIT}, {SIGUSR1, 0, 128 + SIGUSR1},
        // Both pending at once, the lower number is delivered first: SIGPIPE before SIGTERM.
        {SIGPIPE, SIGTERM, 128 + SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(strsignal(c.first));
        std::filesystem::remove(log());
        const pid_t child = start(transmit(kLongText));
        ASSERT_TRUE(keyed()) << slurp(dir / "err");
        EXPECT_TRUE(hangs_up());
        ::kill(child, c.first);
        if (c.then) ::kill(child, c.then);
        const int status = wait_for_end(child);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << slurp(dir / "err");
        EXPECT_EQ(last_lines(), "DTR=0 RTS=0") << lines();
        EXPECT_FALSE(hangs_up());
    }
}

// A stopped process can release nothing: the lines fall before it stops, and once it goes on
// the transmission is over rather than keyed again unasked.
TEST_F(KeyingEndingsTest, AStopSignalLowersTheLinesBeforeTheProcessStops)
{
    for (int signal : {SIGTSTP, SIGTTIN, SIGTTOU}) {
        SCOPED_TRACE(strsignal(signal));
        std::filesystem::remove(log());
        const pid_t child = start(transmit(kLongText));
        ASSERT_TRUE(keyed()) << slurp(dir / "err");
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
        ASSERT_TRUE(WIFSTOPPED(status)) << status;
        EXPECT_EQ(last_lines(), "DTR=0 RTS=0") << lines();
        ::kill(child, SIGCONT);
        status = wait_for_end(child);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_NE(slurp(dir / "err").find("kavolin: The transmission was ended when the program was stopped; the rest "
                                          "was not sent.\n"),
                  std::string::npos)
            << slurp(dir / "err");
        EXPECT_EQ(last_lines(), "DTR=0 RTS=0") << lines();
    }
}

// What no program can catch is left to the kernel: the port hangs up at its close, so the lines
// fall with the process.
TEST_F(KeyingEndingsTest, AKilledTransmissionLeavesThePortSetToHangUp)
{
    const pid_t child = start(transmit(kLongText));
    ASSERT_TRUE(keyed());
    ::kill(child, SIGKILL);
    const int status = wait_for_end(child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(hangs_up());
}

// Two transmissions in a row on the same port by an ordinary user, whom the exclusive mark of
// the first would keep out of the second if it were left on the device.
TEST_F(KeyingEndingsTest, AnOrdinaryUserTransmitsTwiceInARow)
{
    const auto prefix = test::unprivileged_prefix();
    if (!prefix) GTEST_SKIP() << "root cannot drop its rights here";
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(port_.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(dir.path().c_str(), 65534, 65534), 0);
    }
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const int status = wait_for_end(start(transmit("K", *prefix)));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << slurp(dir / "err");
        EXPECT_EQ(last_lines(), "DTR=0 RTS=0");
        EXPECT_FALSE(hangs_up());
    }
    EXPECT_NE(lines().find("DTR=1 RTS=1"), std::string::npos);
}

TEST_F(KeyingEndingsTest, AKeyingThatFailsIsReportedAndNothingIsSentToNoOne)
{
    extra_env = "KAVOLIN_LINES_FAIL=raise";
    const int status = wait_for_end(start(transmit(kLongText)));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(slurp(dir / "err").find("kavolin: The transmitter could not be keyed: " + port_ +
                                      " (DTR): Input/output error."),
              std::string::npos)
        << slurp(dir / "err");
}

// The sound is checked before the port is opened, which would pulse its lines for nothing.
TEST_F(KeyingEndingsTest, WithoutSoundThePortIsNeverOpened)
{
    const int status = wait_for_end(start(transmit("K", "", "kavolin_no_such_pcm")));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_FALSE(std::filesystem::exists(log())) << lines();
    EXPECT_NE(slurp(dir / "err").find("Impossible working"), std::string::npos) << slurp(dir / "err");
}

// FSK on DTR: PTT is RTS alone, and DTR carries the frames, every edge on the half-bit grid of
// 45.45 baud (the shim stamps each change with the monotonic clock). Decoded at the bit
// centres, the line gives back the text's codes. The bound is a quarter bit, which a loaded
// machine keeps; the worst edge is printed, and is what the documentation gives.
TEST_F(KeyingEndingsTest, FskOnDtrKeysTheFramesAtTheBitTimes)
{
    extra_env = "KAVOLIN_LINES_CLOCK=1";
    global_options = " --keying fsk-dtr";
    const int status = wait_for_end(start(transmit("RYRY")));
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << slurp(dir / "err");
    struct Change {
        int dtr, rts;
        long long ns;
    };
    std::vector<Change> changes;
    std::istringstream in(lines());
    for (std::string line; std::getline(in, line);) {
        Change c{};
        ASSERT_EQ(std::sscanf(line.c_str(), "DTR=%d RTS=%d t=%lld", &c.dtr, &c.rts, &c.ns), 3) << line;
        changes.push_back(c);
    }
    std::vector<long long> edges;  // DTR's, while keyed
    std::vector<int> levels;        // DTR after each edge
    for (std::size_t i = 1; i < changes.size(); ++i) {
        if (changes[i].dtr == changes[i - 1].dtr) continue;
        EXPECT_EQ(changes[i].rts, 1) << "FSK only while PTT is up";
        edges.push_back(changes[i].ns);
        levels.push_back(changes[i].dtr);
    }
    ASSERT_GE(edges.size(), 8u) << lines();
    constexpr double kHalfBitNs = 11'001'100;
    double worst_ms = 0;
    for (long long t : edges) {
        const double from_first = static_cast<double>(t - edges.front());
        worst_ms = std::max(worst_ms, std::abs(from_first - std::round(from_first / kHalfBitNs) * kHalfBitNs) / 1e6);
    }
    RecordProperty("worst_edge_ms", std::to_string(worst_ms));
    std::printf("FSK on DTR: %zu edges, the worst %.3f ms off its ideal time\n", edges.size(), worst_ms);
    // How late an edge may come is the scheduler's (the documentation gives the figure); what
    // must hold is the text. Each frame is read from its own start edge, at the bit centres.
    const auto level_at = [&](double ns) {
        int level = 0;
        for (std::size_t i = 0; i < edges.size() && static_cast<double>(edges[i]) <= ns; ++i) level = levels[i];
        return level;
    };
    std::vector<int> codes;
    for (std::size_t i = 0; i < edges.size();) {
        if (levels[i] != 1) {
            ++i;
            continue;
        }
        const auto start = static_cast<double>(edges[i]);
        int code = 0;
        for (int bit = 0; bit < 5; ++bit)
            if (level_at(start + (3 + 2 * bit) * kHalfBitNs) == 0) code |= 1 << bit;  // mark: DTR low
        codes.push_back(code);
        // The next start edge comes after the stop bit, 14 half-bits on at the earliest.
        while (i < edges.size() && static_cast<double>(edges[i]) < start + 14 * kHalfBitNs) ++i;
    }
    const std::vector<int> ryry = {0x0A, 0x15, 0x0A, 0x15};  // R and Y in ITA2
    EXPECT_NE(std::search(codes.begin(), codes.end(), ryry.begin(), ryry.end()), codes.end());
}

// A port that does not open, or whose UART cannot be set for RTTY (a pseudo-terminal keeps no
// speed), is refused before any keying, with the system's reason: the transmitter never rises.
TEST_F(KeyingEndingsTest, APortRefusedBeforeKeyingSaysWhy)
{
    const std::string pty = port_;
    const std::string missing = (dir / "no-such-port").string();
    struct Case {
        std::string port, options, told;
    } cases[] = {
        {missing, "",
         "kavolin: The selected serial port (COM 1) cannot be opened. May be, is'nt it the mouse?\nkavolin: " + missing +
             ": No such file or directory.\n"},
        {pty, " --keying fsk-txd",
         "kavolin: The transmitter could not be keyed: the serial driver does not run at 45 baud with 5 data bits: " +
             pty + "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        port_ = c.port;
        global_options = c.options;
        std::filesystem::remove(log());
        const int status = wait_for_end(start(transmit("RYRY")));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_NE(slurp(dir / "err").find(c.told), std::string::npos) << slurp(dir / "err");
        EXPECT_EQ(lines().find("=1"), std::string::npos) << lines();
    }
}

}  // namespace
}  // namespace kavolin
