#pragma once
// The input level window's engine: each of the three inputs in turn is selected in the mixer,
// a short block is recorded from it and its level shown. The timer polls the recording, so the
// window stays responsive while a block comes in, and gives up on one that never completes.
#include <cstdint>
#include <optional>
#include <string>

namespace kavolin {

struct Station;

constexpr int32_t kLevelRate = 11025;     // Hz
constexpr int32_t kLevelBlock = 1122;     // samples recorded per input, about 0.1 s
constexpr int32_t kLevelSkipped = 10;     // first samples left out, as the card settles
constexpr int32_t kLevelMeasured = 1102;  // samples measured, from position 10 to 1111
// A recording not complete after ten block lengths is given up: the card delivers nothing.
constexpr uint32_t kLevelRecordingLimitMs = 1000;

enum class LevelInput : uint8_t { LineLeft, LineRight, Microphone };

struct InputLevelState {
    bool running = false;    // from the window's activation to its button
    bool recording = false;  // a block of `input` is being recorded
    bool device_open = false;
    bool busy = false;       // a tick is under way; a message box inside it keeps the timer ticking
    LevelInput input = LevelInput::LineLeft;
    uint32_t started_ms = 0;
    float level = 0;         // the last level computed, percent
};

// One read-out to show: the input and its text ("37 %").
struct LevelReadout {
    LevelInput input;
    std::string text;
};

// Percent of a full-scale sine: the RMS of the measured samples about their mean, / 90.2 x 100.
// `block` holds kLevelBlock samples.
float Niveau_entree(const uint8_t* block);

void start_level_display(Station& s);
// One timer tick: starts the next input's recording, or finishes the one under way and says
// what to show. A recording that cannot start stops the display after its message.
std::optional<LevelReadout> level_display_tick(Station& s);
// The button: ends the display and closes a recording under way.
void stop_level_display(Station& s);

}  // namespace kavolin
