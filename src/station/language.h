#pragma once
// The language flag: 1 = English, 2 = French, 0 until the configuration is applied.
// Every text shown to the operator has both forms; English only when the flag is 1.
#include <cstdint>
#include <string>

namespace kavolin {

constexpr uint8_t kEnglish = 1;
constexpr uint8_t kFrench = 2;

inline const char* choose(uint8_t langue, const char* english, const char* french)
{
    return langue == kEnglish ? english : french;
}

}  // namespace kavolin
