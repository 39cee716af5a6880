#pragma once
// The real serial calls on a pseudo-terminal, which has no modem lines: each line change is
// recorded as "DTR+", "RTS-" ... in order and answered as done.
#include <sys/ioctl.h>

#include <string>
#include <vector>

#include "transmit/serial_port.h"

namespace kavolin::test {

class PtySerialSystem final : public SerialSystem {
public:
    bool claim(const std::string& path, PortHolder& holder) override
    {
        return !conventions || real().claim(path, holder);
    }
    void release(const std::string& path) override
    {
        if (conventions) real().release(path);
    }
    int open_device(const std::string& path) override { return real().open_device(path); }
    bool take_exclusive(int fd) override { return real().take_exclusive(fd); }
    void give_up_exclusive(int fd) override { real().give_up_exclusive(fd); }
    bool read_settings(int fd, bool& hangs_up) override { return real().read_settings(fd, hangs_up); }
    bool set_hang_up(int fd, bool on) override { return real().set_hang_up(fd, on); }
    bool set_line(int, int line, bool raised) override
    {
        history.push_back(std::string(line == TIOCM_DTR ? "DTR" : "RTS") + (raised ? "+" : "-"));
        return true;
    }
    void close_device(int fd) override
    {
        history.push_back("close");
        real().close_device(fd);
    }
    std::vector<std::string> history;
    // Whether the lock file and the other holders are looked at, as the program does.
    bool conventions = false;

private:
    static SerialSystem& real() { return posix_serial_system(); }
};

}  // namespace kavolin::test
