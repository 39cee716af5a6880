#include "receive/gain_control.h"

#include "shell/station.h"

namespace kavolin {

// The gain control itself comes with the mixer; until then the block is taken in unchanged.
void Controle_niveau(Station&, bool) {}

}  // namespace kavolin
