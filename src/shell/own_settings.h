#pragma once
// Settings of our own that CONFTYER.SER has no room for, in kavolin.conf beside it: UTF-8
// "key = value" lines. Lines it does not know (other keys, comments) are kept as they stand;
// a missing, unreadable or malformed file, or a bad value, means the default, never a failure.
#include <string>
#include <string_view>

#include "receive/decoder.h"

namespace kavolin {

struct Station;

constexpr const char* kOwnSettingsFile = "kavolin.conf";

// What the program decodes with when the file says nothing: our own decoder, which copies
// deeper than the classic in every benchmark.
constexpr DecoderChoice kOwnDefaults{DecoderKind::Deep, true, UnshiftOnSpace::Auto};

// The choice the text gives, key by key over `defaults`.
DecoderChoice parse_own_settings(std::string_view text, DecoderChoice defaults);
// The text with the choice's keys set: in place where they stand, else appended; all else kept.
std::string update_own_settings(std::string_view text, const DecoderChoice& choice);

// Reads the station's kavolin.conf over kOwnDefaults into s.decoding. Silent.
void read_own_settings(Station& s);
// Writes s.decoding into kavolin.conf. False when the file could not be written (its message shown).
bool write_own_settings(Station& s);

}  // namespace kavolin
