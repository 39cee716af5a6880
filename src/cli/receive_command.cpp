// `kavolin receive`: a station without windows, receiving from a sound device or a file.
#include <cstdio>

#include "cli/command_line.h"
#include "cli/command_options.h"
#include "cli/command_station.h"
#include "cli/live_station.h"
#include "console/delay.h"
#include "console/sound_speaker.h"
#include "receive/receive_control.h"
#include "receive/receive_driver.h"
#include "sound/sound_check.h"
#include "sound/wave.h"
#include "sound/wave_file_device.h"

namespace kavolin {

namespace {

// Every block delivered has gone through the demodulator. A buffer the file left part-filled
// never completes, so it never reaches the driver.
bool all_decoded(const Station& s) { return s.receiver.read_position > s.receiver.sample_count; }

}  // namespace

int run_receive_command(const CommandContext& context, const CommandArgs& args)
{
    CommandOptions o;
    if (!parse_command_options(args, kDeviceOptions | kSpeedOption | kReverseOption | kToneOptions | kDecoderOptions,
                               command_usage("receive"), o))
        return 2;
    CommandStation command(context);
    Station& s = command.station;
    command.use_station_settings();
    LiveDevices devices = open_live_devices(o, s.station);
    // Null for a sound device; the file tests here and in the loop then do not apply.
    auto* file = dynamic_cast<WaveFileDevice*>(devices.capture.get());
    if (file && !file->error().empty()) {
        std::fprintf(stderr, "kavolin: %s\n", file->error().c_str());
        return 1;
    }
    attach(s, devices);
    // The station is given plain pointers to speaker and view, which live in this function, so it
    // must not use them after the return.
    SoundCardSpeaker speaker(devices.playback_name);
    s.speaker = &speaker;
    LiveReceiveView view;
    s.view = &view;

    if (!full_sound_check(s)) {
        print_device_hint(devices);
        return 1;
    }

    apply_tone_options(s, o);
    apply_decoder_options(s, o);
    catch_interrupt(true);
    Prepare_reception(s);

    int status = 0;
    // The loop watches this count to see whether sound still comes: each change restarts the
    // silence time.
    uint32_t blocks = s.receiver.blocks_taken;
    uint32_t last_block_ms = command.clock.milliseconds();
    while (!interrupted() && s.En_reception == 1) {
        Timer(s);
        // The end of the file is not enough: blocks may still wait for the demodulator, and
        // leaving then would lose the last characters.
        if (file && file->finished() && all_decoded(s)) break;
        if (s.receiver.blocks_taken != blocks) {
            blocks = s.receiver.blocks_taken;
            last_block_ms = command.clock.milliseconds();
        } else if (command.clock.milliseconds() - last_block_ms > kCaptureSilenceMs) {
            // Only a run without any new block for longer than kCaptureSilenceMs gets here; it
            // ends with status 1.
            std::fprintf(stderr, "kavolin: %s: no sound has come for %u seconds\n", devices.capture_name.c_str(),
                         kCaptureSilenceMs / 1000);
            status = 1;
            break;
        }
        wait_for_tick();
    }
    s.En_reception = 0;
    s.running = 0;
    // The capture may be closed already, so it is closed only when still marked open.
    if (s.wave.capture_open == 1) Ferme_capture(s);
    view.end_text(interrupted());
    // Ctrl-C is an ordinary way to end a reception and leaves the status at 0.
    return status;
}

}  // namespace kavolin
