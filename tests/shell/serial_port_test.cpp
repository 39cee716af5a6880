/*
 * Checks the serial port code at two levels. The SerialPortTest group drives a station's port
 * through a recording substitute for the system calls, so the order of claim, open, line changes,
 * close and release can be compared as text. The PseudoTerminalTest group uses real system calls
 * on a pseudo-terminal, whose path reaches the port code through an environment variable, while
 * child processes and handwritten lock files play the other programs. Environment changes are
 * scoped objects, so each test puts back the variables it found.
 */
#include "shell/serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <fstream>

#include "shell/language.h"
#include "shell/serial_lock.h"
#include "shell/station.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace kavolin {
namespace {

using History = std::vector<std::string>;

// Records the system calls in order; the answers are the test's.
class RecordingSerialSystem final : public SerialSystem {
public:
    // The attempt is recorded before the answer is given, so a refused claim still shows in the
    // history. The other calls that can fail do the same.
    bool claim(const std::string& path) override
    {
        history.push_back("claim " + path);
        return claim_answer;
    }
    void release(const std::string& path) override { history.push_back("release " + path); }
    int open_device(const std::string& path) override
    {
        history.push_back("open " + path);
        return open_answer;
    }
    bool take_exclusive(int) override
    {
        history.push_back("exclusive");
        return exclusive_answer;
    }
    bool read_settings(int) override
    {
        history.push_back("settings");
        return settings_answer;
    }
    void set_line(int, int line, bool raised) override
    {
        // Whatever is not TIOCM_DTR is written as RTS, and the sign gives the level: "DTR+" is
        // raised, "RTS-" lowered.
        history.push_back(std::string(line == TIOCM_DTR ? "DTR" : "RTS") + (raised ? "+" : "-"));
    }
    void close_device(int) override { history.push_back("close"); }

    History history;
    bool claim_answer = true;
    // The defaults make every step succeed. The 7 is just a non-negative handle that no real call
    // receives; a test sets -1 to make the open fail.
    int open_answer = 7;
    bool exclusive_answer = true;
    bool settings_answer = true;
};

// Sets or clears an environment variable for the test's length.
class ScopedEnv {
public:
    // The name is kept as a pointer, so it must outlive the object, as a literal does. The value
    // is needed only during the call, since setenv copies it.
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        // The old value is copied before the change because a later setenv or unsetenv may
        // invalidate what getenv returned. had_ tells a variable that was empty from one that was
        // not set.
        if (const char* v = std::getenv(name)) old_ = v, had_ = true;
        // A null value removes the variable, while an empty string sets it to empty; the path test
        // below relies on the difference. The 1 lets setenv replace an existing value.
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // Scopes on the same variable may nest: the inner one is destroyed first and puts back the
    // outer one's value.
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
    // Removes any path the developer's environment gives COM 2, so that port 2 is /dev/ttyS1 in
    // the expected histories.
    ScopedEnv no_com2{"KAVOLIN_COM2", nullptr};

