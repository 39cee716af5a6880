#pragma once
// Phase-continuous two-tone audio and the two output blocks.
namespace kavolin {

struct Station;

// The transmit step the timer calls while transmitting.
void Pas_emission(Station& s);

}  // namespace kavolin
