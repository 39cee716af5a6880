/*
 * Answers, from one constant table, which Alt letter a control of the window has in each language
 * and what it reaches. The window goes through the table, finds its widgets by object name, takes
 * the letter from access_key, has with_access_key mark it in the caption and shows access_key_hint
 * as the tooltip. Nothing here changes at run time, so the calls may come in any order.
 */
#include "console/rxtx_access_keys.h"

#include <array>

#include "station/language.h"

namespace kavolin {

namespace {

// Letters of the window's own: the main window's menus are hidden and blocked while it is shown.
constexpr auto kKeys = std::to_array<AccessKey>({
    {"Indicatif_label", 'C', 'C', "Call", "Call"},
    {"Nom_label", 'N', 'M', "Name", "Name"},
    {"Freq_label", 'F', 'F', "Freq", "Freq"},
    {"Son_RST_label", 'U', 'U', "Ur RST", "Ur RST"},
    {"Mon_RST_label", 'Y', 'Y', "My RST", "My RST"},
    {"QTH_Note_label", 'Q', 'Q', "QTH/Note", "QTH/Note"},
    {"Sauve", 'R', 'R', "record the contact", "enregistre le contact"},
    {"GroupBox1", 'D', 'D', "speed (then the arrows)", "vitesse (puis les flèches)"},
    {"GroupBox3", 'M', 'O', "normal or reversed (then the arrows)", "normale ou inversée (puis les flèches)"},
    {"Bouton_cascade", 'T', 'E', "waterfall or spectrum", "cascade ou spectre"},
    {"Band_title", 'B', 'B', "Band pane (arrows, Enter tunes)", "volet Bande (flèches, Entrée accorde)"},
    {"Contest_exchange_label", 'X', 'H', "received exchange (under a contest)", "échange reçu (en concours)"},
});

// Works on ASCII alone: a byte of an accented UTF-8 letter passes unchanged and so matches no
// letter of the table.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::span<const AccessKey> rxtx_access_keys() { return kKeys; }

char access_key(std::string_view control, uint8_t langue)
{
    for (const AccessKey& k : kKeys)
        if (control == k.control) return choose(langue, k.english, k.french);
    return 0;
}

std::string with_access_key(std::string_view caption, char letter)
{
    std::string out;
    // Letter 0 counts as marked already, so such a caption just gets its '&' doubled. "Name" with
    // 'M' becomes "Na&me", and "A&B" with 'B' becomes "A&&&B".
    bool marked = letter == 0;
    for (char c : caption) {
        if (c == '&') out += '&';
        if (!marked && upper(c) == upper(letter)) {
            out += '&';
            marked = true;
        }
        out += c;
    }
    return out;
}

std::string access_key_hint(std::string_view control, uint8_t langue)
{
    for (const AccessKey& k : kKeys)
        if (control == k.control)
            return std::string("Alt+") + choose(langue, k.english, k.french) + ": " +
                   choose(langue, k.english_role, k.french_role);
    return {};
}

}  // namespace kavolin
