#pragma once
// The calibrated busy-wait and the speaker tone.
#include <cstdint>

namespace kavolin {

struct Station;

void Calibre_attente(Station& s);
void Attente_ms(Station& s, uint32_t ms);
void Son_haut_parleur(Station& s, uint16_t hz, uint16_t ms);
void Arret_haut_parleur(Station& s);

}  // namespace kavolin
