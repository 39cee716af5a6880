#include "transmit/keying.h"

#include "shell/station.h"

namespace kavolin {

void PTT_marche(Station&) {}
void PTT_arret(Station&) {}

}  // namespace kavolin
