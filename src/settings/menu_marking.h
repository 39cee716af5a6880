#pragma once
// The main window's setting menus: their entries, the byte each one stores, and the captions
// that show the chosen entry in either language.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kavolin {

struct Station;

enum class Menu : uint8_t { Speed, InputLevel, SpeakerOut, Language, SerialPort, SoundInput, Mixer, FontSize };
constexpr std::size_t kMenuCount = 8;

struct MenuEntry {
    const char* name;     // the entry's control name: "COM3", "DIV16", "Police_Normale"
    uint8_t value;        // what it stores in its byte of the record
    const char* english;  // base captions, UTF-8
    const char* french;
};

struct MenuDefinition {
    Menu menu;
    const char* name;  // "Portserie", "Niveau_de_sortie", ...
    const char* english_title;  // the menu bar's caption, '&' before the access key
    const char* french_title;
    std::size_t byte;  // offset in the configuration record
    std::span<const MenuEntry> entries;
};

std::span<const MenuDefinition, kMenuCount> menu_definitions();
const MenuDefinition& menu_definition(Menu m);
// The entry of that control name in any menu, or nullptr.
const MenuEntry* find_menu_entry(const char* name, Menu* menu = nullptr);

// An entry's caption, with every irregular form the operators know.
std::string entry_caption(Menu m, const MenuEntry& e, bool chosen, uint8_t langue);

// The captions the window shows, entry by entry in table order.
struct MenuCaptions {
    std::array<std::array<std::string, 9>, kMenuCount> captions;  // no menu has more than nine entries
    const std::string& of(Menu m, std::size_t entry) const { return captions[std::size_t(m)][entry]; }
};

// Re-marks one menu from the record and the language flag in force.
void mark_menu(Station& s, Menu m);
// The caption of the entry of that control name as marked now ("" for an unknown name).
const std::string& menu_caption(const Station& s, const char* entry_name);

}  // namespace kavolin
