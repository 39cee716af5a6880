#include "transmit/tone_synthesis.h"

#include "shell/station.h"

namespace kavolin {

void Pas_emission(Station&) {}

}  // namespace kavolin
