#pragma once
// The switch between reception, transmission and stop, and the mode buttons' captions.
namespace kavolin {

struct Station;

void Legendes_emission(Station& s);
void Legendes_arret(Station& s);
void Legendes_reception(Station& s);

}  // namespace kavolin
