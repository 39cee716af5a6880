#pragma once
// `kavolin decode --all`: every RTTY signal of a recording, each copied on its own.
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "receive/band_scan.h"

namespace kavolin {

struct CommandOptions;

// Every signal of the whole recording as the band scan copied it, blank copies left out, and
// the reader's report of samples that were not numbers; false (having said why on standard
// error) when the file cannot be read to its end.
bool copy_whole_band(const CommandContext& context, const CommandOptions& o, const std::string& file,
                     std::vector<BandSignal>& copies, std::string* not_numbers = nullptr);

// Reads the whole file, then prints one block per signal found, in order of frequency: a line
// "== MARK/SPACE Hz, SPEED Bd" and the signal's text. Returns the exit status.
int decode_whole_band(const CommandContext& context, const CommandOptions& o, const std::string& file);

}  // namespace kavolin
