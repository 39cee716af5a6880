/*
 * Keeps the tag tables from which the library's buttons are made, stores the chosen tag in the
 * station as the current macro, and picks the window's captions by language.
 */
#include "console/macro_library.h"

#include "station/language.h"
#include "station/station.h"

namespace kavolin {

// Apart from the brackets, each text must equal a name in the kTags table of macro_tags.cpp letter
// for letter, since Valeur_balise compares exactly; one different letter would leave the tag
// unreplaced.
const std::array<const char*, 14> kPersonalMacroTags = {
    "<MY CALL>",  "<MY NAME>",  "<MY QTH>", "<MY LOCATOR>", "<WEB ADRESS>", "<WEB SITE>", "<RIG>",
    "<ANTENNA>",  "<COMPUTER>", "<SOFTWARE>", "<NOTE 1>",   "<NOTE 2>",     "<NOTE 3>",   "<NOTE 4>"};
const std::array<const char*, 4> kOtherStationMacroTags = {"<CALL>", "<NAME>", "<QTH>", "<MY RST>"};
// The contest's two come last: outside a contest they send nothing.
const std::array<const char*, 7> kMiscellaneousMacroTags = {"<UR RST>", "<UTC/GMT>", "<SPACE>", "<LINE>",
                                                            "<TX TO RX>", "<NR>", "<MY EXCH>"};

void choose_macro(Station& s, const std::string& tag) { s.macro.current = tag; }

void cancel_macro(Station& s) { s.macro.current.clear(); }

MacroLibraryCaptions macro_library_captions(uint8_t l)
{
    return {choose(l, "MACROLIBRARY", "BIBLIOTHEQUE DE MACROS"), choose(l, "Personal", "Personnel"),
            choose(l, "Contacted OM", "OM contacté"), choose(l, "Diverses", "Divers"),
            choose(l, "Cancel", "Annulation")};
}

}  // namespace kavolin
