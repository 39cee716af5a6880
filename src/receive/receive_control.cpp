#include "receive/receive_control.h"

#include "shell/station.h"

namespace kavolin {

void Parametres_vitesse(Station&) {}
void Frequences_defaut(Station&) {}
void Demarre_reception(Station&) {}
void Prepare_reception(Station&) {}
void Relance_reception(Station&) {}

}  // namespace kavolin
