#pragma once
// What the station setup window does, apart from showing it: the lists it offers, its two
// tests, what it shows in force, and the save of the operator's choice.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rig/hamlib_rig.h"
#include "rig/rig_control.h"
#include "rig/station_settings.h"
#include "sound/alsa_device_list.h"
#include "transmit/serial_port_list.h"

namespace kavolin {

struct Station;

// Where the lists come from: the machine's, or a test's.
class DeviceCatalog {
public:
    virtual ~DeviceCatalog() = default;
    virtual std::vector<SoundDeviceChoice> sound_devices() = 0;
    virtual std::vector<SerialPortChoice> serial_ports() = 0;
    virtual std::vector<RigModel> rig_models() = 0;
};

// ALSA's device hints, the ports under /dev, the rig library's models.
DeviceCatalog& system_catalog();

// The rig models whose number, maker or name holds every word of `search` (any case), by number.
std::vector<RigModel> matching_models(const std::vector<RigModel>& models, const std::string& search);

// The sound check on the devices these two choices put in force (the environment stands over
// them), without a box: the devices named, then the check's message or that they serve.
std::string test_sound_devices(Station& s, const std::string& capture, const std::string& playback);

// What the rig answered, as the Test shows it: "14085.5 kHz USB", or the error.
std::string rig_test_text(bool answered, const RigReading& r, const std::string& error);

// "In force: capture plughw:CARD=CODEC,DEV=0 (KAVOLIN_CAPTURE), playback default" in the
// language in force.
std::string sound_in_force_text(const Station& s);
// The command line's options that stand over the window's choices, or empty.
std::string overrides_text(const Station& s);

// kavolin.conf keeps no "default" device: it is the empty setting, which the lists show by name.
std::string shown_sound_device(const std::string& setting);
std::string sound_device_setting(const std::string& shown);

// A control for the rig chosen in the window, to test it. The station's own control is let go
// first, so that the trial may have its port; it comes back when the choice is put in force.
std::unique_ptr<RigControl> start_rig_trial(Station& s, int model, const std::string& port, int speed);

// The COM number the window shows at its opening: the port in use, else COM1.
int shown_com_number(const Station& s);

// The operator's choice: kavolin.conf rewritten key by key, and the whole put in force (the
// sound devices reopened when they changed). The COM number is chosen in the Serial port menu
// only when the operator asked for it, by choosing another number or turning to the lines'
// keying: a window that opened on "None" and COM1 turns on no port by its OK. False when
// kavolin.conf could not be written (its message shown); the choice holds for the run all
// the same.
bool save_station_setup(Station& s, const StationSettings& chosen, int com_number);

}  // namespace kavolin
