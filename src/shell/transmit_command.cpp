// `kavolin transmit`: one transmission from the command line on a sound device, keying the
// transmitter through a serial port when one is given.
#include "console/delay.h"
#include "console/sound_speaker.h"
#include "shell/command_line.h"
#include "shell/command_options.h"
#include "shell/command_station.h"
#include "shell/command_transmission.h"
#include "shell/live_station.h"
#include "shell/serial_port.h"
#include "shell/sound_check.h"

namespace kavolin {

namespace {

constexpr int kInterruptedStatus = 130;

int exit_status(TransmissionEnd end)
{
    switch (end) {
    case TransmissionEnd::Sent: return 0;
    case TransmissionEnd::Interrupted: return kInterruptedStatus;
    case TransmissionEnd::OutputFailed: break;
    }
    return 1;
}

}  // namespace

int run_transmit_command(const CommandContext& context, const CommandArgs& args)
{
    CommandOptions o;
    if (!parse_command_options(args, kDeviceOptions | kPortOption | kReverseOption | kToneOptions | kTagsOption | kOperands,
                               command_usage("transmit"), o))
        return 2;

    CommandStation command(context);
    Station& s = command.station;
    const std::optional<std::string> text = text_for_transmission(s, text_or_standard_input(o), o.expand_tags);
    if (!text) return 2;
    LiveDevices devices = open_live_devices(o);
    attach(s, devices);
    SoundCardSpeaker speaker(devices.playback_name);
    s.speaker = &speaker;
    EditorTextView view(*text);
    s.view = &view;

    // From here on Ctrl-C must release the keying, not end the process with it held.
    catch_interrupt();
    if (o.port != 0) {
        s.config.port_in_use = true;
        s.config.port_number = o.port;
        if (!open_port_for_launch(s, true, o.port)) return 1;
        s.port = &s.serial_port;
    }
    Calibre_attente(s);
    int status = 1;
    const bool sound_ok = full_sound_check(s);
    if (sound_ok && !interrupted()) {
        apply_tone_options(s, o);
        status = exit_status(drive_transmission(s, true));
    } else if (interrupted()) {
        status = kInterruptedStatus;
    } else {
        print_device_hint(devices);
    }
    close_port(s);
    return status;
}

}  // namespace kavolin
