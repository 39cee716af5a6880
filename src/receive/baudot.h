#pragma once
// The five-bit start-stop alphabet, one table for both directions. Codes are sent least
// significant bit first; bit value 1 is the mark tone.
#include <cstdint>
#include <optional>

namespace kavolin {

constexpr uint8_t kLetters = 1;  // Lettres_chiffres values
constexpr uint8_t kFigures = 0;

constexpr uint8_t kCodeLineFeed = 2;
constexpr uint8_t kCodeSpace = 4;
constexpr uint8_t kCodeCarriageReturn = 8;
constexpr uint8_t kCodeFigures = 27;  // figures shift
constexpr uint8_t kCodeLetters = 31;  // letters shift

// Character of each code in each shift, Windows-1252; 0 where the code shows nothing
// (code 0, line feed, the two shift codes).
extern const uint8_t kLettersColumn[32];
extern const uint8_t kFiguresColumn[32];

// The character a received code shows in the given shift, or nothing.
std::optional<uint8_t> baudot_character(uint8_t code, uint8_t shift);

// How a character is sent: its code and the shift it needs. `shift` is kLetters for A..Z,
// kFigures for digits and signs, and nullopt for space and carriage return, which go in
// whichever shift is current. Lower case is taken as upper case.
struct BaudotCode {
    uint8_t code;
    std::optional<uint8_t> shift;
};
// Nothing for characters the alphabet does not carry (including "%" and "{").
std::optional<BaudotCode> baudot_code(uint8_t ch);

}  // namespace kavolin
