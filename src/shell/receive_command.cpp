// `kavolin receive`: a station without windows, receiving from a sound device or a file.
#include <cstdio>

#include "console/delay.h"
#include "console/sound_speaker.h"
#include "receive/receive_control.h"
#include "receive/receive_driver.h"
#include "shell/command_line.h"
#include "shell/language.h"
#include "shell/live_station.h"
#include "shell/sound_check.h"
#include "shell/station.h"
#include "sound/wave.h"
#include "sound/wave_file_device.h"

namespace kavolin {

namespace {

constexpr const char* kUsage =
    "receive [--capture DEVICE] [--playback DEVICE] [--speed 45|50|75|100] [--reverse] [--mark HZ --space HZ]";
constexpr long kLowestHz = 200;   // the spectrum's band
constexpr long kHighestHz = 2500;

struct ReceiveOptions {
    LiveDevices devices;
    // Set when the option itself was given, to tell a device named by the operator from the
    // default name.
    bool capture_named = false, playback_named = false;
    uint16_t speed = 45;
    bool reversed = false;
    long mark = 0, space = 0;  // Hz; 0 = the defaults
};

// Fills o from the arguments, stopping with a usage error at the first bad one. When an option is
// repeated, the later value replaces the earlier.
bool parse(const CommandArgs& args, ReceiveOptions& o)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The reference stays on the option when i moves on to its value, so the choice between
        // mark and space below still reads the option's name.
        const std::string& a = args[i];
        std::string error;
        if (take_device_option(args, i, o.devices, error)) {
            if (!error.empty()) {
                print_usage_error(error, kUsage);
                return false;
            }
            (a == "--capture" ? o.capture_named : o.playback_named) = true;
        } else if (a == "--reverse") {
            o.reversed = true;
        } else if (a == "--speed" || a == "--mark" || a == "--space") {
            long v = 0;
            const bool speed = a == "--speed";
            // The length test comes first, so an option at the very end never reads past the
            // arguments. For a speed the range is only a first sieve: 60 lies within 45 to 100 but
            // is refused by the list.
            const bool ok = i + 1 < args.size() &&
                            parse_number(args[i + 1], speed ? 45 : kLowestHz, speed ? 100 : kHighestHz, v) &&
                            (!speed || v == 45 || v == 50 || v == 75 || v == 100);
            if (!ok) {
                print_usage_error(speed ? "--speed wants 45, 50, 75 or 100 baud"
                                        : a + " wants a frequency from 200 to 2500 Hz",
                                  kUsage);
                return false;
            }
            ++i;
            if (speed) o.speed = static_cast<uint16_t>(v);
            else (a == "--mark" ? o.mark : o.space) = v;
        } else {
            print_usage_error("unknown argument '" + a + "'", kUsage);
            return false;
        }
    }
    // The tones are checked as a pair only after the loop, because the two options may come in
    // either order.
    return check_tone_pair(o.mark, o.space, kUsage);
}

// Every block delivered has gone through the demodulator. A buffer the file left part-filled
// never completes, so it never reaches the driver.
bool all_decoded(const Station& s) { return s.receiver.read_position > s.receiver.sample_count; }

}  // namespace

// Returns 2 for a wrong command line, 1 when a device or the sound check fails or the sound stops
// coming, and 0 when reception ends by itself, by a signal or with the file.
int run_receive_command(const CommandContext& context, const CommandArgs& args)
{
    ReceiveOptions o;
    if (!parse(args, o)) return 2;
    open_live_devices(o.devices, o.capture_named, o.playback_named);
    // Null for a sound card. Further down, the same pointer decides whether reception can end
    // because the recording has run out.
    auto* file = dynamic_cast<WaveFileDevice*>(o.devices.capture.get());
    if (file && !file->error().empty()) {
        std::fprintf(stderr, "kavolin: %s\n", file->error().c_str());
        return 1;
    }

    StderrMessages messages;
    SystemClock clock;
    Station s(messages, clock);
    s.directory = context.directory;
    s.Langue = kEnglish;
    attach(s, o.devices);
    SoundCardSpeaker speaker;
    // The station keeps the addresses of these locals, so they have to stay in scope until the
    // loop and the closing below are done.
    s.speaker = &speaker;
    LiveReceiveView view;
    s.view = &view;

    Calibre_attente(s);
    if (!Verification_complete_carte_son(s)) return 1;

    s.params.speed = o.speed;
    s.params.reversed = o.reversed ? 1 : 0;
    // Mark alone is tested, so the two tones must have been given together or not at all. Zero
    // keeps the station's own tones.
    if (o.mark != 0) {
        s.params.mark = static_cast<uint16_t>(o.mark);
        s.params.space = static_cast<uint16_t>(o.space);
        s.params.tuned = 1;
    }
    // From here on Ctrl-C ends the loop instead of the process, so the capture is still closed.
    catch_interrupt();
    Prepare_reception(s);

    int status = 0;
    uint32_t blocks = s.receiver.blocks_taken;
    uint32_t last_block_ms = clock.milliseconds();
    while (!interrupted() && s.En_reception == 1) {
        Timer(s);
        // Tested before the silence limit, since a finished file delivers no more blocks. Waiting
        // for all_decoded keeps the last full blocks from being lost.
        if (file && file->finished() && all_decoded(s)) break;
        // Each new block restarts the silence count. With the last block at 12000 ms, the command
        // gives up at the first pass after 17000 ms.
        if (s.receiver.blocks_taken != blocks) {
            blocks = s.receiver.blocks_taken;
            last_block_ms = clock.milliseconds();
        } else if (clock.milliseconds() - last_block_ms > kCaptureSilenceMs) {
            std::fprintf(stderr, "kavolin: %s: no sound has come for %u seconds\n", o.devices.capture_name.c_str(),
                         kCaptureSilenceMs / 1000);
            status = 1;
            break;
        }
        wait_for_tick();
    }
    s.En_reception = 0;
    s.running = 0;
    // Reception may have ended with the capture already closed, so it is closed only if still
    // open.
    if (s.wave.capture_open == 1) Ferme_capture(s);
    std::fputc('\n', stdout);
    return status;
}

}  // namespace kavolin
