#pragma once
// The calibrated busy-wait and the speaker tone. Both block the calling thread for their
// whole length, as the timer's runs expect.
#include <cstdint>

namespace kavolin {

struct Station;

struct DelayState {
    int32_t loops_per_ms = 0;  // passes of the delay loop per millisecond; 0 until calibrated
    // Incremented in memory by the calibration and by every wait, so that both run the same loop
    // and no pass can be folded away. 64 bits: a second at today's speeds is billions of passes.
    volatile int64_t counter = 0;
};

// Measures the delay loop against the millisecond clock. Run once before any delay.
void Calibre_attente(Station& s);
// Busy-waits about `ms` milliseconds: ms x loops-per-millisecond + 1 passes, the product taken
// in 64 bits so that long waits on a fast machine do not wrap to nothing.
void Attente_ms(Station& s, uint16_t ms);
// Sounds `hz` for `ms` milliseconds and returns when it is over.
void Son_haut_parleur(Station& s, uint32_t hz, uint32_t ms);
void Arret_haut_parleur(Station& s);

}  // namespace kavolin
