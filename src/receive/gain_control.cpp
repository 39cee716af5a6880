#include "receive/gain_control.h"

#include "shell/station.h"

namespace kavolin {

// The gain control itself comes with the mixer; until then the block is taken in unchanged.
void Controle_niveau(Station&, bool) {}
void set_up_gain_display(Station&) {}
void press_gain_button(Station&, uint8_t, bool) {}

}  // namespace kavolin