    void SetUp() override
    {
        // The substitute has to be in place before the first open, or the test would reach for the
        // machine's own port.
        s.serial_port.use_system(system);
        s.Langue = kEnglish;
    }
};

// COM 8 has no variable and falls to the rule, 8 - 1 = 7, hence /dev/ttyS7. COM 1 is named by its
// variable, which wins over the rule.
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
// the transmitter is keyed only by the keying itself.
TEST_F(SerialPortTest, TheLinesAreLoweredAfterEveryOpenAndBeforeEveryClose)
{
    ASSERT_TRUE(open_port(s, 2));
    s.serial_port.set_dtr(true);
    s.serial_port.set_rts(true);
    s.serial_port.set_dtr(false);
    s.serial_port.set_rts(false);
    close_port(s);
    // The last DTR- and RTS- come from the close itself, which lowers the lines even though the
    // test had already done so. The claim brackets the whole sequence: taken before the open,
    // released after the close.
    EXPECT_EQ(system.history,
              (History{"claim /dev/ttyS1", "open /dev/ttyS1", "exclusive", "DTR-", "RTS-", "settings", "DTR+", "RTS+",
                       "DTR-", "RTS-", "DTR-", "RTS-", "close", "release /dev/ttyS1"}));
    EXPECT_FALSE(s.serial_port.is_open());
}

// The old claim must be released before the new one is made, since both are for the same path and
// the port would otherwise be refused by its own lock.
TEST_F(SerialPortTest, OpeningAgainClosesTheHeldPortFirst)
{
    ASSERT_TRUE(open_port(s, 2));
    system.history.clear();
    ASSERT_TRUE(open_port(s, 2));
    EXPECT_EQ(system.history,
              (History{"DTR-", "RTS-", "close", "release /dev/ttyS1", "claim /dev/ttyS1", "open /dev/ttyS1",
                       "exclusive", "DTR-", "RTS-", "settings"}));
}

TEST_F(SerialPortTest, APortHeldByAnotherProgramIsLetGoWithoutTouchingItsLines)
{
    // By now the device is open, so the failure has to undo both the open and the claim. The lines
    // belong to the other program, and a DTR- or RTS- here could cut its transmission.
    system.exclusive_answer = false;
    EXPECT_FALSE(open_port(s, 2));
    EXPECT_FALSE(s.serial_port.is_open());
    s.serial_port.set_dtr(true);  // keying on no port does nothing
    EXPECT_EQ(system.history,
              (History{"claim /dev/ttyS1", "open /dev/ttyS1", "exclusive", "close", "release /dev/ttyS1"}));
}

TEST_F(SerialPortTest, APortLockedOrOpenElsewhereIsNeverOpened)
{
    system.claim_answer = false;
    EXPECT_FALSE(open_port(s, 2));
    // The refusal ends the attempt at once, and there is no release because the lock belongs to
    // someone else.
    EXPECT_EQ(system.history, (History{"claim /dev/ttyS1"}));
    EXPECT_FALSE(open_port_for_launch(s, true, 2));
    // Two opens have failed but one message is shown: open_port reports through its result, and
    // the launch adds the message.
    ASSERT_EQ(messages.shown.size(), 1u);
}

// The failure comes after the exclusive step, so the handle is kept although open_port returned
// false. Callers cannot take false to mean that the port is closed.
TEST_F(SerialPortTest, UnreadableSettingsFailTheOpenButTheHandleStaysUntilTheNextOpen)
{
    system.settings_answer = false;
    EXPECT_FALSE(open_port(s, 2));
    EXPECT_TRUE(s.serial_port.is_open());
    system.settings_answer = true;
    system.history.clear();
    EXPECT_TRUE(open_port(s, 2));
    // The history was cleared, so a leading DTR- means that the next open began by closing the
    // kept handle.
    EXPECT_EQ(system.history.front(), "DTR-");
}

// The check opens the port just to word its result and must leave it closed in each case. With no
// port in use it makes no system call.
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
        {kEnglish, true, -1, "Failure when opening the serial port COM 2. May be, is'nt it the mouse?"},
        {kFrench, true, -1, "Echec de l'ouverture du port série COM 2. Serait-ce la souris?"},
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
            // Guards the index below: size() is unsigned, so subtracting 2 from a shorter history
            // would wrap round to a huge number.
            ASSERT_GE(system.history.size(), 2u);
            EXPECT_EQ(system.history[system.history.size() - 2], "close");
            EXPECT_EQ(system.history.back(), "release /dev/ttyS1");
        }
    }
}

TEST_F(SerialPortTest, TheLaunchShowsAMessageWhenThePortCannotBeOpened)
{
    // A launch with no port in use counts as success and touches nothing.
    EXPECT_TRUE(open_port_for_launch(s, false, 2));
    EXPECT_TRUE(system.history.empty());
    system.open_answer = -1;
    EXPECT_FALSE(open_port_for_launch(s, true, 2));
    s.Langue = kFrench;
    EXPECT_FALSE(open_port_for_launch(s, true, 2));
    EXPECT_EQ(messages.texts(),
              (History{"The selected serial port (COM 2) cannot be opened. May be, is'nt it the mouse?",
                       "Le port série sélectionné (COM 2) ne peut être ouvert. Serait-ce la souris?"}));
    system.open_answer = 7;
    // Unlike the check, a successful launch leaves the port open for use.
    EXPECT_TRUE(open_port_for_launch(s, true, 2));
    EXPECT_TRUE(s.serial_port.is_open());
}

