#pragma once
// The short delays of the mode switch, and the speaker tone. Both block the calling thread for
// their whole length, as the timer's runs expect; the delay sleeps rather than spinning a core.
#include <cstdint>

namespace kavolin {

struct Station;

// Waits about `ms` milliseconds, asleep.
void Attente_ms(uint16_t ms);
// Sounds `hz` for `ms` milliseconds and returns when it is over.
void Son_haut_parleur(Station& s, uint32_t hz, uint32_t ms);
void Arret_haut_parleur(Station& s);

}  // namespace kavolin
