#pragma once
// Starting, setting up and restarting reception, and the speed and sense buttons.
#include <cstdint>

namespace kavolin {

struct Station;

void Parametres_vitesse(Station& s);
void Frequences_defaut(Station& s);
void Demarre_reception(Station& s);
void Prepare_reception(Station& s);
// Restart after a change of speed, sense or tuning; only while reception is active.
void Relance_reception(Station& s);

// The speed buttons (OnMouseUp of RadioButton1..4).
void Vitesse_45MouseUP(Station& s);
void Vitesse_50MouseUP(Station& s);
void Vitesse_75MouseUP(Station& s);
void Vitesse_100MouseUP(Station& s);
// The sense buttons: "normal" (RadioButton9) and "reversed" (RadioButton10).
void RadioButton9MouseUP(Station& s);
void RadioButton10MouseUP(Station& s);

}  // namespace kavolin
