/*
 * Turns command options into a working set of sound devices and gives the command loop its stop
 * flag, its beat and its overload message. Device names are settled first, since the devices and
 * the mixer are built from them; attach then lends the built objects to a station. A signal does
 * no more than set a flag, which the loop has to poll through interrupted().
 */
#include "shell/live_station.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "shell/command_options.h"
#include "shell/station.h"

namespace kavolin {

namespace {

// The handler may cut in between two instructions: sig_atomic_t makes the store indivisible, and
// volatile makes each poll read it afresh.
volatile std::sig_atomic_t interrupt_flag = 0;

void on_interrupt(int) { interrupt_flag = 1; }

std::string from_environment(const char* variable)
{
    const char* v = std::getenv(variable);
    // A variable that is set but empty counts as unset and gives "default".
    return v && *v ? v : "default";
}

}  // namespace

LiveDevices open_live_devices(const CommandOptions& o)
{
    LiveDevices d;
    d.capture_name = o.capture_name.empty() ? from_environment("KAVOLIN_CAPTURE") : o.capture_name;
    d.playback_name = o.playback_name.empty() ? from_environment("KAVOLIN_PLAYBACK") : o.playback_name;
    d.capture = make_capture_device(d.capture_name);
    d.playback = make_playback_device(d.playback_name);
    d.mixer = make_card_mixer(d.capture_name);
    return d;
}

// The station gets raw pointers and LiveDevices keeps ownership, so d must outlive the station's
// use of them.
void attach(Station& s, LiveDevices& d)
{
    s.capture = d.capture.get();
    s.playback = d.playback.get();
    s.config.mixer = d.mixer.get();
}

void print_device_hint(const LiveDevices& d)
{
    std::fprintf(stderr,
                 "kavolin: the devices tried were '%s' for capture and '%s' for playback\n"
                 "kavolin: name others with --capture DEVICE and --playback DEVICE: an ALSA name such as "
                 "plughw:1,0 or pulse ('arecord -l' and 'aplay -l' list the cards), or file:PATH.wav\n",
                 d.capture_name.c_str(), d.playback_name.c_str());
    // The check opens both devices: a recording named for one leaves the other on the sound card.
    const bool capture_file = d.capture_name.rfind("file:", 0) == 0;
    const bool playback_file = d.playback_name.rfind("file:", 0) == 0;
    if (capture_file && !playback_file)
        std::fprintf(stderr, "kavolin: the check opens the playback too, where the speaker tone goes: with a "
                             "recording to receive from, add --playback file:OUT.wav or name a sound device\n");
    else if (playback_file && !capture_file)
        std::fprintf(stderr, "kavolin: the check opens the capture too: with a recording to send into, add "
                             "--capture file:IN.wav or name a sound device\n");
}

void catch_interrupt()
{
    // Cleared before the handlers go in, so that a signal arriving just after them is not wiped
    // out.
    interrupt_flag = 0;
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool interrupted() { return interrupt_flag != 0; }

void wait_for_tick() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

void LiveReceiveView::paint_lamp(Lamp lamp, Colour colour)
{
    if (lamp != Lamp::Overload) return;
    // Once per spell of overload, not at every block that keeps the lamp red.
    if (colour == Colour::Red && !overload_shown_) std::fprintf(stderr, "kavolin: Pb PC\n");
    // Any other colour rearms the message: red, red, another colour, red prints two lines.
    overload_shown_ = colour == Colour::Red;
}

}  // namespace kavolin
