#pragma once
// What `kavolin receive` and `kavolin transmit` share: the sound devices named by option or
// environment, Ctrl-C, and the timer's 1 ms beat.
#include <memory>
#include <string>

#include "console/rxtx_view.h"
#include "shell/terminal_view.h"
#include "sound/mixer.h"
#include "sound/wave_device.h"

namespace kavolin {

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
// "default"; the mixer of the capture device's card.
LiveDevices open_live_devices(const CommandOptions& o);
void attach(Station& s, LiveDevices& d);
// Follows a failed sound card check's message: the devices tried and how to name others.
void print_device_hint(const LiveDevices& d);

// Ctrl-C sets a flag the command's loop reads, so that it can close devices and release keying.
void catch_interrupt();
bool interrupted();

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
