#pragma once
// The macro library: the operator picks one tag, which becomes the current macro.
#include <array>
#include <cstdint>
#include <string>

namespace kavolin {

struct Station;

struct MacroLibrary {
    std::string current;  // the current macro; empty at start and after Cancel
};

// The library's tag buttons, group by group: personal, other station, miscellaneous.
extern const std::array<const char*, 14> kPersonalMacroTags;
extern const std::array<const char*, 4> kOtherStationMacroTags;
extern const std::array<const char*, 7> kMiscellaneousMacroTags;

// A tag button: that tag, exactly, becomes the current macro.
void choose_macro(Station& s, const std::string& tag);
// annulationClick: no macro.
void cancel_macro(Station& s);

struct MacroLibraryCaptions {
    const char* window;
    const char* personal;
    const char* other_station;
    const char* miscellaneous;
    const char* annulation;
};
MacroLibraryCaptions macro_library_captions(uint8_t langue);

}  // namespace kavolin
