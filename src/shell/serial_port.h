#pragma once
// The serial port whose DTR and RTS lines key the transmitter. COMn is /dev/ttyS(n-1) unless
// KAVOLIN_COMn names another device. The port is held exclusively, never as controlling
// terminal, and none of its settings is ever written.
#include <string>

#include "transmit/serial_lines.h"

namespace kavolin {

struct Station;

// The system calls behind the port, so that a test can record their order.
class SerialSystem {
public:
    virtual ~SerialSystem() = default;
    // Before the device is opened: false when another program holds it by the serial
    // conventions (a living UUCP lock, or the device open in another process); otherwise the
    // lock is this process's until release.
    virtual bool claim(const std::string& /*path*/) { return true; }
    virtual void release(const std::string& /*path*/) {}
    // A descriptor, or -1.
    virtual int open_device(const std::string& path) = 0;
    // False when another program holds the device.
    virtual bool take_exclusive(int fd) = 0;
    virtual bool read_settings(int fd) = 0;
    // `line` is TIOCM_DTR or TIOCM_RTS; the result is not examined.
    virtual void set_line(int fd, int line, bool raised) = 0;
    virtual void close_device(int fd) = 0;
};

SerialSystem& posix_serial_system();

class SerialPort final : public SerialLines {
public:
    explicit SerialPort(SerialSystem& system = posix_serial_system()) : system_(&system) {}
    ~SerialPort() override { close(); }
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Closes the port held, then opens COMn. True when it is held and its settings were read.
    bool open(int n);
    void close();
    bool is_open() const { return fd_ >= 0; }
    void use_system(SerialSystem& system) { close(); system_ = &system; }

    void set_dtr(bool raised) override;
    void set_rts(bool raised) override;

private:
    void lower_lines();

    SerialSystem* system_;
    int fd_ = -1;
    std::string claimed_;  // the device whose lock this port holds; empty when none
};

// The device behind COMn (1 to 8).
std::string serial_device_path(int n);

// "Open port" and "Close port" on the station's port.
bool open_port(Station& s, int n);
void close_port(Station& s);

// The check of the serial port: opens and closes the port, returns the status-line text.
std::string Verification_port_serie(Station& s, bool port_in_use, int n);

// The launch's opening: true when no port is in use or the port opened; otherwise the
// message box has been shown and the launch stops.
bool open_port_for_launch(Station& s, bool port_in_use, int n);

}  // namespace kavolin
