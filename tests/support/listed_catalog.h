/*
 * Answers device queries with fixed lists, so setup code sees the same choices on every machine,
 * whatever is plugged in.
 */
#pragma once
// The lists of a station the tests know: a USB codec, a CP2102 port, four rig models.
#include "rig/station_setup.h"

namespace kavolin::test {

class ListedCatalog final : public DeviceCatalog {
public:
    std::vector<SoundDeviceChoice> sound_devices() override
    {
        return {{"default", "", true, true},
                {"pulse", "PulseAudio Sound Server", true, true},
                {"plughw:CARD=CODEC,DEV=0", "USB Audio CODEC, USB Audio", true, true},
                {"plughw:CARD=PCH,DEV=3", "HDA Intel PCH, HDMI 0", false, true}};
    }
    std::vector<SerialPortChoice> serial_ports() override
    {
        // The first and last entries both refer to ttyUSB0, once by a stable identifier and once
        // by its plain device path.
        return {{"/dev/serial/by-id/usb-Silicon_Labs_CP2102_USB_to_UART_Bridge-if00-port0",
                 "Silicon Labs CP2102 USB to UART Bridge (ttyUSB0)"},
                {"/dev/ttyS0", "ttyS0"},
                {"/dev/ttyUSB0", "ttyUSB0"}};
    }
    std::vector<RigModel> rig_models() override
    {
        // Ordered by maker, not by number: 3073 comes before 1035, so a row's position never
        // stands for its model number.
        return {{1, "Hamlib", "Dummy"}, {2, "Hamlib", "NET rigctl"}, {3073, "Icom", "IC-7300"}, {1035, "Yaesu", "FT-991"}};
    }
};

}  // namespace kavolin::test
