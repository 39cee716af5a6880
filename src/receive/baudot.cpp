/*
 * Translates between five-bit codes and characters through two 32-entry tables indexed by code.
 * Receiving reads one entry by code and shift; sending searches both tables and reports which one
 * held the character. A 0 entry means no character in either direction.
 */
#include "receive/baudot.h"

namespace kavolin {

const uint8_t kLettersColumn[32] = {
    0,   'E', 0,   'A', ' ', 'S', 'I', 'U', 13,  'D', 'R', 'J', 'N', 'F', 'C', 'K',
    'T', 'Z', 'L', 'W', 'H', 'Y', 'P', 'Q', 'O', 'B', 'G', 0,   'M', 'X', 'V', 0,
};

// The figures column carries the program's own signs, and "*" (the bell) on code 11.
const uint8_t kFiguresColumn[32] = {
    0,   '3', 0,   '-', ' ', '\'', '8', '7', 13,  '$', '4', '*', ',', '!', ':', '(',
    '5', '+', ')', '2', '#', '6',  '0', '1', '9', '?', '&', 0,   '.', '/', '=', 0,
};

std::optional<uint8_t> baudot_character(uint8_t code, uint8_t shift)
{
    if (code > 31) return std::nullopt;
    uint8_t ch = shift == kLetters ? kLettersColumn[code] : kFiguresColumn[code];
    if (ch == 0) return std::nullopt;
    return ch;
}

std::optional<BaudotCode> baudot_code(uint8_t ch)
{
    if (ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 'a' + 'A');
    // Unused entries hold 0, so the search would otherwise answer code 0 here.
    if (ch == 0) return std::nullopt;
    // Both columns carry space and carriage return; the search would find them under letters and
    // demand a needless shift.
    if (ch == ' ') return BaudotCode{kCodeSpace, std::nullopt};
    if (ch == 13) return BaudotCode{kCodeCarriageReturn, std::nullopt};
    for (uint8_t code = 0; code < 32; ++code) {
        if (kLettersColumn[code] == ch) return BaudotCode{code, kLetters};
        if (kFiguresColumn[code] == ch) return BaudotCode{code, kFigures};
    }
    return std::nullopt;
}

}  // namespace kavolin
