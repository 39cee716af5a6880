/*
 * Opens the capture, playback and mixer as one set, lends them to a station and can replace them
 * while it lives. Signal handlers here only record a number in one of two flags shared by the
 * whole process. The command's loop polls those flags and does the real work itself, outside the
 * handler, where closing devices or printing is allowed.
 */
#include "cli/live_station.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "cli/command_options.h"
#include "rig/hamlib_rig.h"
#include "rig/rig_hint.h"
#include "station/language.h"
#include "settings/configuration.h"
#include "settings/data_files.h"
#include "sound/wave_file_device.h"
#include "sound/wave_file_output.h"
#include "station/ending_signals.h"
#include "station/station.h"

namespace kavolin {

namespace {

volatile std::sig_atomic_t interrupt_flag = 0;  // the signal's number, 0 before any
volatile std::sig_atomic_t stop_flag = 0;       // the stop signal's number, 0 before any

constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

void on_interrupt(int signal)
{
    // The first signal wins: SIGINT followed by SIGTERM still gives the exit status of SIGINT.
    if (interrupt_flag == 0) interrupt_flag = signal;
}

void on_stop(int signal)
{
    if (stop_flag == 0) stop_flag = signal;
}

void set_stop_action(void (*handler)(int))
{
    // Zeroed flags mean no SA_RESTART, so a blocking read can return with EINTR and let the loop
    // see the flag.
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (int signal : kStopSignals) sigaction(signal, &action, nullptr);
}

}  // namespace

LiveDevices open_live_devices(const CommandOptions& o, const StationSettings& setup)
{
    LiveDevices d;
    d.capture_name = capture_in_force(o.capture_name, setup).name;
    d.playback_name = playback_in_force(o.playback_name, setup).name;
    d.capture = make_capture_device(d.capture_name);
    d.playback = make_playback_device(d.playback_name);
    // The mixer follows the capture name alone; the playback device has no part in it.
    d.mixer = make_card_mixer(d.capture_name);
    return d;
}

void attach(Station& s, LiveDevices& d)
{
    // The station gets bare pointers and `d` keeps ownership, so `d` must outlive their use, and
    // attach must run again whenever its devices are replaced.
    s.capture = d.capture.get();
    s.playback = d.playback.get();
    s.config.mixer = d.mixer.get();
}

void pace_file_playback(LiveDevices& d, Clock& clock)
{
    // The cast gives null for any other kind of device, which is then left as it is.
    if (auto* file = dynamic_cast<WaveFileOutputDevice*>(d.playback.get())) file->pace_by_clock(clock);
}

void use_file_devices_as_sound_card(LiveDevices& d, Clock& clock)
{
    pace_file_playback(d, clock);
    if (auto* file = dynamic_cast<WaveFileDevice*>(d.capture.get())) file->go_on_in_silence();
}

void switch_live_devices(Station& s, LiveDevices& d)
{
    const bool adjusted = s.config.software_mixer && s.config.mixer;
    // Must come before the assignment below, which destroys the old mixer along with the old
    // devices.
    if (adjusted) s.config.mixer->restore(s);
    // Empty options leave the choice to the environment and the setup. From here until attach, the
    // station's pointers still refer to the destroyed devices, so nothing may use them in between.
    d = open_live_devices(CommandOptions{}, s.station);
    use_file_devices_as_sound_card(d, s.clock);
    attach(s, d);
    // Tested afresh, as the mixer is now the new card's.
    if (!(s.config.software_mixer && s.config.mixer)) return;
    s.config.mixer->probe(s);
    apply_sound_input(s);
    apply_input_level(s);
    apply_speaker_out(s);
}

void print_device_hint(const LiveDevices& d, DeviceNaming naming)
{
    const bool options = naming == DeviceNaming::Options;
    const char* capture = options ? "--capture " : "KAVOLIN_CAPTURE=";
    const char* playback = options ? "--playback " : "KAVOLIN_PLAYBACK=";
    std::fprintf(stderr, "kavolin: the devices tried were '%s' for capture and '%s' for playback\n",
                 d.capture_name.c_str(), d.playback_name.c_str());
    std::fprintf(stderr,
                 "kavolin: name others with %sDEVICE and %sDEVICE%s: an ALSA name such as plughw:1,0 or pulse "
                 "('arecord -l' and 'aplay -l' list the cards), or file:PATH.wav\n",
                 capture, playback, options ? "" : " in the environment");
    // The check opens both devices: a recording named for one leaves the other on the sound card.
    const bool capture_file = d.capture_name.rfind("file:", 0) == 0;
    // A search from position 0 backwards can match only at the start, so this is a prefix test.
    const bool playback_file = d.playback_name.rfind("file:", 0) == 0;
    // With both names being files, none of these cases applies and no further advice is printed.
    if (capture_file && !playback_file)
        std::fprintf(stderr, "kavolin: the check opens the playback too, where the speaker tone goes: with a "
                             "recording to receive from, add %sfile:OUT.wav or name a sound device\n", playback);
    else if (playback_file && !capture_file)
        std::fprintf(stderr, "kavolin: the check opens the capture too: with a recording to send into, add "
                             "%sfile:IN.wav or name a sound device\n", capture);
    else if (!options && !capture_file)
        std::fprintf(stderr,
                     "kavolin: without a sound card, receive from a recording and send into a file, for example\n"
                     "kavolin:   KAVOLIN_CAPTURE=file:%s KAVOLIN_PLAYBACK=file:sent.wav kavolin\n",
                     (shipped_data_directory() / "samples/cq_45_baud.wav").c_str());
}

void print_rig_hint(const StationSettings& rig, const std::string& error)
{
    const std::string hint = rig_hint(rig.rig_model, rig.rig_port, error, kEnglish);
    if (!hint.empty()) std::fprintf(stderr, "kavolin: %s\n", hint.c_str());
}

void catch_interrupt(bool pipe_ends)
{
    // Cleared before the handlers go in, so that a signal arriving during the setup is not lost.
    interrupt_flag = 0;
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    for (int signal : kEndingSignals) sigaction(signal, &action, nullptr);
    // Set after the loop, so this choice for SIGPIPE holds whatever the list contains. Ignored, a
    // write to a closed pipe fails with EPIPE instead.
    if (!pipe_ends) action.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &action, nullptr);
}

