#pragma once
// The Baudot chart window's text: every code with its bits in sending order and its letters
// and figures characters, from the one alphabet table.
#include <cstdint>
#include <string>

namespace kavolin {

// UTF-8, one line per code, in the language of the flag.
std::string baudot_chart_text(uint8_t langue);

}  // namespace kavolin
