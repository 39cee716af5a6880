#pragma once
// The serial port whose DTR and RTS lines key the transmitter. COMn is /dev/ttyS(n-1) unless
// KAVOLIN_COMn names another device. The port is held exclusively, never as controlling
// terminal, and none of its line settings (speed, framing, time-outs) is written; only its
// hang-up on close is set while it is held, so that the lines fall however the program ends.
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <string>

#include "transmit/serial_lines.h"

namespace kavolin {

struct Station;

// The device behind COMn (1 to 8): KAVOLIN_COMn, else `named`, else standard_com_device(n).
std::string serial_device_path(int n, const std::string& named = {});
// What COMn is when nothing names another device: /dev/ttyS(n-1).
std::string standard_com_device(int n);

// Who holds a port that could not be claimed: a process seen with it open, or the one a lock
// file names. pid 0 when none was found.
struct PortHolder {
    pid_t pid = 0;
    bool by_lock_file = false;
};

// The system calls behind the port, so that a test can record their order. Calls that fail
// leave the reason in errno.
class SerialSystem {
public:
    virtual ~SerialSystem() = default;
    // Before the device is opened: false when another program holds it by the serial
    // conventions (a living UUCP lock, or the device open in another process); otherwise the
    // lock is this process's until release.
    virtual bool claim(const std::string& /*path*/, PortHolder& /*holder*/) { return true; }
    virtual void release(const std::string& /*path*/) {}
    // A descriptor, or -1.
    virtual int open_device(const std::string& path) = 0;
    // False when another program holds the device.
    virtual bool take_exclusive(int fd) = 0;
    // Lets the next opener in, before the close: the kernel keeps the exclusive mark on a
    // device that another program (a pseudo-terminal's other end) still holds.
    virtual void give_up_exclusive(int /*fd*/) {}
    // `hangs_up`: whether the kernel lowers the lines at the last close (HUPCL).
    virtual bool read_settings(int fd, bool& hangs_up) = 0;
    virtual bool set_hang_up(int /*fd*/, bool /*on*/) { return true; }
    // `line` is TIOCM_DTR or TIOCM_RTS.
    virtual bool set_line(int fd, int line, bool raised) = 0;
    virtual void close_device(int fd) = 0;
};

SerialSystem& posix_serial_system();

// Why the last open failed.
struct PortFailure {
    std::string device;
    int error = 0;  // errno of the call that failed; 0 when the port was claimed elsewhere
    PortHolder holder;
};

class SerialPort final : public SerialLines {
public:
    explicit SerialPort(SerialSystem& system = posix_serial_system()) : system_(&system) {}
    ~SerialPort() override { close(); }
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Closes the port held, then opens COMn. True when it is held and its settings were read.
    bool open(int n);
    // The devices COM1..COM8 name (the station setup's); an empty one is the standard one.
    void name_devices(const std::array<std::string, 8>& devices) { named_ = devices; }
    std::string device_of(int n) const
    {
        return serial_device_path(n, n >= 1 && n <= 8 ? named_[static_cast<std::size_t>(n - 1)] : std::string());
    }
    // The same on a device named by its path.
    bool open_device(const std::string& path);
    void close();
    bool is_open() const { return fd_ >= 0; }
    // The device held, for what keys through the UART itself (FSK on TXD); -1 when none.
    int descriptor() const { return fd_; }
    const std::string& device() const { return device_; }
    void use_system(SerialSystem& system) { close(); system_ = &system; }
    const PortFailure& open_failure() const { return open_failure_; }

    bool set_dtr(bool raised) override;
    bool set_rts(bool raised) override;
    std::string failure() const override { return line_failure_; }

private:
    bool set_line(int line, bool raised);
    bool lower_lines();
    bool fail_open(int error, bool held);

    SerialSystem* system_;
    int fd_ = -1;
    std::array<std::string, 8> named_;
    std::string device_;   // the device open, or the one last tried
    bool claimed_ = false;  // this port holds the device's lock
    bool hung_up_before_ = true;  // HUPCL as found, put back at the close
    PortFailure open_failure_;
    std::string line_failure_;
};

// "Open port" and "Close port" on the station's port.
bool open_port(Station& s, int n);
void close_port(Station& s);

// Our line after the texts of a port that did not open: the device, the system's reason and
// what to do, or who holds it.
std::string port_failure_reason(const PortFailure& f, uint8_t langue);

// The check of the serial port: opens and closes the port, returns the status-line text
// (on a failure, our reason on a second line).
std::string Verification_port_serie(Station& s, bool port_in_use, int n);

// The launch's opening: true when no port is in use or the port opened; otherwise the
// message box has been shown, the status line says why, and the launch stops.
bool open_port_for_launch(Station& s, bool port_in_use, int n);

}  // namespace kavolin
