#include "receive/fft.h"

#include "shell/station.h"

namespace kavolin {

void Initialise_fourier(Station&, uint16_t) {}

}  // namespace kavolin
