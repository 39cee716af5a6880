#pragma once
// The transmitted-text pane Memo2: the engine keeps its text so that the length limit can be
// applied whatever view shows it.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kavolin {

class RxTxView;

struct TransmittedPane {
    std::string text;  // Windows-1252, a CR shown as CR LF as the pane holds it
};

// Inserts one character at the end of the pane; a CR starts a new line.
void Affiche_emis(TransmittedPane& pane, RxTxView& view, uint8_t c);
// At 20000 characters or more the pane keeps only its last 4999, as the receive pane does.
void Limite_emis(TransmittedPane& pane, RxTxView& view);

}  // namespace kavolin
