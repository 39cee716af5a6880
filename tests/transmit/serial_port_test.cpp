#include "transmit/serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <fstream>

#include "station/language.h"
#include "station/station.h"
#include "support/fakes.h"
#include "support/pty_serial_system.h"
#include "support/temp_dir.h"
#include "transmit/serial_lock.h"

namespace kavolin {
namespace {

using History = std::vector<std::string>;

// Records the system calls in order; the answers are the test's.
class RecordingSerialSystem final : public SerialSystem {
public:
    bool claim(const std::string& path, PortHolder& holder) override
    {
        history.push_back("claim " + path);
        if (!claim_answer) holder = claim_holder;
        return claim_answer;
    }
    void release(const std::string& path) override { history.push_back("release " + path); }
    int open_device(const std::string& path) override
    {
        history.push_back("open " + path);
        errno = ENOENT;
        return open_answer;
    }
    bool take_exclusive(int) override
    {
        history.push_back("exclusive");
        errno = EBUSY;
        return exclusive_answer;
    }
    void give_up_exclusive(int) override { history.push_back("shared"); }
    bool read_settings(int, bool& hangs_up) override
    {
        history.push_back("settings");
        hangs_up = hang_up_found;
        return settings_answer;
    }
    bool set_hang_up(int, bool on) override
    {
        history.push_back(on ? "hang-up on" : "hang-up off");
        return true;
    }
    bool set_line(int, int line, bool raised) override
    {
        history.push_back(std::string(line == TIOCM_DTR ? "DTR" : "RTS") + (raised ? "+" : "-"));
        errno = EIO;
        return line_answer;
    }
    void close_device(int) override { history.push_back("close"); }

    History history;
    bool claim_answer = true;
    PortHolder claim_holder;
    int open_answer = 7;
    bool exclusive_answer = true;
    bool settings_answer = true;
    bool hang_up_found = false;
    bool line_answer = true;
};

// Sets or clears an environment variable for the test's length.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* v = std::getenv(name)) old_ = v, had_ = true;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

struct SerialPortTest : ::testing::Test {
    RecordingSerialSystem system;  // outlives the station, whose port closes through it
    test::RecordingMessages messages;
    test::ManualClock clock;
    Station s{messages, clock};
    ScopedEnv no_com2{"KAVOLIN_COM2", nullptr};

