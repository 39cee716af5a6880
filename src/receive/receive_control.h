#pragma once
// Starting, setting up and restarting reception, and the speed and sense buttons.
namespace kavolin {

struct Station;

void Parametres_vitesse(Station& s);
void Frequences_defaut(Station& s);
void Demarre_reception(Station& s);
void Prepare_reception(Station& s);
void Relance_reception(Station& s);

}  // namespace kavolin
