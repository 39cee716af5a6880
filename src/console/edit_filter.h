#pragma once
// The editing filter of the transmit editor (while not transmitting) and the sequence editor:
// what can be sent, plus what editing and typing tags need.
#include <cstdint>

#include "transmit/transmit_queue.h"

namespace kavolin {

// Turns a-z into A-Z. Accepts what Filtre_emission accepts, and also Backspace, LF, '<' and '>',
// so that tags can be typed.
FilteredCharacter Filtre_edition(uint8_t c);

}  // namespace kavolin
