#include "shell/live_station.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "shell/cp1252.h"
#include "shell/station.h"

namespace kavolin {

namespace {

volatile std::sig_atomic_t interrupt_flag = 0;

void on_interrupt(int) { interrupt_flag = 1; }

std::string from_environment(const char* variable)
{
    const char* v = std::getenv(variable);
    return v && *v ? v : "default";
}

}  // namespace

bool take_device_option(const std::vector<std::string>& args, std::size_t& i, LiveDevices& d, std::string& error)
{
    const std::string& a = args[i];
    if (a != "--capture" && a != "--playback") return false;
    if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = a + " needs a device name";
        return true;
    }
    (a == "--capture" ? d.capture_name : d.playback_name) = args[++i];
    return true;
}

void open_live_devices(LiveDevices& d, bool capture_named, bool playback_named)
{
    if (!capture_named) d.capture_name = from_environment("KAVOLIN_CAPTURE");
    if (!playback_named) d.playback_name = from_environment("KAVOLIN_PLAYBACK");
    d.capture = make_capture_device(d.capture_name);
    d.playback = make_playback_device(d.playback_name);
}

void attach(Station& s, LiveDevices& d)
{
    s.capture = d.capture.get();
    s.playback = d.playback.get();
}

void catch_interrupt()
{
    interrupt_flag = 0;
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool interrupted() { return interrupt_flag != 0; }

void wait_for_tick() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

std::string editor_text_from_terminal(const std::string& utf8)
{
    std::string in = utf8_to_cp1252(utf8);
    std::string out;
    out.reserve(in.size() + in.size() / 16);
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '\n' && (i == 0 || in[i - 1] != '\r')) out += '\r';
        out += in[i];
    }
    return out;
}

void LiveReceiveView::paint_lamp(Lamp lamp, Colour colour)
{
    if (lamp != Lamp::Overload) return;
    // Once per spell of overload, not at every block that keeps the lamp red.
    if (colour == Colour::Red && !overload_shown_) std::fprintf(stderr, "kavolin: Pb PC\n");
    overload_shown_ = colour == Colour::Red;
}

}  // namespace kavolin
