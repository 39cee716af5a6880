#pragma once
// What `kavolin receive` and `kavolin transmit` share: the sound devices named by option or
// environment, Ctrl-C, and the timer's 1 ms beat.
#include <memory>
#include <string>

#include "console/rxtx_view.h"
#include "shell/terminal_view.h"
#include "sound/wave_device.h"

namespace kavolin {

struct Station;

// Longest wait for a capture block on a live device before the command gives up: fifteen
// block lengths, far beyond any scheduling hiccup.
constexpr uint32_t kCaptureSilenceMs = 5000;

struct LiveDevices {
    std::string capture_name = "default";
    std::string playback_name = "default";
    std::unique_ptr<WaveInputDevice> capture;
    std::unique_ptr<WaveOutputDevice> playback;
};

// Takes --capture DEVICE or --playback DEVICE at args[i] (advancing i). False when args[i] is
// neither; `error` is set when it is one without its value.
bool take_device_option(const std::vector<std::string>& args, std::size_t& i, LiveDevices& d, std::string& error);
// Devices not named by an option come from KAVOLIN_CAPTURE and KAVOLIN_PLAYBACK, else "default".
void open_live_devices(LiveDevices& d, bool capture_named, bool playback_named);
void attach(Station& s, LiveDevices& d);

// Ctrl-C sets a flag the command's loop reads, so that it can close devices and release keying.
void catch_interrupt();
bool interrupted();

// Sleeps until the next tick of the timer's 1 ms beat.
void wait_for_tick();

// Terminal text to editor text: Windows-1252, every line ending as the editor's CR LF.
std::string editor_text_from_terminal(const std::string& utf8);

// The editor a transmission starts from, holding the text to send.
class EditorTextView final : public RxTxView {
public:
    explicit EditorTextView(std::string text) : text_(std::move(text)) {}
    std::string editor_text() override { return text_; }
    void clear_editor() override { text_.clear(); }

private:
    std::string text_;
};

// The reception window's panes on a terminal: decoded text on standard output, the
// "Pb PC" lamp on standard error.
class LiveReceiveView final : public RxTxView {
public:
    void received_character(uint8_t ch) override { text_.received_character(ch); }
    void paint_lamp(Lamp lamp, Colour colour) override;

private:
    TerminalView text_;
    bool overload_shown_ = false;
};

}  // namespace kavolin
