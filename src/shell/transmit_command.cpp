// `kavolin transmit`: one transmission from the command line on a sound device, keying the
// transmitter through a serial port when one is given.
#include <cstdio>
#include <iostream>
#include <iterator>

#include "console/delay.h"
#include "console/sound_speaker.h"
#include "shell/command_line.h"
#include "shell/language.h"
#include "shell/live_station.h"
#include "shell/serial_port.h"
#include "shell/sound_check.h"
#include "shell/station.h"
#include "sound/wave.h"
#include "transmit/keying.h"
#include "transmit/mode_switch.h"
#include "transmit/tone_synthesis.h"
#include "transmit/transmit_queue.h"

namespace kavolin {

namespace {

constexpr const char* kUsage = "transmit [--playback DEVICE] [--capture DEVICE] [--port 1..8] [--reverse] "
                               "[--mark HZ --space HZ] [TEXT ...]";
constexpr long kLowestTone = 100;    // Hz
constexpr long kHighestTone = 5000;  // Hz, below half the 11025 Hz playback rate
constexpr int kInterruptedStatus = 130;

struct TransmitOptions {
    LiveDevices devices;
    bool capture_named = false, playback_named = false;
    long port = 0;  // 0: no keying
    bool reversed = false;
    long mark = 0, space = 0;  // Hz; 0 = the defaults
    std::string text;
    bool text_given = false;
};

bool parse(const CommandArgs& args, TransmitOptions& o)
{
    bool options_done = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string error;
        if (!options_done && a == "--") {
            options_done = true;
        } else if (!options_done && take_device_option(args, i, o.devices, error)) {
            if (!error.empty()) {
                print_usage_error(error, kUsage);
                return false;
            }
            (a == "--capture" ? o.capture_named : o.playback_named) = true;
        } else if (!options_done && a == "--reverse") {
            o.reversed = true;
        } else if (!options_done && a == "--port") {
            if (i + 1 >= args.size() || !parse_number(args[i + 1], 1, 8, o.port)) {
                print_usage_error("--port wants a serial port number from 1 to 8", kUsage);
                return false;
            }
            ++i;
        } else if (!options_done && (a == "--mark" || a == "--space")) {
            long& hz = a == "--mark" ? o.mark : o.space;
            if (i + 1 >= args.size() || !parse_number(args[i + 1], kLowestTone, kHighestTone, hz)) {
                print_usage_error(a + " wants a frequency from 100 to 5000 Hz", kUsage);
                return false;
            }
            ++i;
        } else if (!options_done && a.size() > 1 && a[0] == '-') {
            print_usage_error("unknown option '" + a + "'", kUsage);
            return false;
        } else {
            if (o.text_given) o.text += ' ';
            o.text += a;
            o.text_given = true;
        }
    }
    return check_tone_pair(o.mark, o.space, kUsage);
}

// Runs the transmission to its end; the exit status.
int transmit(Station& s)
{
    Debut_emission(s);
    for (;;) {
        if (interrupted()) {
            // As closing the window: audio cut off and keying released at once.
            Arret_total(s);
            return kInterruptedStatus;
        }
        // The end marker of the text may already have gone back to reception.
        if (s.En_emission == 0) return 0;
        // A playback that failed or stopped (its message shown) completes no block any more.
        if (!output_playing(s)) {
            Arret_total(s);
            return 1;
        }
        if (transmission_drained(s)) {
            Fin_emission(s);
            s.En_emission = 0;
            PTT_arret(s);
            return 0;
        }
        Timer(s);
        wait_for_tick();
    }
}

}  // namespace

int run_transmit_command(const CommandContext& context, const CommandArgs& args)
{
    TransmitOptions o;
    if (!parse(args, o)) return 2;
    if (!o.text_given) o.text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    const std::string text = editor_text_from_terminal(o.text);

    StderrMessages messages;
    SystemClock clock;
    Station s(messages, clock);
    s.directory = context.directory;
    s.Langue = kEnglish;
    {
        Station scratch(messages, clock);
        if (Ajoute_texte(scratch, text) != 0) {
            std::fprintf(stderr, "kavolin: the text needs more than %zu transmit queue entries; send it in parts\n",
                         kQueueRoom);
            return 2;
        }
    }
    open_live_devices(o.devices, o.capture_named, o.playback_named);
    attach(s, o.devices);
    SoundCardSpeaker speaker;
    s.speaker = &speaker;
    EditorTextView view(text);
    s.view = &view;

    // From here on Ctrl-C must release the keying, not end the process with it held.
    catch_interrupt();
    if (o.port != 0) {
        s.config.port_in_use = true;
        s.config.port_number = static_cast<uint8_t>(o.port);
        if (!Ouvre_port_lancement(s, true, static_cast<int>(o.port))) return 1;
        s.port = &s.serial_port;
    }
    Calibre_attente(s);
    int status = 1;
    if (Verification_complete_carte_son(s) && !interrupted()) {
        s.params.speed = 45;
        s.params.reversed = o.reversed ? 1 : 0;
        if (o.mark != 0) {
            s.params.tuned = 1;
            s.params.mark = static_cast<uint16_t>(o.mark);
            s.params.space = static_cast<uint16_t>(o.space);
        }
        s.running = 1;
        status = transmit(s);
    } else if (interrupted()) {
        status = kInterruptedStatus;
    }
    s.running = 0;
    if (s.wave.capture_open == 1) Ferme_capture(s);
    Ferme_port(s);
    return status;
}

}  // namespace kavolin
