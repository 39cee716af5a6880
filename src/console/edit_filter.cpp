/*
 * Accepts four editing characters unchanged and leaves every other to Filtre_emission.
 */
#include "console/edit_filter.h"

namespace kavolin {

FilteredCharacter Filtre_edition(uint8_t c)
{
    if (c == 8 || c == 10 || c == '<' || c == '>') return {true, c};
    return Filtre_emission(c);
}

}  // namespace kavolin
