#pragma once
// Adding a text at the end of the transmit editor while receiving.
#include <string>

namespace kavolin {

class RxTxView;

// The editor's text becomes its old text followed by `text`; focus and caret go to its end.
void Ajoute_editeur(RxTxView& view, const std::string& text);

}  // namespace kavolin
