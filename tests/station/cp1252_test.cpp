#include "station/cp1252.h"
#include "station/cp1252_transliteration.h"

#include <gtest/gtest.h>

namespace kavolin {
namespace {

struct Case {
    std::string cp1252;
    std::string utf8;
};

TEST(Cp1252, ConvertsBothWays)
{
    const Case cases[] = {
        {"F6ABC", "F6ABC"},
        {"\xC9", "\xC3\x89"},          // É, the transmission passage mark
        {"\xC5", "\xC3\x85"},          // Å, the reception passage mark
        {"\x80", "\xE2\x82\xAC"},      // euro sign from the 0x80 block
        {"\xAE", "\xC2\xAE"},          // 174, the transmit end marker
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp1252_to_utf8(c.cp1252), c.utf8);
        EXPECT_EQ(utf8_to_cp1252(c.utf8), c.cp1252);
    }
}

// What cannot be written in Windows-1252 is left out, one character per ill-formed sequence,
// and never takes the bytes after it along.
TEST(Cp1252, IllFormedAndUnmappableCharactersAreLeftOutAlone)
{
    struct Strict {
        const char* utf8;
        const char* cp1252;
        std::size_t left_out;
    } cases[] = {
        {"\xE2\x98\x83", "", 1},             // snowman: well formed, no Windows-1252 form
        {"A\xC3", "A", 1},                    // truncated at the end
        {"CAF\xE9 OK 599", "CAF OK 599", 1},  // a Latin-1 byte: the space after it stays
        {"CQ \xC3\nK", "CQ \nK", 1},          // the line end after a lone lead byte stays
        {"\xC0\xA0X", "X", 1},                // overlong space
        {"\xC0\x80X", "X", 1},                // overlong NUL
        {"\xE0\x80\xAFX", "X", 1},            // overlong slash in three bytes
        {"\xED\xA0\x80X", "X", 1},            // a surrogate
        {"\xF4\x90\x80\x80X", "X", 1},        // past U+10FFFF
        {"\x80\xBFX", "X", 2},                // stray continuation bytes, one each
        {"\xFFX", "X", 1},
        {"\xE2\x82X", "X", 1},                // euro sign cut short before the X
        {"\xF0\x9F\x98\x80!", "!", 1},        // an emoji, then what follows
    };
    for (const Strict& c : cases) {
        std::size_t left_out = 99;
        EXPECT_EQ(utf8_to_cp1252(c.utf8, &left_out), c.cp1252) << c.utf8;
        EXPECT_EQ(left_out, c.left_out) << c.utf8;
    }
}

TEST(Cp1252Transliteration, KeepsWhatWindows1252HasAndSpellsTheRestInLatinLetters)
{
    struct Case {
        const char* utf8;
        const char* cp1252;
        bool changed;
    } cases[] = {
        {"Fran\xC3\xA7ois 599 \xE2\x82\xAC", "Fran\xE7ois 599 \x80", false},  // all in Windows-1252
        {"Ji\xC5\x99\xC3\xAD", "Jir\xED", true},                             // r with caron, i acute kept
        {"\xC5\x81\xC3\xB3" "d\xC5\xBA", "L\xF3" "dz", true},                  // Polish
        {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "Ivan", true},                 // Cyrillic
        {"\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1", "Ellada", true}, // Greek
        {"ok \xE2\x9C\x93", "ok ?", true},                                    // a sign with no letters
        {"A\xC3", "A?", true},                                                 // ill-formed
    };
    Cp1252Transliteration text;
    for (const Case& c : cases) {
        bool changed = !c.changed;
        EXPECT_EQ(text.convert(c.utf8, &changed), c.cp1252) << c.utf8;
        EXPECT_EQ(changed, c.changed) << c.utf8;
    }
}

}  // namespace
}  // namespace kavolin
