#pragma once
// Settings of our own that CONFTYER.SER has no room for, in kavolin.conf beside it: UTF-8
// "key = value" lines. The file is the user's as much as ours, so it is never replaced by less
// than it held: a choice changes only its own key's line, and every other line and byte (other
// keys, comments, lines in another encoding) stays as it stands. A missing file, or a bad value,
// means the default; a file that is there but cannot be read is left alone for the whole run and
// the choices made meanwhile hold until the program ends.
//
// Adding a key: one row in kOwnSettingKeys (own_settings.cpp) with its name and three functions
// (its default into the station, a value from the file into the station, the station's value as
// text), then write_own_setting(s, "name") wherever the program changes that value.
#include <span>
#include <string>
#include <string_view>

#include "receive/decoder.h"

namespace kavolin {

struct Station;

constexpr const char* kOwnSettingsFile = "kavolin.conf";

// What the program decodes with when the file says nothing: our own decoder, which copies
// deeper than the classic in every benchmark.
constexpr DecoderChoice kOwnDefaults{DecoderKind::Deep, true, UnshiftOnSpace::Auto};

struct OwnSettingKey {
    std::string_view name;
    void (*set_default)(Station& s);
    // False for a value this key does not take; the station then keeps what it had.
    bool (*take)(Station& s, std::string_view value);
    std::string (*value)(const Station& s);
};
std::span<const OwnSettingKey> own_setting_keys();

struct OwnSettingsState {
    bool unreadable = false;  // the file is there and could not be read: nothing is written over it
    bool reported = false;    // its notice has been given this run
};

// Every key's default, then the value of each "key = value" line in file order, the last one a
// key takes winning. Lines that are not valid UTF-8 (or hold a NUL) are not read, and kept.
void apply_own_settings(Station& s, std::string_view text);
// The text with the line in force for `key` (its last "key = value" line) changed to
// "key = value", its line end kept, or that line added at the end; every other byte as it was.
std::string with_own_setting(std::string_view text, std::string_view key, std::string_view value);

// Reads kavolin.conf into the station. Returns the notice to give (for the status line or
// standard error) when the file is there but cannot be read, else an empty text.
std::string read_own_settings(Station& s);
// Writes the station's values of these keys into kavolin.conf, each on its own line, the file read
// again first so that what another program wrote meanwhile stays. False when nothing could be
// written: after the write failure's message, or silently once the unreadable file's notice has
// been given (the station keeps the choice for the run).
bool write_own_settings(Station& s, std::span<const std::string_view> keys);
bool write_own_setting(Station& s, std::string_view key);

// The Decoder menu's choices, taken into the station (the decoder set up anew when it changed)
// and written: only the keys whose value changed, since another program may have written the
// others. They hold for the run even when the file cannot take them; its message says so. False
// when a changed key could not be written.
bool choose_decoder_settings(Station& s, const DecoderChoice& choice, bool transmit_unshift_on_space);
// The spectrum's view (spectrum or waterfall) after the operator switched it.
bool write_spectrum_view(Station& s);

}  // namespace kavolin
