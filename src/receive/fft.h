#pragma once
// The integer Fourier transform of the spectrum.
#include <cstdint>

namespace kavolin {

struct Station;

// Builds every table for n points and clears the arrays and the three-frame history.
void Initialise_fourier(Station& s, uint16_t n);

}  // namespace kavolin
