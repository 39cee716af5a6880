/*
 * Converts text between Windows-1252 bytes and UTF-8, both ways through Unicode code points.
 * Outward, each byte becomes one code point and is then encoded. Inward, each sequence is decoded
 * and checked, then looked up in the same table backwards; what has no byte is dropped and
 * counted.
 */
#include "station/cp1252.h"

#include <array>
#include <cstdint>

namespace kavolin {

namespace {
// Code points of 0x80..0x9F; 0 where Windows-1252 defines nothing.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// A byte with a 0 entry keeps its own value, so 0x81 gives U+0081 and no input byte is lost.
char32_t code_point(unsigned char b)
{
    if (b >= 0x80 && b < 0xA0) {
        char32_t c = kHigh[b - 0x80];
        return c ? c : b;
    }
    return b;
}

// Three bytes are enough here, as code_point yields nothing above U+2122: byte 0x80 is U+20AC and
// goes out as E2 82 AC.
void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

int cp1252_byte_for(char32_t c)
{
    // U+0000 returns here, so the search below never matches it to the table's 0 entries.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c) return static_cast<int>(0x80 + i);
    return -1;
}

std::string cp1252_to_utf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) append_utf8(out, code_point(static_cast<unsigned char>(ch)));
    return out;
}

std::string utf8_to_cp1252(std::string_view utf8, std::size_t* left_out)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t missing = 0;
    const auto continuation = [&](std::size_t k) {
        return k < utf8.size() && (static_cast<unsigned char>(utf8[k]) & 0xC0) == 0x80;
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        // C0 and C1 lead only overlong forms, F5 to F7 only code points past U+10FFFF: each
        // takes its continuation bytes with it, so that the whole form is one bad character.
        std::size_t len = b >= 0xF8 || b < 0xC0 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        char32_t c = len == 4 ? b & 0x07 : len == 3 ? b & 0x0F : b & 0x1F;
        std::size_t taken = 1;
        while (taken < len && continuation(i + taken)) {
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + taken]) & 0x3F);
            ++taken;
        }
        // At least one byte is always taken, so the loop ends. In E2 82 41 two bytes go as one bad
        // character, and 41 is then read as "A".
        i += taken;
        // Indexed by length, the least code point that needs it: C1 81 decodes to 0x41, below
        // 0x80, and is refused.
        constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        const bool well_formed = len > 1 && taken == len && c >= kSmallest[len] && c <= 0x10FFFF &&
                                 !(c >= 0xD800 && c <= 0xDFFF);
        const int mapped = well_formed ? cp1252_byte_for(c) : -1;
        if (mapped < 0) ++missing;
        else out += static_cast<char>(mapped);
    }
    if (left_out) *left_out = missing;
    return out;
}

}  // namespace kavolin
