#pragma once
// Turning one queue entry into a start-stop frame and its echoes (transmitted-text pane,
// transcript, editor while a sequence is being sent).
#include <array>
#include <cstdint>

namespace kavolin {

struct Station;

enum class Symbol : uint8_t {
    Space,  // one bit of the space tone
    Mark,   // one bit of the mark tone
    Stop,   // 1.5 bits of the mark tone
};

// Start bit, five code bits (weight 1 first), stop element; `count` is 0 for an entry that
// has no code, and nothing is sent for it.
struct Frame {
    std::array<Symbol, 7> symbols{};
    uint8_t count = 0;
};

// The frame of a queued character or shift entry, in the case the queue already selected.
Frame Code_Baudot(uint8_t entry);

// The transmit step's per-entry work: the end marker goes to the end-of-transmission rule,
// anything else is echoed and appended to the transmit samples.
void Emet_caractere(Station& s, uint8_t entry);

}  // namespace kavolin
