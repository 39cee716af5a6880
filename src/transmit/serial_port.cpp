/*
 * Takes hold of a serial device, drives its DTR and RTS lines, and words failures in English or
 * French. SerialPort keeps the state and the order of steps; the device calls go through a
 * SerialSystem, which reports failure by its result and leaves the reason in errno. An open claims
 * the device, opens it, takes it exclusively, lowers both lines, reads the settings and sets the
 * hang-up; a close lowers the lines first and releases the claim last. What stopped an open stays
 * in open_failure_, from which port_failure_reason builds the text that the port check and the
 * launch show.
 */
#include "transmit/serial_port.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "station/language.h"
#include "station/station.h"
#include "transmit/serial_lock.h"

namespace kavolin {

namespace {

class PosixSerialSystem final : public SerialSystem {
public:
    // Two conventions are tried: a process seen with the device open, then the lock file. The flag
    // in `holder` records which one refused, because port_failure_reason words them differently.
    bool claim(const std::string& path, PortHolder& holder) override
    {
        // Looked at before opening: opening a port that is not open anywhere raises its lines.
        if (const pid_t pid = process_holding(path)) {
            holder = {pid, false};
            return false;
        }
        pid_t owner = 0;
        if (take_uucp_lock(path, &owner)) return true;
        holder = {owner, true};
        return false;
    }
    void release(const std::string& path) override { release_uucp_lock(path); }
    int open_device(const std::string& path) override
    {
        // Non-blocking so that a port without carrier detect cannot hang the open.
        return ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    }
    bool take_exclusive(int fd) override
    {
        // The advisory lock also holds against root, whom TIOCEXCL does not stop.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
        ::ioctl(fd, TIOCEXCL);
        // The result of TIOCEXCL is not looked at: the flock alone decides whether the port is
        // ours.
        return true;
    }
    // Clears only the TIOCEXCL mark; the flock lasts until the descriptor is closed.
    void give_up_exclusive(int fd) override { ::ioctl(fd, TIOCNXCL); }
    bool read_settings(int fd, bool& hangs_up) override
    {
        termios t{};
        if (::tcgetattr(fd, &t) != 0) return false;
        hangs_up = (t.c_cflag & HUPCL) != 0;
        return true;
    }
    bool set_hang_up(int fd, bool on) override
    {
        // The settings are read first and written back with only HUPCL changed, so speed and
        // framing stay as found. TCSANOW applies the change without waiting for pending output.
        termios t{};
        if (::tcgetattr(fd, &t) != 0) return false;
        if (on) t.c_cflag |= HUPCL;
        else t.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
        return ::tcsetattr(fd, TCSANOW, &t) == 0;
    }
    bool set_line(int fd, int line, bool raised) override
    {
        // TIOCMBIS and TIOCMBIC touch only the bits given, so setting one line leaves the other as
        // it is.
        return ::ioctl(fd, raised ? TIOCMBIS : TIOCMBIC, &line) == 0;
    }
    void close_device(int fd) override { ::close(fd); }
};

}  // namespace

SerialSystem& posix_serial_system()
{
    // Built on first use and without state, so ports can share it. A static SerialPort made with
    // the default argument is destroyed before it, and can still close through it.
    static PosixSerialSystem system;
    return system;
}

std::string serial_device_path(int n, const std::string& named)
{
    const std::string variable = "KAVOLIN_COM" + std::to_string(n);
    // A variable set to an empty string counts as unset. For n = 2 the order is KAVOLIN_COM2, then
    // `named`, then /dev/ttyS1.
    if (const char* from_environment = std::getenv(variable.c_str()); from_environment && *from_environment)
        return from_environment;
    if (!named.empty()) return named;
    return standard_com_device(n);
}

std::string standard_com_device(int n) { return "/dev/ttyS" + std::to_string(n - 1); }

bool SerialPort::open(int n) { return open_device(device_of(n)); }

bool SerialPort::open_device(const std::string& path)
{
    close();
    device_ = path;
    open_failure_ = {path, 0, {}};
    line_failure_.clear();
    // Another program's port is not even opened, so that its lines stay as that program set them.
    if (!system_->claim(path, open_failure_.holder)) return fail_open(0, false);
    claimed_ = true;
    fd_ = system_->open_device(path);
    if (fd_ < 0) return fail_open(errno, false);
    // Another program's port: its lines are left alone and it is let go at once.
    if (!system_->take_exclusive(fd_)) return fail_open(errno, true);
    // Linux raises DTR and RTS on every open, which would key the transmitter. A device whose
    // lines cannot be set cannot key anything: it fails here, where the operator checks it.
    if (!lower_lines()) {
        // Kept aside because giving up the exclusive mark makes another ioctl, which may overwrite
        // errno.
        const int error = errno;
        system_->give_up_exclusive(fd_);
        return fail_open(error, true);
    }
    bool hangs_up = true;
    // The handle stays held when the settings cannot be read; the next open or close lets it go.
    if (!system_->read_settings(fd_, hangs_up)) {
        open_failure_.error = errno;
        return false;
    }
    // Recorded only once really read; until then the member stays true and close() leaves HUPCL
    // alone.
    hung_up_before_ = hangs_up;
    // With the hang-up set, the kernel lowers the lines when the port closes for any reason:
    // a crash, a SIGKILL. Without it they would stay as the program left them.
    if (!hangs_up) system_->set_hang_up(fd_, true);
    return true;
}

// Common way out of a failed open. `held` tells whether fd_ is a descriptor to close; the lock is
// released after that, and only if the claim had succeeded, so that a refused claim never releases
// another program's lock.
bool SerialPort::fail_open(int error, bool held)
{
    open_failure_.error = error;
    if (held) system_->close_device(fd_);
    fd_ = -1;
    if (claimed_) system_->release(device_);
    claimed_ = false;
    return false;
}

void SerialPort::close()
{
    if (fd_ < 0) return;
    // Must come while the descriptor is still open: once HUPCL is cleared again below, the kernel
    // would not lower the lines at the close.
    lower_lines();
    if (!hung_up_before_) system_->set_hang_up(fd_, false);
    hung_up_before_ = true;
    system_->give_up_exclusive(fd_);
    system_->close_device(fd_);
    fd_ = -1;
    if (claimed_) system_->release(device_);
    claimed_ = false;
}

bool SerialPort::set_line(int line, bool raised)
{
    if (fd_ < 0) return false;
    if (system_->set_line(fd_, line, raised)) return true;
    const int error = errno;
    line_failure_ = device_ + (line == TIOCM_DTR ? " (DTR): " : " (RTS): ") + std::strerror(error);
    // Put back because building the text may change errno, which lower_lines and open_device still
    // read.
    errno = error;
    return false;
}

bool SerialPort::lower_lines()
{
    // Both are tried, whatever the first gives.
    const bool dtr = set_line(TIOCM_DTR, false);
    const int error = errno;
    const bool rts = set_line(TIOCM_RTS, false);
    // The second call may have changed errno; when DTR failed, its reason is the one reported.
    if (!dtr) errno = error;
    return dtr && rts;
}

bool SerialPort::set_dtr(bool raised) { return set_line(TIOCM_DTR, raised); }

bool SerialPort::set_rts(bool raised) { return set_line(TIOCM_RTS, raised); }

bool open_port(Station& s, int n) { return s.serial_port.open(n); }

void close_port(Station& s) { s.serial_port.close(); }

namespace {

std::string group_of(const std::string& device)
{
    struct stat st {};
    // Group 0 is root's, not one to advise joining, so the usual serial group is named instead, as
    // when the device cannot be examined.
    if (::stat(device.c_str(), &st) != 0 || st.st_gid == 0) return "dialout";
    const group* g = ::getgrgid(st.st_gid);
    return g ? g->gr_name : "dialout";
}

std::string user_name()
{
    const passwd* p = ::getpwuid(::getuid());
    return p ? p->pw_name : "$USER";
}

}  // namespace

std::string port_failure_reason(const PortFailure& f, uint8_t langue)
{
    const bool en = langue == kEnglish;
    const std::string& dev = f.device;
    // A known holder comes before errno, which is 0 when the claim was refused.
    if (f.holder.pid != 0) {
        const std::string name = process_name(f.holder.pid);
        const std::string who = (name.empty() ? std::string() : name + " ") + "(pid " + std::to_string(f.holder.pid) + ")";
        if (f.holder.by_lock_file)
            return dev + (en ? " is locked by " : " est verrouillé par ") + who + (en ? " through " : " avec ") +
                   uucp_lock_path(dev) + ".";
        return dev + (en ? " is open in " : " est ouvert par ") + who + ".";
    }
    const std::string reason = f.error ? std::strerror(f.error) : "";
    switch (f.error) {
    case EACCES:
    case EPERM: {
        const std::string group = group_of(dev), command = "sudo adduser " + user_name() + " " + group;
        return en ? dev + ": " + reason + "; join its group " + group + " to use it (" + command +
                        "), then log in again."
                  : dev + " : " + reason + " ; rejoignez son groupe " + group + " pour l'utiliser (" + command +
                        "), puis reconnectez-vous.";
    }
    // EWOULDBLOCK is what flock gives when another descriptor has the lock; EBUSY is what open
    // gives on a device marked by TIOCEXCL.
    case EBUSY:
    case EWOULDBLOCK:
        return dev + (en ? " is held by another program (" : " est tenu par un autre programme (") + reason + ").";
    case ENOTTY:
    case EINVAL:
        return dev + (en ? " is not a serial port whose lines can be set (" :
                           " n'est pas un port série dont les lignes peuvent être commandées (") +
               reason + ").";
    // Reached when the lock was refused without a living owner being identified, for instance when
    // a stale lock file could not be removed.
    case 0:
        return dev + (en ? " is held by another program." : " est tenu par un autre programme.");
    default:
        return dev + (en ? ": " : " : ") + reason + ".";
    }
}

std::string Verification_port_serie(Station& s, bool port_in_use, int n)
{
    if (!port_in_use) return choose(s.Langue, "No selected serial port.", "Pas de port série sélectionné.");
    const std::string number = std::to_string(n);
    // Opening starts by closing whatever port the station holds, so after this check none is held,
    // even if one was before.
    if (open_port(s, n)) {
        close_port(s);
        return std::string(choose(s.Langue, "Success when opening the serial port COM ",
                                  "Réussite de l'ouverture du port série COM ")) +
               number + ".";
    }
    return std::string(choose(s.Langue, "Failure when opening the serial port COM ",
                              "Echec de l'ouverture du port série COM ")) +
           number + choose(s.Langue, ". May be, is'nt it the mouse?", ". Serait-ce la souris?") + "\n" +
           port_failure_reason(s.serial_port.open_failure(), s.Langue);
}

// Unlike the check above, success leaves the port open for the transmission to key. True with
// `port_in_use` false means only that nothing prevents the launch.
bool open_port_for_launch(Station& s, bool port_in_use, int n)
{
    if (!port_in_use) return true;
    if (open_port(s, n)) return true;
    s.messages.error(std::string(choose(s.Langue, "The selected serial port (COM ",
                                        "Le port série sélectionné (COM ")) +
                     std::to_string(n) +
                     choose(s.Langue, ") cannot be opened. May be, is'nt it the mouse?",
                            ") ne peut être ouvert. Serait-ce la souris?"));
    s.config.status_line = port_failure_reason(s.serial_port.open_failure(), s.Langue);
    return false;
}

}  // namespace kavolin
