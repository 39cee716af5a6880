/*
 * Ties each entry of the setting menus to the value it stores in the configuration record, and
 * builds the captions from those tables. Marking a menu reads its byte from the record and
 * rewrites its captions, which the station then keeps. They are only as fresh as the last
 * mark_menu call: a changed byte or language shows once the menu is marked again.
 */
#include "settings/menu_marking.h"

#include <cstring>

#include "settings/configuration.h"
#include "station/language.h"
#include "station/station.h"

namespace kavolin {

namespace {

constexpr MenuEntry kSpeed[] = {
    {"V45", 45, "45", "45"}, {"V50", 50, "50", "50"}, {"V75", 75, "75", "75"}, {"V100", 100, "100", "100"}};

// The value is the level in percent, so "x 0.4" stores 40; AGC takes 120, above the percentages,
// and cannot be mistaken for one.
constexpr MenuEntry kInputLevel[] = {
    {"x0_2", 20, "x 0.2", "x 0.2"}, {"x0_4", 40, "x 0.4", "x 0.4"}, {"x0_6", 60, "x 0.6", "x 0.6"},
    {"x0_8", 80, "x 0.8", "x 0.8"}, {"x1", 100, "x 1", "x 1"},       {"AGC", 120, "AGC (Auto)", "CAG (Auto)"}};

// "/ 64" stores 8: 7 was never used.
constexpr MenuEntry kSpeakerOut[] = {
    {"DIV1", 1, "/ 1", "/ 1"},       {"DIV2", 2, "/ 2", "/ 2"},       {"DIV4", 3, "/ 4", "/ 4"},
    {"DIV8", 4, "/ 8", "/ 8"},       {"DIV16", 5, "/ 16", "/ 16"},    {"DIV32", 6, "/ 32", "/ 32"},
    {"DIV64", 8, "/ 64", "/ 64"},    {"DIV128", 9, "/ 128", "/ 128"}, {"DIV256", 10, "/ 256", "/ 256"}};

constexpr MenuEntry kLanguage[] = {{"English1", 1, "English", "English"}, {"Francais1", 2, "Français", "Français"}};

// COM7 stores 8 and COM8 9: 7 was never used.
constexpr MenuEntry kSerialPort[] = {
    {"Aucun_port_serie", 10, "None", "Aucun"}, {"COM1", 1, "COM 1", "COM 1"}, {"COM2", 2, "COM 2", "COM 2"},
    {"COM3", 3, "COM 3", "COM 3"},             {"COM4", 4, "COM 4", "COM 4"}, {"COM5", 5, "COM 5", "COM 5"},
    {"COM6", 6, "COM 6", "COM 6"},             {"COM7", 8, "COM 7", "COM 7"}, {"COM8", 9, "COM 8", "COM 8"}};

constexpr MenuEntry kSoundInput[] = {{"Entree_Gauche", 1, "Line in left channel", "Entrée ligne gauche"},
                                     {"Entree_Droite", 2, "Line in right channel", "Entrée ligne droite"},
                                     {"Microphon", 3, "Microphone", "Entrée microphone"}};

constexpr MenuEntry kMixer[] = {{"Software_adjustment", 1, "Software adjustment", "Réglage par le logiciel"},
                                {"User_adjustment", 2, "User adjustment", "Réglage par l'utilisateur"}};

constexpr MenuEntry kFontSize[] = {{"Police_Normale", 1, "Normal", "Normale"},
                                   {"Grosse_police", 2, "Big", "Grosse"},
                                   {"tres_grosse_police", 3, "Very Big", "Très grosse"}};

// The rows must stand in the order of the Menu enumerators: menu_definition() indexes this table
// with the enumerator's number, and the captions use the same number.
constexpr MenuDefinition kMenus[kMenuCount] = {
    {Menu::Speed, "VitesseRTTY", "R&TTY speed", "&Vitesse RTTY", kSpeedByte, kSpeed},
    {Menu::InputLevel, "Niveau_d_entree", "&Input level", "&Niveau d'entrée", kInputLevelByte, kInputLevel},
    {Menu::SpeakerOut, "Niveau_de_sortie", "Speaker &out level", "N&iveau de sortie", kSpeakerOutByte, kSpeakerOut},
    {Menu::Language, "Language1", "&Lang(u)age", "&Lang(u)age", kLanguageByte, kLanguage},
    {Menu::SerialPort, "Portserie", "Serial &port", "&Port série", kSerialPortByte, kSerialPort},
    {Menu::SoundInput, "EntreGD1", "&Sound input", "&Entrée son", kSoundInputByte, kSoundInput},
    {Menu::Mixer, "Mixer", "&Mixer", "&Table de mixage", kMixerByte, kMixer},
    {Menu::FontSize, "Police", "&Police", "&Police", kFontSizeByte, kFontSize},
};

// Lives as long as the program, so that menu_caption() can return a reference even for an unknown
// name.
const std::string kNoCaption;

}  // namespace

std::span<const MenuDefinition, kMenuCount> menu_definitions() { return kMenus; }

const MenuDefinition& menu_definition(Menu m) { return kMenus[std::size_t(m)]; }

// The search runs through all menus and the first match wins, so a control name must be unique
// across the tables. `menu` is written only on a match.
const MenuEntry* find_menu_entry(const char* name, Menu* menu)
{
    for (const MenuDefinition& d : kMenus) {
        for (const MenuEntry& e : d.entries) {
            if (std::strcmp(e.name, name) != 0) continue;
            if (menu) *menu = d.menu;
            return &e;
        }
    }
    return nullptr;
}

// The regular chosen form is the base caption, three dots and a word: "COM 3...selected" or "COM
// 3...choisi". The exceptions must be tested before that last line.
std::string entry_caption(Menu m, const MenuEntry& e, bool chosen, uint8_t langue)
{
    const bool english = langue == kEnglish;
    // The language entries name themselves, whatever the interface language.
    if (m == Menu::Language) {
        if (!chosen) return e.english;
        return e.value == kEnglish ? "English...selected" : "Français...choisi";
    }
    std::string base = choose(langue, e.english, e.french);
    if (!chosen) return base;
    if (english && m == Menu::SoundInput && e.value == 3) return "Microphone..........selected";
    if (english && m == Menu::FontSize && e.value == 3) return "Very big...selected";
    // "Entrée" is feminine, hence "choisie" for the sound inputs.
    if (!english && m == Menu::SoundInput) return base + "...choisie";
    return base + "..." + choose(langue, "selected", "choisi");
}

void mark_menu(Station& s, Menu m)
{
    const MenuDefinition& d = menu_definition(m);
    // The comparison is by value, not position: serial port byte 8 marks COM 7, the entry at index
    // 7. A byte that matches no entry leaves the whole menu unmarked.
    const uint8_t chosen = s.config.byte(d.byte);
    auto& captions = s.config.menus.captions[std::size_t(m)];
    for (std::size_t i = 0; i < d.entries.size(); ++i)
        captions[i] = entry_caption(m, d.entries[i], d.entries[i].value == chosen, s.Langue);
}

const std::string& menu_caption(const Station& s, const char* entry_name)
{
    Menu m{};
    const MenuEntry* e = find_menu_entry(entry_name, &m);
    if (!e) return kNoCaption;
    const MenuDefinition& d = menu_definition(m);
    // `e` points into this menu's table, so the difference is its index, the slot mark_menu()
    // filled: DIV64 gives 6 although it stores 8.
    return s.config.menus.of(m, std::size_t(e - d.entries.data()));
}

}  // namespace kavolin
