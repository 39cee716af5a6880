/*
 * Builds a throwaway device folder of empty files and symlinks, passes its path to serial_ports
 * and compares the returned devices and descriptions, order included.
 */
#include "transmit/serial_port_list.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace kavolin {
namespace {

// A /dev of the test's: the stable names first with their makers, then every port by kind in
// number order; other terminals are no serial ports.
TEST(SerialPortList, StableNamesFirstThenEveryPortInNumberOrder)
{
    test::TempDir dev;
    // As text ttyS10 sorts before ttyS2, so only a numeric comparison passes; ttyUSB has the right
    // prefix but no number, and must be left out.
    for (const char* name : {"ttyS10", "ttyS2", "ttyS0", "ttyUSB0", "ttyACM0", "tty0", "ttyprintk", "ttyUSB", "null"})
        std::ofstream(dev / name) << "";
    std::filesystem::create_directories(dev / "serial/by-id");
    // The target is relative to the link's own folder, so ../../ leads back to the top of dev.
    std::filesystem::create_symlink("../../ttyUSB0", dev / "serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1-if00-port0");
    std::filesystem::create_symlink("../../ttyACM0", dev / "serial/by-id/usb-Silicon_Labs_CP2105_Dual-if00");
    const std::vector<SerialPortChoice> ports = serial_ports(dev.path());
    std::vector<std::string> listed;
    // Cuts off the temporary folder's path, which the expected strings cannot know.
    for (const SerialPortChoice& p : ports) listed.push_back(p.device.substr(dev.path().string().size()) + " | " + p.description);
    // A linked port is listed twice, by stable name and by plain name.
    EXPECT_EQ(listed, (std::vector<std::string>{
                          "/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1-if00-port0 | FTDI FT232R USB UART A10K1 (ttyUSB0)",
                          "/serial/by-id/usb-Silicon_Labs_CP2105_Dual-if00 | Silicon Labs CP2105 Dual (ttyACM0)",
                          "/ttyACM0 | ttyACM0", "/ttyS0 | ttyS0", "/ttyS2 | ttyS2", "/ttyS10 | ttyS10",
                          "/ttyUSB0 | ttyUSB0"}));
}

TEST(SerialPortList, NoPortsIsAnEmptyList)
{
    // Here serial/by-id does not exist either, which must not count as an error.
    test::TempDir dev;
    EXPECT_TRUE(serial_ports(dev.path()).empty());
}

}  // namespace
}  // namespace kavolin
