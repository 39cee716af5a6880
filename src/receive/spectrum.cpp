#include "receive/spectrum.h"

#include "shell/station.h"

namespace kavolin {

void Construit_table_compression(Station&) {}
void Initialise_spectre(Station&, int, int, int) {}
void Spectre_bloc(Station&, const uint8_t*) {}
void Appui_spectre(Station&, int) {}

}  // namespace kavolin
