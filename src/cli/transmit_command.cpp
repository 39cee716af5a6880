// `kavolin transmit`: one transmission from the command line on a sound device, keying the
// transmitter through a serial port when one is given.
#include <cstdio>

#include "cli/command_line.h"
#include "cli/command_options.h"
#include "cli/command_station.h"
#include "cli/command_transmission.h"
#include "cli/live_station.h"
#include "console/delay.h"
#include "console/sound_speaker.h"
#include "sound/sound_check.h"
#include "transmit/serial_port.h"

namespace kavolin {

namespace {

int exit_status(TransmissionEnd end)
{
    switch (end) {
    case TransmissionEnd::Sent: return 0;
    case TransmissionEnd::Interrupted: return interrupted_status();
    case TransmissionEnd::OutputFailed:
    case TransmissionEnd::KeyingFailed: break;
    }
    return 1;
}

}  // namespace

int run_transmit_command(const CommandContext& context, const CommandArgs& args)
{
    CommandOptions o;
    if (!parse_command_options(args,
                               kDeviceOptions | kPortOption | kReverseOption | kToneOptions | kTagsOption |
                                   kTransmitShiftOptions | kOperands,
                               command_usage("transmit"), o))
        return 2;

    CommandStation command(context);
    Station& s = command.station;
    command.use_station_settings();
    if (s.station.ptt == PttMethod::Cat && !s.rig) {
        print_usage_error("--ptt cat needs a rig: --rig MODEL --rig-port PORT, or one chosen in the station setup",
                          command_usage("transmit"));
        return 2;
    }
    const std::optional<std::string> text = text_for_transmission(s, text_or_standard_input(o), o.expand_tags);
    if (!text) return 2;
    LiveDevices devices = open_live_devices(o, s.station);
    pace_file_playback(devices, command.clock);
    attach(s, devices);
    SoundCardSpeaker speaker(devices.playback_name);
    s.speaker = &speaker;
    EditorTextView view(*text);
    s.view = &view;

    // From here on Ctrl-C must release the keying, not end the process with it held.
    catch_interrupt();
    catch_stop();
    // The sound first: a port opened for a transmission that cannot happen would pulse its lines.
    if (!full_sound_check(s)) {
        print_device_hint(devices);
        return 1;
    }
    if (interrupted()) return interrupted_status();
    if (s.station.ptt == PttMethod::Cat) {
        // As a port that does not open: no transmission to a rig that does not answer.
        RigReading answer;
        if (std::string error; !s.rig->read(answer, error)) {
            std::fprintf(stderr, "kavolin: %s\n", error.c_str());
            print_rig_hint(s.station, error);
            return 1;
        }
    }
    if (o.port != 0 && (s.station.ptt == PttMethod::Lines || s.station.keying != KeyingMethod::Afsk)) {
        s.config.port_in_use = true;
        s.config.port_number = o.port;
        if (!open_port_for_launch(s, true, o.port)) {
            std::fprintf(stderr, "kavolin: %s\n", s.config.status_line.c_str());
            return 1;
        }
        if (s.station.ptt == PttMethod::Lines) s.port = &s.serial_port;
    }
    int status = interrupted_status();
    if (!interrupted()) {
        apply_tone_options(s, o);
        apply_transmit_shift_options(s, o);
        status = exit_status(drive_transmission(s, true));
    }
    close_port(s);
    return status;
}

}  // namespace kavolin
