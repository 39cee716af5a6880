/*
 * Measures the sound level of the three inputs in turn, one short recording each, driven by
 * repeated ticks. A tick either starts a recording, finds it still filling, or ends it with a
 * readout and moves on to the next input. The progress between ticks lives in the station's level
 * state, so start_level_display must come first, and stop_level_display releases a recording still
 * under way.
 */
#include "sound/input_level.h"

#include <cmath>

#include "sound/wave.h"
#include "station/language.h"
#include "station/station.h"

namespace kavolin {

namespace {

// The selected input at the input level in force, on the left channel but for the right line.
void select_input(Station& s, LevelInput input)
{
    ConfigurationState& c = s.config;
    if (!c.software_mixer || !c.mixer) return;
    // Starting from the current settings keeps whatever the three assignments below do not touch.
    MixerSettings m = current_mixer_settings(c);
    m.microphone = input == LevelInput::Microphone;
    m.recording_left = input == LevelInput::LineRight ? 0 : c.input_level_percent;
    m.recording_right = input == LevelInput::LineRight ? c.input_level_percent : 0;
    c.mixer->apply(s, m);
}

// Also cleans up after a start that failed halfway: the device calls are made only if the open
// succeeded, and the buffers are released after the device is closed.
void finish_recording(Station& s)
{
    InputLevelState& l = s.level;
    if (l.device_open) {
        stop_capture(s);
        unprepare_input_header(s, 1);
        close_input(s);
    }
    free_input_pair(s, 1);
    s.wave.input_format.reset();
    l.device_open = false;
    l.recording = false;
}

// The wave layer has shown the message of a call that failed: the calls after it are not made.
bool start_recording(Station& s)
{
    InputLevelState& l = s.level;
    select_input(s, l.input);
    l.recording = true;
    // The time limit counts from before the device is opened.
    l.started_ms = s.clock.milliseconds();
    if (allocate_input_pair(s, 1, kLevelBlock) != 0) return false;
    if (open_input(s, true, kLevelRate, false) != 0) return false;
    l.device_open = true;
    return prepare_input_header(s, 1) == 0 && queue_input_buffer(s, 1) == 0 && start_capture(s) == 0;
}

LevelInput next(LevelInput i)
{
    switch (i) {
    case LevelInput::LineLeft: return LevelInput::LineRight;
    case LevelInput::LineRight: return LevelInput::Microphone;
    default: return LevelInput::LineLeft;
    }
}

std::optional<LevelReadout> step(Station& s)
{
    InputLevelState& l = s.level;
    const LevelInput input = l.input;
    if (!l.recording) {
        if (start_recording(s)) return std::nullopt;
        finish_recording(s);
        // A failed start ends the display after this one readout, so later ticks do not retry.
        l.running = false;
        return LevelReadout{input, choose(s.Langue, "Error", "Erreur")};
    }
    std::string text;
    // A full block is tested before the time limit, so one completed late still gives a level.
    if (recorded_bytes(s, 1) >= static_cast<uint32_t>(kLevelBlock)) {
        l.level = Niveau_entree(s.wave.input[0]->data.data());
        text = std::to_string(std::lround(l.level)) + " %";
    } else if (s.clock.milliseconds() - l.started_ms >= kLevelRecordingLimitMs) {
        text = choose(s.Langue, "No data", "Rien reçu");
    } else {
        return std::nullopt;
    }
    finish_recording(s);
    l.input = next(input);
    return LevelReadout{input, text};
}

}  // namespace

// The level is the standard deviation of the measured samples as a percentage of 90.2, so a
// constant offset does not count. Samples half at 83 and half at 173 have mean 128 and deviation
// 45, which gives about 49.9.
float Niveau_entree(const uint8_t* block)
{
    float sum = 0;
    for (int32_t i = kLevelSkipped; i < kLevelSkipped + kLevelMeasured; ++i) sum += block[i];
    if (sum == 0) sum = 1;
    const float mean = sum / kLevelMeasured;
    float squares = 0;
    for (int32_t i = kLevelSkipped; i < kLevelSkipped + kLevelMeasured; ++i) {
        const float d = block[i] - mean;
        squares += d * d;
    }
    return std::sqrt(squares / kLevelMeasured) / 90.2f * 100;
}

void start_level_display(Station& s)
{
    s.level.running = true;
    s.level.input = LevelInput::LineLeft;
}

std::optional<LevelReadout> level_display_tick(Station& s)
{
    InputLevelState& l = s.level;
    if (!l.running || l.busy) return std::nullopt;
    // A tick arriving while step is still running is turned away, so it cannot start or finish the
    // same recording twice.
    l.busy = true;
    std::optional<LevelReadout> shown = step(s);
    l.busy = false;
    return shown;
}

void stop_level_display(Station& s)
{
    s.level.running = false;
    // Ticks do nothing once running is false, so an open device has to be released here.
    if (s.level.recording) finish_recording(s);
}

}  // namespace kavolin
