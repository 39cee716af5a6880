#include "console/delay.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

#include "station/station.h"

namespace kavolin {

// A loop calibrated against the clock would hold a core for the whole wait, and its start-up
// measurement for half a second more; the system's sleep keeps the same length.
void Attente_ms(uint16_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void Son_haut_parleur(Station& s, uint32_t hz, uint32_t ms)
{
    // Beyond the speaker's 16 bits a pitch stays the highest, rather than wrapping to a low one.
    s.speaker->tone(static_cast<uint16_t>(std::min<uint32_t>(hz, UINT16_MAX)), static_cast<uint16_t>(ms & 0xFFFF));
}

void Arret_haut_parleur(Station& s) { s.speaker->stop(); }

}  // namespace kavolin
