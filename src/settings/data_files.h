#pragma once
// Where the program finds what it ships (help texts, the sample recording) and where the
// windowed program keeps the operator's files.
#include <cstdint>
#include <filesystem>

namespace kavolin {

constexpr const char* kEnglishHelpFile = "HELP_RTT.HLP";
constexpr const char* kFrenchHelpFile = "AIDE_RTT.HLP";

// PREFIX/share/kavolin of an installed program (PREFIX/bin/kavolin), else the source tree's data
// folder the program was built from.
std::filesystem::path shipped_data_directory();
// The help text in the language of the flag: HELP_RTT.HLP when it is 1, else AIDE_RTT.HLP.
std::filesystem::path help_file(uint8_t langue);

// $XDG_DATA_HOME/kavolin, or ~/.local/share/kavolin when it is unset or not absolute.
std::filesystem::path user_data_directory();

}  // namespace kavolin
