#pragma once
// Data is kept as Windows-1252 bytes; these convert at the edges (terminal, windows).
#include <string>
#include <string_view>

namespace kavolin {

std::string cp1252_to_utf8(std::string_view bytes);
// Characters without a Windows-1252 form become '?'.
std::string utf8_to_cp1252(std::string_view utf8);

}  // namespace kavolin
