#pragma once
// What the transmit editor accepts from the keyboard while not transmitting; the sequence
// editor's text uses the same filter.
#include <cstdint>

#include "transmit/transmit_queue.h"

namespace kavolin {

// Like the transmit filter, and also Backspace, LF and the tag brackets '<' and '>'.
FilteredCharacter Filtre_edition(uint8_t c);

}  // namespace kavolin
