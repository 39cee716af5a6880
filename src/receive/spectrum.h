#pragma once
// The spectrum of the received audio and click-to-tune.
#include <cstdint>

namespace kavolin {

struct Station;

void Construit_table_compression(Station& s);
// Set-up with the image's size in pixels and the height of its axis labels.
void Initialise_spectre(Station& s, int width, int height, int text_height);
// One steady-state block of Taille_bloc samples.
void Spectre_bloc(Station& s, const uint8_t* block);
// A press on the image at column x (Image_spectreMouseDown).
void Appui_spectre(Station& s, int x);

}  // namespace kavolin