bool interrupted() { return interrupt_flag != 0; }

void catch_stop()
{
    stop_flag = 0;
    set_stop_action(on_stop);
}

bool stop_requested() { return stop_flag != 0; }

void stop_now()
{
    // Copied first, because the flag is cleared after the stop and the number is still needed
    // then. Call this only once stop_requested() is true, and with the keying already released.
    const int signal = stop_flag;
    // SIGSTOP, which stops a process of an orphaned group too, where the kernel would drop a
    // stop signal left to its default action.
    std::raise(SIGSTOP);
    // Here again after SIGCONT.
    stop_flag = 0;
    // An interrupt caught earlier keeps its own number. Otherwise a SIGTSTP, 20 on x86 Linux,
    // gives exit status 148.
    if (interrupt_flag == 0) interrupt_flag = signal;
}

// Meaningful only once interrupted() is true: SIGINT, number 2, gives 130, while no signal would
// give a bare 128.
int interrupted_status() { return 128 + interrupt_flag; }

void wait_for_tick() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

void LiveReceiveView::paint_lamp(Lamp lamp, Colour colour)
{
    if (lamp != Lamp::Overload) return;
    // Once per spell of overload, not at every block that keeps the lamp red.
    if (colour == Colour::Red && !overload_shown_) std::fprintf(stderr, "kavolin: Pb PC\n");
    // Any other colour rearms the message: red, red, another colour, red prints it twice.
    overload_shown_ = colour == Colour::Red;
}

}  // namespace kavolin
