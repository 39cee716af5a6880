#pragma once
// `kavolin decode --all`: every RTTY signal of a recording, each copied on its own.
#include <string>

#include "cli/command_line.h"

namespace kavolin {

struct CommandOptions;

// Reads the whole file, then prints one block per signal found, in order of frequency: a line
// "== MARK/SPACE Hz, SPEED Bd" and the signal's text. Returns the exit status.
int decode_whole_band(const CommandContext& context, const CommandOptions& o, const std::string& file);

}  // namespace kavolin
