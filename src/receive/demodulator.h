#pragma once
// The start-stop demodulator: a four-state machine that times each character from its start
// bit by counting samples, and the decoding of a valid character.
#include <cstdint>

namespace kavolin {

struct Station;

constexpr int32_t kIdleThreshold = 316;  // energy that counts as a signal

struct Demodulator {
    uint8_t state = 0;                // 0 no signal, 1 wait for mark, 2 wait for start, 3 character
    int32_t current_position = 0;     // sample positions in the receive string, 1-based
    int32_t end_of_advance = 0;
    int32_t mark_sum = 0;
    int32_t space_sum = 0;
    uint8_t code = 0;
};

void Pas_decodage(Station& s);
// Consumes d tenths of a millisecond of samples, stepping the detector on each.
void Avance(Station& s, uint16_t d);
bool Bit_depart(Station& s);
void Bit_donnee(Station& s, bool& mark, bool& space);
bool Bit_arret(Station& s);
// A code whose stop bit held: shift codes switch the shift, others show their character.
void decode_character(Station& s, uint8_t code);

}  // namespace kavolin