    void SetUp() override
    {
        s.serial_port.use_system(system);
        s.Langue = kEnglish;
    }
};

TEST(SerialDevicePath, ComNIsTtySNMinusOneUnlessTheEnvironmentNamesAnother)
{
    ScopedEnv com1("KAVOLIN_COM1", "/dev/ttyUSB0");
    ScopedEnv com8("KAVOLIN_COM8", nullptr);
    ScopedEnv com3("KAVOLIN_COM3", "");
    EXPECT_EQ(serial_device_path(1), "/dev/ttyUSB0");
    EXPECT_EQ(serial_device_path(3), "/dev/ttyS2");  // an empty variable names nothing
    EXPECT_EQ(serial_device_path(8), "/dev/ttyS7");
}

// Linux raises both lines on open: they are lowered at once, and again before every close, so
// the transmitter is keyed only by the keying itself. While the port is held the kernel is told
// to lower them at its close, whatever ends the program; the next opener finds the port shared
// and its hang-up setting as it was.
TEST_F(SerialPortTest, TheLinesAreLoweredAfterEveryOpenAndBeforeEveryClose)
{
    ASSERT_TRUE(open_port(s, 2));
    EXPECT_TRUE(s.serial_port.set_dtr(true));
    EXPECT_TRUE(s.serial_port.set_rts(true));
    s.serial_port.set_dtr(false);
    s.serial_port.set_rts(false);
    close_port(s);
    EXPECT_EQ(system.history,
              (History{"claim /dev/ttyS1", "open /dev/ttyS1", "exclusive", "DTR-", "RTS-", "settings", "hang-up on",
                       "DTR+", "RTS+", "DTR-", "RTS-", "DTR-", "RTS-", "hang-up off", "shared", "close",
                       "release /dev/ttyS1"}));
    EXPECT_FALSE(s.serial_port.is_open());
}

TEST_F(SerialPortTest, AHangUpAlreadySetIsLeftAsItIs)
{
    system.hang_up_found = true;
    ASSERT_TRUE(open_port(s, 2));
    close_port(s);
    EXPECT_EQ(std::count_if(system.history.begin(), system.history.end(),
                            [](const std::string& h) { return h.rfind("hang-up", 0) == 0; }),
              0);
}

TEST_F(SerialPortTest, OpeningAgainClosesTheHeldPortFirst)
{
    ASSERT_TRUE(open_port(s, 2));
    system.history.clear();
    ASSERT_TRUE(open_port(s, 2));
    EXPECT_EQ(system.history,
              (History{"DTR-", "RTS-", "hang-up off", "shared", "close", "release /dev/ttyS1", "claim /dev/ttyS1",
                       "open /dev/ttyS1", "exclusive", "DTR-", "RTS-", "settings", "hang-up on"}));
}

// A port whose lines cannot be set cannot key: it fails where the operator checks it, lets the
// device go for the next opener, and a failed change later on says which line and why.
TEST_F(SerialPortTest, LinesThatCannotBeSetFailTheOpenAndEveryChangeSaysWhy)
{
    system.line_answer = false;
    EXPECT_FALSE(open_port(s, 2));
    EXPECT_EQ(system.history, (History{"claim /dev/ttyS1", "open /dev/ttyS1", "exclusive", "DTR-", "RTS-", "shared",
                                       "close", "release /dev/ttyS1"}));
    EXPECT_EQ(s.serial_port.open_failure().error, EIO);

    system.line_answer = true;
    ASSERT_TRUE(open_port(s, 2));
    system.line_answer = false;
    EXPECT_FALSE(s.serial_port.set_rts(true));
    EXPECT_EQ(s.serial_port.failure(), "/dev/ttyS1 (RTS): Input/output error");
}

TEST_F(SerialPortTest, APortHeldByAnotherProgramIsLetGoWithoutTouchingItsLines)
{
    system.exclusive_answer = false;
    EXPECT_FALSE(open_port(s, 2));
    EXPECT_FALSE(s.serial_port.is_open());
    s.serial_port.set_dtr(true);  // keying on no port does nothing
    EXPECT_EQ(system.history,
              (History{"claim /dev/ttyS1", "open /dev/ttyS1", "exclusive", "close", "release /dev/ttyS1"}));
    EXPECT_EQ(s.serial_port.open_failure().error, EBUSY);
}

TEST_F(SerialPortTest, APortLockedOrOpenElsewhereIsNeverOpened)
{
    system.claim_answer = false;
    EXPECT_FALSE(open_port(s, 2));
    EXPECT_EQ(system.history, (History{"claim /dev/ttyS1"}));
    EXPECT_FALSE(open_port_for_launch(s, true, 2));
    ASSERT_EQ(messages.shown.size(), 1u);
}

// Our line after the specified texts: the device, the system's reason, and who holds it or
// what to do.
TEST(PortFailureReason, NamesTheDeviceTheReasonAndTheHolderOrTheRemedy)
{
    const pid_t self = ::getpid();
    const std::string me = process_name(self), pid = std::to_string(self);
    ASSERT_FALSE(me.empty());
    struct Case {
        PortFailure failure;
        uint8_t langue;
        std::string expected;
    } cases[] = {
        {{"/dev/ttyUSB0", ENOENT, {}}, kEnglish, "/dev/ttyUSB0: No such file or directory."},
        {{"/dev/ttyS0", 0, {self, false}}, kEnglish, "/dev/ttyS0 is open in " + me + " (pid " + pid + ")."},
        {{"/dev/ttyS0", 0, {self, false}}, kFrench, "/dev/ttyS0 est ouvert par " + me + " (pid " + pid + ")."},
        {{"/dev/ttyS0", 0, {self, true}}, kEnglish,
         "/dev/ttyS0 is locked by " + me + " (pid " + pid + ") through " + uucp_lock_path("/dev/ttyS0") + "."},
        {{"/dev/ttyS0", EBUSY, {}}, kEnglish, "/dev/ttyS0 is held by another program (Device or resource busy)."},
        {{"/tmp/x", ENOTTY, {}}, kEnglish,
         "/tmp/x is not a serial port whose lines can be set (Inappropriate ioctl for device)."},
    };
    for (const Case& c : cases) EXPECT_EQ(port_failure_reason(c.failure, c.langue), c.expected);

    // A device of a group the user is not in: the group to join, and how.
    const std::string denied = port_failure_reason({"/no/such/device", EACCES, {}}, kEnglish);
    EXPECT_NE(denied.find("/no/such/device: Permission denied; join its group dialout"), std::string::npos) << denied;
    EXPECT_NE(denied.find("sudo adduser "), std::string::npos) << denied;
    EXPECT_NE(port_failure_reason({"/no/such/device", EACCES, {}}, kFrench).find("rejoignez son groupe dialout"),
              std::string::npos);
}

TEST_F(SerialPortTest, UnreadableSettingsFailTheOpenButTheHandleStaysUntilTheNextOpen)
{
    system.settings_answer = false;
    EXPECT_FALSE(open_port(s, 2));
    EXPECT_TRUE(s.serial_port.is_open());
    system.settings_answer = true;
    system.history.clear();
    EXPECT_TRUE(open_port(s, 2));
    EXPECT_EQ(system.history.front(), "DTR-");
}

TEST_F(SerialPortTest, CheckTexts)
{
    struct Case {
        uint8_t langue;
        bool in_use;
        int open_answer;
        const char* status;
    } cases[] = {
        {kEnglish, false, 7, "No selected serial port."},
        {kFrench, false, 7, "Pas de port série sélectionné."},
        {kEnglish, true, 7, "Success when opening the serial port COM 2."},
        {kFrench, true, 7, "Réussite de l'ouverture du port série COM 2."},
        {kEnglish, true, -1,
         "Failure when opening the serial port COM 2. May be, is'nt it the mouse?\n"
         "/dev/ttyS1: No such file or directory."},
        {kFrench, true, -1,
         "Echec de l'ouverture du port série COM 2. Serait-ce la souris?\n/dev/ttyS1 : No such file or directory."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        system.history.clear();
        system.open_answer = c.open_answer;
        s.Langue = c.langue;
        EXPECT_EQ(Verification_port_serie(s, c.in_use, 2), c.status);
        EXPECT_FALSE(s.serial_port.is_open());
        if (!c.in_use) {
            EXPECT_TRUE(system.history.empty());
        } else if (c.open_answer >= 0) {
            ASSERT_GE(system.history.size(), 2u);
            EXPECT_EQ(system.history[system.history.size() - 2], "close");
            EXPECT_EQ(system.history.back(), "release /dev/ttyS1");
        }
    }
}

TEST_F(SerialPortTest, TheLaunchShowsAMessageWhenThePortCannotBeOpened)
{
    EXPECT_TRUE(open_port_for_launch(s, false, 2));
    EXPECT_TRUE(system.history.empty());
    system.open_answer = -1;
    EXPECT_FALSE(open_port_for_launch(s, true, 2));
    s.Langue = kFrench;
    EXPECT_FALSE(open_port_for_launch(s, true, 2));
    EXPECT_EQ(messages.texts(),
              (History{"The selected serial port (COM 2) cannot be opened. May be, is'nt it the mouse?",
                       "Le port série sélectionné (COM 2) ne peut être ouvert. Serait-ce la souris?"}));
    EXPECT_EQ(s.config.status_line, "/dev/ttyS1 : No such file or directory.");
    system.open_answer = 7;
    EXPECT_TRUE(open_port_for_launch(s, true, 2));
    EXPECT_TRUE(s.serial_port.is_open());
}

// The real system calls on a pseudo-terminal, which stands in for a serial device, with the
// lock files in a folder of the test's own. A pseudo-terminal has no modem lines: their changes
// are recorded instead.
class PseudoTerminalTest : public ::testing::Test {
protected:
    PseudoTerminalTest() { lines.conventions = true; }

    void SetUp() override
    {
        locks_ = std::make_unique<ScopedEnv>("KAVOLIN_LOCK_DIR", lock_dir.path().c_str());
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        path_ = ptsname(master_);
    }
    void TearDown() override { ::close(master_); }

    // A process of its own that holds the port open until the test ends it.
    pid_t hold_elsewhere()
    {
        int ready[2];
        if (::pipe(ready) != 0) return -1;
        const pid_t child = ::fork();
        if (child == 0) {
            const int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            const char ok = fd >= 0 ? '1' : '0';
            (void)!::write(ready[1], &ok, 1);
            ::pause();
            _exit(0);
        }
        char ok = 0;
        (void)!::read(ready[0], &ok, 1);
        ::close(ready[0]);
        ::close(ready[1]);
        return ok == '1' ? child : -1;
    }
    static void end(pid_t child)
    {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    std::string lock_file() const { return uucp_lock_path(path_); }

    // The settings the pair shares, read on the side the program does not hold.
    bool hangs_up() const
    {
        termios t{};
        return ::tcgetattr(master_, &t) == 0 && (t.c_cflag & HUPCL) != 0;
    }
    void set_hang_up(bool on) const
    {
        termios t{};
        ASSERT_EQ(::tcgetattr(master_, &t), 0);
        t.c_cflag = on ? t.c_cflag | HUPCL : t.c_cflag & ~static_cast<tcflag_t>(HUPCL);
        ASSERT_EQ(::tcsetattr(master_, TCSANOW, &t), 0);
    }
    // Whether the device refuses other openers (root is let in to ask).
    bool exclusive() const
    {
        const int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return errno == EBUSY;
        int on = 0;
        ::ioctl(fd, TIOCGEXCL, &on);
        ::close(fd);
        return on != 0;
    }

    test::PtySerialSystem lines;
    test::TempDir lock_dir;
    std::unique_ptr<ScopedEnv> locks_;
    int master_ = -1;
    std::string path_;
};

TEST_F(PseudoTerminalTest, APortOpenInAnotherProcessIsRefused)
{
    ScopedEnv com3("KAVOLIN_COM3", path_.c_str());
    const pid_t holder = hold_elsewhere();
    ASSERT_GT(holder, 0);
    SerialPort port(lines);
    EXPECT_FALSE(port.open(3));
    EXPECT_FALSE(std::filesystem::exists(lock_file()));
    EXPECT_EQ(port_failure_reason(port.open_failure(), kEnglish).rfind(path_ + " is open in ", 0), 0u);
    EXPECT_NE(port_failure_reason(port.open_failure(), kEnglish).find("(pid " + std::to_string(holder) + ")."),
              std::string::npos);
    end(holder);
    EXPECT_TRUE(port.open(3));
}

TEST_F(PseudoTerminalTest, TheUucpLockIsTakenHonouredAndClearedWhenStale)
{
    ScopedEnv com3("KAVOLIN_COM3", path_.c_str());
    const auto write_lock = [&](pid_t pid) {
        char text[16];
        std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
        std::ofstream(lock_file()) << text;
    };
    SerialPort port(lines);
    write_lock(::getppid());  // a living process
    EXPECT_FALSE(port.open(3));
    EXPECT_EQ(port.open_failure().holder.pid, ::getppid());
    EXPECT_TRUE(port.open_failure().holder.by_lock_file);

    const pid_t gone = ::fork();
    if (gone == 0) _exit(0);
    ::waitpid(gone, nullptr, 0);
    write_lock(gone);  // left by a process that has ended
    ASSERT_TRUE(port.open(3));
    std::ifstream in(lock_file());
    int owner = 0;
    in >> owner;
    EXPECT_EQ(owner, ::getpid());
    port.close();
    EXPECT_FALSE(std::filesystem::exists(lock_file()));
}

TEST_F(PseudoTerminalTest, WithoutALockFolderThePortOpensUnlocked)
{
    ScopedEnv com3("KAVOLIN_COM3", path_.c_str());
    ScopedEnv nowhere("KAVOLIN_LOCK_DIR", (lock_dir / "missing").c_str());
    SerialPort port(lines);
    EXPECT_TRUE(port.open(3));
}

TEST_F(PseudoTerminalTest, APortHeldByOneOpenerCannotBeOpenedByAnother)
{
    ScopedEnv com3("KAVOLIN_COM3", path_.c_str());
    SerialPort first(lines), second(lines);
    ASSERT_TRUE(first.open(3));
    EXPECT_FALSE(second.open(3));
    first.close();
    EXPECT_TRUE(second.open(3));
}

// The exclusive mark stays on a pseudo-terminal whose other end is still held: cleared before
// the close, so that the next program (or the next transmission, for an ordinary user) gets in.
// The hang-up is set while the port is held and put back as it was after.
TEST_F(PseudoTerminalTest, WhileHeldThePortIsExclusiveAndHangsUpAfterItIsAsItWas)
{
    ScopedEnv com3("KAVOLIN_COM3", path_.c_str());
    set_hang_up(false);
    SerialPort port(lines);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(port.open(3));
        EXPECT_TRUE(exclusive());
        EXPECT_TRUE(hangs_up());
        port.close();
        EXPECT_FALSE(exclusive());
        EXPECT_FALSE(hangs_up());
        const int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        EXPECT_GE(fd, 0) << std::strerror(errno);
        ::close(fd);
    }
}

// The real line calls: a pseudo-terminal cannot key, and says so where the port is checked.
TEST_F(PseudoTerminalTest, ADeviceWithoutModemLinesDoesNotOpenAndIsLetGo)
{
    ScopedEnv com3("KAVOLIN_COM3", path_.c_str());
    SerialPort port;
    EXPECT_FALSE(port.open(3));
    EXPECT_EQ(port_failure_reason(port.open_failure(), kEnglish),
              path_ + " is not a serial port whose lines can be set (Inappropriate ioctl for device).");
    EXPECT_FALSE(exclusive());
    EXPECT_FALSE(std::filesystem::exists(lock_file()));
}

TEST_F(PseudoTerminalTest, ADeviceThatIsMissingOrNotATerminalDoesNotOpen)
{
    test::TempDir dir;
    std::ofstream(dir / "plain") << "x";
    const std::string plain = (dir / "plain").string(), missing = (dir / "missing").string();
    SerialPort port(lines);
    {
        ScopedEnv com4("KAVOLIN_COM4", plain.c_str());
        EXPECT_FALSE(port.open(4));
    }
    {
        ScopedEnv com4("KAVOLIN_COM4", missing.c_str());
        EXPECT_FALSE(port.open(4));
        EXPECT_FALSE(std::filesystem::exists(missing));  // existing devices only
    }
}

}  // namespace
}  // namespace kavolin
