#pragma once
// What `kavolin receive` and `kavolin transmit` share: the sound devices named by option or
// environment, Ctrl-C, and the timer's 1 ms beat.
#include <memory>
#include <string>

#include "cli/terminal_view.h"
#include "console/rxtx_view.h"
#include "rig/station_settings.h"
#include "sound/devices_in_force.h"
#include "sound/mixer.h"
#include "sound/wave_device.h"

namespace kavolin {

class Clock;
struct CommandOptions;
struct Station;

// Longest wait for a capture block on a live device before the command gives up: fifteen
// block lengths, far beyond any scheduling hiccup.
constexpr uint32_t kCaptureSilenceMs = 5000;

struct LiveDevices {
    std::string capture_name = "default";
    std::string playback_name = "default";
    std::unique_ptr<WaveInputDevice> capture;
    std::unique_ptr<WaveOutputDevice> playback;
    // The capture card's mixer; it touches the card only under software adjustment.
    std::unique_ptr<CardMixer> mixer;
};

// The devices the options name; the others from KAVOLIN_CAPTURE and KAVOLIN_PLAYBACK, else
// those of the station setup, else "default"; the mixer of the capture device's card.
LiveDevices open_live_devices(const CommandOptions& o, const StationSettings& setup = {});

void attach(Station& s, LiveDevices& d);
// A recording named as the playback device takes the audio no faster than a card plays it.
void pace_file_playback(LiveDevices& d, Clock& clock);
// The windows' recordings stand for a sound card: the playback paced as above, and the capture
// going on in silence once its recording has been heard, as a receiver's would.
void use_file_devices_as_sound_card(LiveDevices& d, Clock& clock);
// The windows' devices now in force in place of `d`: the old card's mixer put back first, the
// new one probed and set as at start-up under software adjustment.
void switch_live_devices(Station& s, LiveDevices& d);
// Follows a failed sound card check's message: the devices tried and how to name others, by
// the command's options or, for the windows, by the environment.
enum class DeviceNaming { Options, Environment };
void print_device_hint(const LiveDevices& d, DeviceNaming naming = DeviceNaming::Options);
// Follows a rig's error: what to check for its cause, for a rigctld and for a rig on a cable.
void print_rig_hint(const StationSettings& rig, const std::string& error);

// Ctrl-C, and every other signal that would end the process, sets a flag the command's loop
// reads, so that it can close devices and release keying. `pipe_ends`: a closed standard
// output ends the command too (SIGPIPE), as for a reception piped into another program;
// otherwise SIGPIPE is ignored.
void catch_interrupt(bool pipe_ends = false);
bool interrupted();
// The exit status of a command ended by that signal: 128 + its number.
int interrupted_status();
// Ctrl-Z (SIGTSTP) and a background read or write (SIGTTIN, SIGTTOU) set a flag the command's
// loop reads, so that it releases the keying before the process stops.
void catch_stop();
bool stop_requested();
// Stops the process as the signal would have; once continued, the command counts as ended by
// that signal (interrupted()).
void stop_now();

// Sleeps until the next tick of the timer's 1 ms beat.
void wait_for_tick();

// The reception window's panes on a terminal: decoded text on standard output, the
// "Pb PC" lamp on standard error.
class LiveReceiveView final : public RxTxView {
public:
    void received_character(uint8_t ch) override { text_.received_character(ch); }
    void end_text(bool interrupted) { text_.end_text(interrupted); }
    void paint_lamp(Lamp lamp, Colour colour) override;

private:
    TerminalView text_;
    bool overload_shown_ = false;
};

}  // namespace kavolin
