#pragma once
// Recorders and manual services shared by the tests.
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/speaker.h"
#include "station/clock.h"
#include "station/launcher.h"
#include "station/messages.h"
#include "transmit/serial_lines.h"

namespace kavolin::test {

// The line that follows an operator's text about a file: the system's reason and the path.
inline std::string because(int error_number, const std::filesystem::path& path)
{
    return "\n" + std::string(std::strerror(error_number)) + ": " + path.string();
}

struct RecordedMessage {
    std::string kind;  // "error", "warning", "information", "confirm"
    std::string text;
};

class RecordingMessages final : public Messages {
public:
    void error(const std::string& t) override
    {
        shown.push_back({"error", t});
        if (while_error_shown) while_error_shown();
    }
    void warning(const std::string& t) override { shown.push_back({"warning", t}); }
    void information(const std::string& t) override { shown.push_back({"information", t}); }
    bool confirm(const std::string& t, bool) override
    {
        shown.push_back({"confirm", t});
        return confirm_answer;
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& m : shown) out.push_back(m.text);
        return out;
    }

    std::vector<RecordedMessage> shown;
    bool confirm_answer = true;
    // What happens while an error's box is open: a real one runs the event loop till OK.
    std::function<void()> while_error_shown;
};

// A clock that moves on by `step` milliseconds at every reading, so that waits bounded by it end.
class AdvancingClock final : public Clock {
public:
    uint32_t milliseconds() override { return ms += step; }
    std::chrono::system_clock::time_point utc_now() override { return {}; }
    uint32_t ms = 0;
    uint32_t step = 1;
};

class ManualClock final : public Clock {
public:
    uint32_t milliseconds() override { return ms; }
    std::chrono::system_clock::time_point utc_now() override { return utc; }

    uint32_t ms = 0;
    std::chrono::system_clock::time_point utc{};
};

class RecordingSpeaker final : public Speaker {
public:
    struct Tone {
        uint16_t hz, ms;
        bool operator==(const Tone&) const = default;
    };
    void tone(uint16_t hz, uint16_t ms) override { tones.push_back({hz, ms}); }
    void stop() override { ++stops; }
    std::vector<Tone> tones;
    int stops = 0;
};

// Each change of a line as "DTR+", "DTR-", "RTS+", "RTS-", in order.
class RecordingLines final : public SerialLines {
public:
    bool set_dtr(bool raised) override
    {
        history.push_back(raised ? "DTR+" : "DTR-");
        return works;
    }
    bool set_rts(bool raised) override
    {
        history.push_back(raised ? "RTS+" : "RTS-");
        return works;
    }
    std::string failure() const override { return works ? "" : "/dev/ttyUSB0: Input/output error"; }
    std::vector<std::string> history;
    bool works = true;
};

// Each volume control the windows ask for, in order; `works` says whether it starts.
class RecordingLauncher final : public Launcher {
public:
    bool open_volume_control(MixerPanel panel, uint8_t, std::string& why) override
    {
        panels.push_back(panel);
        why = why_not;
        return works;
    }
    std::vector<MixerPanel> panels;
    bool works = true;
    std::string why_not = "install a volume control";
};

}  // namespace kavolin::test
