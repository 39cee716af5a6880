#pragma once
// Gain control and the level labels, run on every block of the second capture buffer, and the
// gain buttons of the reception/transmission window.
#include <cstdint>

namespace kavolin {

struct Station;

struct GainControl {
    int32_t current_gain = 0;    // percent: the input level, then where the AGC moved it
    int32_t previous_level = 0;  // the meter level at the previous step, 0..100
};

// Active only while the program adjusts the mixer and the card lets it set the record level.
bool agc_active(const Station& s);
void Controle_niveau(Station& s, bool saturated);
// Shows the gain groups that the mixer mode calls for, with the button of the setting in force
// focused; run by the reception set-up.
void set_up_gain_display(Station& s);
// One of the six gain buttons: `percent` 20, 40, 60, 80 or 100; `automatic` for "Auto".
void press_gain_button(Station& s, uint8_t percent, bool automatic);

}  // namespace kavolin
