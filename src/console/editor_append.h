#pragma once
// Adding a text at the end of the transmit editor while receiving.
#include <string>

namespace kavolin {

struct Station;

// The editor's text becomes its old text followed by `text`; focus and caret go to its end.
void Ajoute_editeur(Station& s, const std::string& text);

}  // namespace kavolin