// The real system calls on a pseudo-terminal, which stands in for a serial device, with the
// lock files in a folder of the test's own.
class PseudoTerminalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before any port is opened, so locks go to the test's folder. locks_ is declared
        // after lock_dir and so destroyed first: the variable is restored before the folder goes.
        locks_ = std::make_unique<ScopedEnv>("KAVOLIN_LOCK_DIR", lock_dir.path().c_str());
        // O_NOCTTY keeps the terminal from becoming the test's controlling one. The other side
        // cannot be opened until grantpt and unlockpt have both succeeded.
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        // ptsname returns a buffer that a later call may overwrite, so the path is copied into a
        // string.
        path_ = ptsname(master_);
    }
    void TearDown() override { ::close(master_); }

    // A process of its own that holds the port open until the test ends it.
    pid_t hold_elsewhere()
    {
        // The pipe makes the parent wait until the child has tried its open. Without it, the test
        // could try the port before it was held.
        int ready[2];
        if (::pipe(ready) != 0) return -1;
        const pid_t child = ::fork();
        if (child == 0) {
            // O_NONBLOCK keeps the open from waiting for a carrier.
            const int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            const char ok = fd >= 0 ? '1' : '0';
            (void)!::write(ready[1], &ok, 1);
            ::pause();
            _exit(0);
        }
        // Starts at 0 so that a read that delivers nothing counts as failure, just like the '0'
        // sent when the child could not open the port.
        char ok = 0;
        (void)!::read(ready[0], &ok, 1);
        ::close(ready[0]);
        ::close(ready[1]);
        return ok == '1' ? child : -1;
    }
    // Waiting for the child matters as much as killing it: once waitpid returns, the process has
    // ended and its handle is closed, so the port can be opened again.
    static void end(pid_t child)
    {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    std::string lock_file() const { return uucp_lock_path(path_); }

    test::TempDir lock_dir;
    std::unique_ptr<ScopedEnv> locks_;
    int master_ = -1;
    std::string path_;
};

// The holder opens the device directly and writes no lock file, so the refusal has to come from
// noticing the open device. The refused attempt must also leave no lock of its own.
TEST_F(PseudoTerminalTest, APortOpenInAnotherProcessIsRefused)
{
    ScopedEnv com3("KAVOLIN_COM3", path_.c_str());
    const pid_t holder = hold_elsewhere();
    ASSERT_GT(holder, 0);
    SerialPort port;
    EXPECT_FALSE(port.open(3));
    EXPECT_FALSE(std::filesystem::exists(lock_file()));
    end(holder);
    EXPECT_TRUE(port.open(3));
}

TEST_F(PseudoTerminalTest, TheUucpLockIsTakenHonouredAndClearedWhenStale)
{
    ScopedEnv com3("KAVOLIN_COM3", path_.c_str());
    const auto write_lock = [&](pid_t pid) {
        char text[16];
        // A process number right-aligned in ten characters with a newline, so 1234 is preceded by
        // six spaces. That is 11 characters and the ending NUL, within the 16.
        std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
        std::ofstream(lock_file()) << text;
    };
    SerialPort port;
    // The parent is certain to be alive and is not this process, so its lock must be honoured.
    write_lock(::getppid());  // a living process
    EXPECT_FALSE(port.open(3));

    // A child that has ended and been waited for gives a number that was real but is no longer
    // running. Until it is waited for, the system still lists it as a process.
    const pid_t gone = ::fork();
    if (gone == 0) _exit(0);
    ::waitpid(gone, nullptr, 0);
    write_lock(gone);  // left by a process that has ended
    ASSERT_TRUE(port.open(3));
    // Reading as an int skips the leading spaces. The stale number must have been replaced by this
    // process's own.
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
    // This covers the folder set by the fixture until the test ends. A missing folder costs the
    // lock but not the port.
    ScopedEnv nowhere("KAVOLIN_LOCK_DIR", (lock_dir / "missing").c_str());
    SerialPort port;
    EXPECT_TRUE(port.open(3));
}

// Both openers live in this process, so the process number alone cannot tell them apart; the
// second must still be refused until the first closes.
TEST_F(PseudoTerminalTest, APortHeldByOneOpenerCannotBeOpenedByAnother)
{
    ScopedEnv com3("KAVOLIN_COM3", path_.c_str());
    SerialPort first, second;
    ASSERT_TRUE(first.open(3));
    EXPECT_FALSE(second.open(3));
    first.close();
    EXPECT_TRUE(second.open(3));
}

TEST_F(PseudoTerminalTest, ADeviceThatIsMissingOrNotATerminalDoesNotOpen)
{
    test::TempDir dir;
    // A regular file opens without trouble, so this case is refused for not being a terminal,
    // while the missing path fails at the open.
    std::ofstream(dir / "plain") << "x";
    const std::string plain = (dir / "plain").string(), missing = (dir / "missing").string();
    SerialPort port;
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
