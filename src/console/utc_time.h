#pragma once
// The UTC date and time of the tags and of the window's clock label.
#include <string>

namespace kavolin {

struct Station;

std::string Date_heure_UTC(Station& s);
// Refreshes the window's UTC date/time label.
void Affiche_heure(Station& s);

}  // namespace kavolin
