#pragma once
// The language flag: 1 = English, 2 = French, 0 until the configuration is applied.
// Every text shown to the operator has both forms; English only when the flag is 1.
#include <cstdint>
#include <string>

namespace kavolin {

constexpr uint8_t kEnglish = 1;
constexpr uint8_t kFrench = 2;

// The one way a text is chosen by the language: fixed texts as they are, texts built with
// names and numbers (std::string, QString) the same.
inline const char* choose(uint8_t langue, const char* english, const char* french)
{
    return langue == kEnglish ? english : french;
}
template <class Text> Text choose(uint8_t langue, Text english, Text french)
{
    return langue == kEnglish ? english : french;
}

}  // namespace kavolin
