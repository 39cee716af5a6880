#include "console/delay.h"

#include "shell/station.h"

namespace kavolin {

void Calibre_attente(Station&) {}
void Attente_ms(Station&, uint32_t) {}
void Son_haut_parleur(Station& s, uint16_t hz, uint16_t ms) { s.speaker->tone(hz, ms); }
void Arret_haut_parleur(Station& s) { s.speaker->stop(); }

}  // namespace kavolin
