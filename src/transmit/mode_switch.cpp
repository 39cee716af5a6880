#include "transmit/mode_switch.h"

#include "shell/station.h"

namespace kavolin {

void Legendes_emission(Station&) {}
void Legendes_arret(Station&) {}
void Legendes_reception(Station&) {}

}  // namespace kavolin
