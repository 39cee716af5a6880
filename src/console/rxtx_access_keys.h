#pragma once
// The access keys (Alt + a letter) of the reception/transmission window, so that every control
// of a contact is reached without the mouse, and the other keys that drive it. Each letter stands
// in its control's caption in that language; no two controls of the window share one.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kavolin {

struct AccessKey {
    const char* control;  // the object name of the label, button or group that carries the key
    char english;
    char french;
    const char* english_role;  // what the key reaches, for its tooltip and the help
    const char* french_role;
};
std::span<const AccessKey> rxtx_access_keys();

// The access key of `control` in the language, 0 for none.
char access_key(std::string_view control, uint8_t langue);

// The caption with Qt's access-key mark before the first `letter` (either case) and its own '&'
// doubled, so that the caption reads as before, the letter underlined.
std::string with_access_key(std::string_view caption, char letter);

// The tooltip text that names the key of `control`: "Alt+C: Call", "" for a control without one.
std::string access_key_hint(std::string_view control, uint8_t langue);

// The window's other keys, for the tooltips and the help.
constexpr const char* kSwitchFocusKey = "F6";   // editor <-> log fields
constexpr const char* kRecordKey = "Ctrl+Enter";
constexpr const char* kHelpKey = "Shift+F1";    // F1 in the editor is sequence 1

}  // namespace kavolin
