#include "console/utc_time.h"

#include "shell/station.h"

namespace kavolin {

std::string Date_heure_UTC(Station&) { return {}; }
void Affiche_heure(Station&) {}

}  // namespace kavolin
