/*
 * Builds the chart as one string: a header, a line for each code from 0 to 31, and a closing note.
 * Each line joins four cells, and padding the first three to fixed widths is what lines the
 * columns up in a fixed-pitch font.
 */
#include "receive/baudot_chart.h"

#include "receive/baudot.h"
#include "station/cp1252.h"
#include "station/language.h"

namespace kavolin {

namespace {

// What a column shows for a code: its character, or a word for what has no glyph.
std::string shown(uint8_t code, uint8_t ch, uint8_t langue)
{
    // The codes without a glyph are answered here first, so the 0 that the columns hold for them
    // is never converted as a character.
    switch (code) {
    case 0: return "-";
    case kCodeLineFeed: return choose(langue, "line feed", "saut de ligne");
    case kCodeSpace: return choose(langue, "space", "espace");
    case kCodeCarriageReturn: return choose(langue, "carriage return", "retour chariot");
    case kCodeFigures: return choose(langue, "FIGURES", "CHIFFRES");
    case kCodeLetters: return choose(langue, "LETTERS", "LETTRES");
    default: break;
    }
    if (ch == '*') return choose(langue, "* (bell)", "* (sonnerie)");
    return cp1252_to_utf8(std::string(1, static_cast<char>(ch)));
}

// Text as long as the width or longer comes back uncut and without a space after it, so each width
// must exceed its longest cell: "carriage return" takes 15 of 18.
std::string padded(std::string text, std::size_t width)
{
    std::size_t glyphs = 0;  // UTF-8: count lead bytes only
    for (unsigned char c : text) glyphs += (c & 0xC0) != 0x80;
    if (glyphs < width) text.append(width - glyphs, ' ');
    return text;
}

}  // namespace

std::string baudot_chart_text(uint8_t langue)
{
    std::string out = padded(choose(langue, "Code", "Code"), 6) + padded(choose(langue, "Bits 1-5", "Bits 1-5"), 10) +
                      padded(choose(langue, "Letters", "Lettres"), 18) + choose(langue, "Figures", "Chiffres") + "\n";
    for (uint8_t code = 0; code < 32; ++code) {
        std::string bits;
        // Shifting from bit 0 upwards writes the least significant bit first, so code 8 reads
        // 00010.
        for (int b = 0; b < 5; ++b) bits += (code >> b) & 1 ? '1' : '0';
        std::string line = padded(std::to_string(code), 6) + padded(bits, 10) +
                           padded(shown(code, kLettersColumn[code], langue), 18) +
                           shown(code, kFiguresColumn[code], langue);
        out += line + "\n";
    }
    out += choose(langue, "\nBits are sent first to last, after a start bit\nand before a stop bit; 1 is the mark tone.",
                  "\nLes bits partent du premier au dernier, après un bit de\ndépart et avant un bit d'arrêt ; 1 est le "
                  "ton mark.");
    return out + "\n";
}

}  // namespace kavolin
