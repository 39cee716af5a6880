#pragma once
// The serial ports that exist on this machine, for the station setup's lists: the stable names
// of /dev/serial/by-id (a USB adapter or a rig's own port, by maker and serial number), then
// every /dev/ttyS*, /dev/ttyUSB* and /dev/ttyACM*.
#include <filesystem>
#include <string>
#include <vector>

namespace kavolin {

struct SerialPortChoice {
    std::string device;       // what to open: "/dev/serial/by-id/usb-FTDI_..." or "/dev/ttyS0"
    std::string description;  // "FTDI FT232R USB UART A10K1 (ttyUSB0)", or the device's name
};

// `dev` is /dev but for the tests.
std::vector<SerialPortChoice> serial_ports(const std::filesystem::path& dev = "/dev");

}  // namespace kavolin
