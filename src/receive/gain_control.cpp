/*
 * Keeps the recording level in step with the signal and shows both. The buttons and the display
 * set-up give current_gain its starting value, and Controle_niveau then moves it block by block
 * while agc_active holds. Each change is stored in the configuration as one channel's level, the
 * other being 0, before the mixer gets it.
 */
#include "receive/gain_control.h"

#include <string>

#include "station/station.h"

namespace kavolin {

namespace {

// The level goes to the left channel for the left line and the microphone, else to the right.
void set_recording_levels(ConfigurationState& c, int32_t percent)
{
    const auto p = static_cast<uint8_t>(percent);
    c.recording_left = c.line_right ? 0 : p;
    c.recording_right = c.line_right ? p : 0;
}

void send_gain(Station& s)
{
    set_recording_levels(s.config, s.gain.current_gain);
    if (s.config.mixer) s.config.mixer->set_record_level(s, s.config.recording_left, s.config.recording_right);
}

// Steps of 10 down to 10, then 5. Callers check that the gain is above 5, so it never reaches 0
// from the button values: 20, 10, 5.
void lower_gain(Station& s)
{
    int32_t& g = s.gain.current_gain;
    g -= g > 10 ? 10 : 5;
    send_gain(s);
}

// Mirrors lower_gain, 5 to 10 and then 20; the caller's limit of 100 is checked beforehand.
void raise_gain(Station& s)
{
    int32_t& g = s.gain.current_gain;
    g += g < 10 ? 5 : 10;
    send_gain(s);
}

Control gain_button(uint8_t percent)
{
    switch (percent) {
    case 20: return Control::GainX02;
    case 40: return Control::GainX04;
    case 60: return Control::GainX06;
    case 80: return Control::GainX08;
    default: return Control::GainX1;
    }
}

}  // namespace

bool agc_active(const Station& s)
{
    return s.config.agc && s.config.software_mixer && s.config.mixer && s.config.mixer->record_level_adjustable();
}

// Raising needs two blocks running below 40, lowering just one above 80 or saturated. A saturated
// block above 80 lowers twice, for example from 60 to 50 to 40.
void Controle_niveau(Station& s, bool saturated)
{
    GainControl& g = s.gain;
    const int32_t level = s.receiver.level;
    const bool active = agc_active(s);
    if (saturated) {
        s.view->paint_lamp(Lamp::Saturation, Colour::Red);
        if (active && g.current_gain > 5) lower_gain(s);
    } else {
        if (active && g.current_gain < 100 && level < 40 && g.previous_level < 40) raise_gain(s);
        s.view->paint_lamp(Lamp::Saturation, Colour::ButtonFace);
    }
    // Stored only after the raise test, which needs the level of the block before.
    g.previous_level = level;
    if (active && g.current_gain > 5 && level > 80) lower_gain(s);

    if (s.config.software_mixer) {
        s.view->show_level(LevelLabel::Niveau, std::to_string(level));
        s.view->show_level(LevelLabel::Gain, std::to_string(g.current_gain));
    } else {
        s.view->show_level(LevelLabel::Le_niveau, std::to_string(level) + " %");
    }
}

void set_up_gain_display(Station& s)
{
    ConfigurationState& c = s.config;
    s.view->show_gain_controls(c.software_mixer);
    if (!c.software_mixer) return;
    s.view->focus(c.agc ? Control::GainAuto : gain_button(c.input_level_percent));
    set_recording_levels(c, c.input_level_percent);
    s.gain.current_gain = c.input_level_percent;
}

void press_gain_button(Station& s, uint8_t percent, bool automatic)
{
    ConfigurationState& c = s.config;
    c.agc = automatic;
    c.input_level_percent = percent;
    c.recording_gain = 0;
    set_recording_levels(c, percent);
    s.gain.current_gain = percent;
    // Comes after the configuration is filled in, so that the new levels are there to apply.
    apply_mixer_settings(s);
    s.view->focus(Control::Editor);
}

}  // namespace kavolin
