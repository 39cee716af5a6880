#pragma once
// Data is kept as Windows-1252 bytes; these convert at the edges (terminal, windows).
#include <string>
#include <string_view>

namespace kavolin {

std::string cp1252_to_utf8(std::string_view bytes);
// Decodes strictly: an ill-formed sequence (a stray continuation byte, a lead byte short of its
// continuation bytes, an overlong form, a surrogate, a code point past U+10FFFF) counts as one
// character, and the byte that broke it starts afresh. Such sequences and the characters that
// have no Windows-1252 form are left out, and counted in `left_out` when given.
std::string utf8_to_cp1252(std::string_view utf8, std::size_t* left_out = nullptr);
// The Windows-1252 byte of a code point, or -1 when it has none.
int cp1252_byte_for(char32_t c);

}  // namespace kavolin
