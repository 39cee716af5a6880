#include "shell/serial_port.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "shell/language.h"
#include "shell/serial_lock.h"
#include "shell/station.h"

namespace kavolin {

namespace {

class PosixSerialSystem final : public SerialSystem {
public:
    bool claim(const std::string& path) override
    {
        // Looked at before opening: opening a port that is not open anywhere raises its lines.
        if (held_by_another_process(path)) return false;
        return take_uucp_lock(path);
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
        return true;
    }
    bool read_settings(int fd) override
    {
        termios t{};
        return ::tcgetattr(fd, &t) == 0;
    }
    void set_line(int fd, int line, bool raised) override { ::ioctl(fd, raised ? TIOCMBIS : TIOCMBIC, &line); }
    void close_device(int fd) override { ::close(fd); }
};

}  // namespace

SerialSystem& posix_serial_system()
{
    // Built at the first call and shared by each SerialPort that is given no other system.
    static PosixSerialSystem system;
    return system;
}

std::string serial_device_path(int n)
{
    const std::string variable = "KAVOLIN_COM" + std::to_string(n);
    if (const char* named = std::getenv(variable.c_str()); named && *named) return named;
    return "/dev/ttyS" + std::to_string(n - 1);
}

bool SerialPort::open(int n)
{
    close();
    const std::string path = serial_device_path(n);
    // Another program's port is not even opened, so that its lines stay as that program set them.
    if (!system_->claim(path)) return false;
    fd_ = system_->open_device(path);
    if (fd_ < 0) {
        system_->release(path);
        return false;
    }
    if (!system_->take_exclusive(fd_)) {
        // Another program's port: leave its lines alone and let it go at once.
        system_->close_device(fd_);
        fd_ = -1;
        system_->release(path);
        return false;
    }
    claimed_ = path;
    // Linux raises DTR and RTS on every open, which would key the transmitter.
    lower_lines();
    // The handle stays held when the settings cannot be read; the next open or close lets it go.
    return system_->read_settings(fd_);
}

void SerialPort::close()
{
    if (fd_ < 0) return;
    lower_lines();
    system_->close_device(fd_);
    fd_ = -1;
    if (!claimed_.empty()) system_->release(claimed_);
    claimed_.clear();
}

void SerialPort::lower_lines()
{
    system_->set_line(fd_, TIOCM_DTR, false);
    system_->set_line(fd_, TIOCM_RTS, false);
}

void SerialPort::set_dtr(bool raised)
{
    if (fd_ >= 0) system_->set_line(fd_, TIOCM_DTR, raised);
}

void SerialPort::set_rts(bool raised)
{
    if (fd_ >= 0) system_->set_line(fd_, TIOCM_RTS, raised);
}

bool open_port(Station& s, int n) { return s.serial_port.open(n); }

void close_port(Station& s) { s.serial_port.close(); }

std::string Verification_port_serie(Station& s, bool port_in_use, int n)
{
    if (!port_in_use) return choose(s.Langue, "No selected serial port.", "Pas de port série sélectionné.");
    const std::string number = std::to_string(n);
    if (open_port(s, n)) {
        close_port(s);
        return std::string(choose(s.Langue, "Success when opening the serial port COM ",
                                  "Réussite de l'ouverture du port série COM ")) +
               number + ".";
    }
    return std::string(choose(s.Langue, "Failure when opening the serial port COM ",
                              "Echec de l'ouverture du port série COM ")) +
           number + choose(s.Langue, ". May be, is'nt it the mouse?", ". Serait-ce la souris?");
}

bool open_port_for_launch(Station& s, bool port_in_use, int n)
{
    if (!port_in_use) return true;
    if (open_port(s, n)) return true;
    s.messages.error(std::string(choose(s.Langue, "The selected serial port (COM ",
                                        "Le port série sélectionné (COM ")) +
                     std::to_string(n) +
                     choose(s.Langue, ") cannot be opened. May be, is'nt it the mouse?",
                            ") ne peut être ouvert. Serait-ce la souris?"));
    return false;
}

}  // namespace kavolin
