#include "console/personal_data.h"

#include "logbook/file_helpers.h"
#include "station/language.h"
#include "station/station.h"

namespace kavolin {

// Indexed by PersonalField, so the order must follow that enum.
const std::array<const char*, kPersonalFieldCount> kPersonalFieldLabels = {
    "<MY CALL>", "<MY NAME>", "<MY QTH>", "<WEB ADRESS>", "<WEB SITE>", "<RIG>",   "<ANTENNA>",
    "<COMPUTER>", "<SOFTWARE>", "<NOTE1>", "<NOTE 2>", "<NOTE 3>", "<NOTE 4>", "<MY LOCATOR>"};

namespace {

// Splits the text into the fields, line by line; false when the text is not acceptable. The
// fields already taken stay assigned: the caller re-initialises them all on a refusal.
bool scan_personal_text(PersonalData& p)
{
    // The limits are fourteen empty lines, 14 * 2 = 28 bytes, and fourteen full ones, 14 * (255 +
    // 2) = 3598.
    if (p.byte_count < kPersonalMinSize || p.byte_count > kPersonalMaxSize) return false;
    const std::string& t = p.text;
    std::size_t pairs = 0;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i] != '\r' || t[i + 1] != '\n') continue;
        if (i - line_start > kPersonalFieldMax) return false;
        // Lines past the fourteenth are counted but not kept, and text after the last CR LF is
        // ignored.
        if (pairs < kPersonalFieldCount) p.fields[pairs] = t.substr(line_start, i - line_start);
        ++pairs;
        line_start = i + 2;
    }
    // Thirteen lines are enough: older files had no locator line.
    return pairs >= kPersonalFieldCount - 1;
}

// The operator's own data (one line too long is enough to refuse them) are kept before the file
// is made anew, whole: the rename takes every byte, past any limit of the read. False, after
// its message, when the file could not be kept; it then stays as it is.
bool keep_as_old(Station& s)
{
    const std::string old = std::string(kPersonalDataFile) + ".old";
    try {
        Rename_replacing(s, kPersonalDataFile, old);
    } catch (const IoFailure& f) {
        report_io_failure(s, f);
        return false;
    }
    s.messages.information(s.Langue == kEnglish ? "The previous file " + std::string(kPersonalDataFile) + " is kept as " + old + "."
                                                : "Le fichier précédent " + std::string(kPersonalDataFile) +
                                                      " est conservé sous le nom " + old + ".");
    return true;
}

}  // namespace

int Charge_donnees_perso(Station& s)
{
    PersonalData& p = s.personal;
    int status = 0;
    if (File_exists(s, kPersonalDataFile)) {
        int32_t count = 0;
        if (Read_whole_file(s, kPersonalDataFile, p.text, count) != 0) {
            // Unreadable is not incorrect: the operator's data stay on disk for a later run.
            s.messages.warning(choose(
                s.Langue, "The \"macros\" file cannot be read: empty fields for this run, the file is left as it is.",
                "Le fichier \"macros\" ne peut être lu : champs vides pour cette session, le fichier est laissé "
                "tel quel."));
            p.fields = PersonalFields{};
            p.byte_count = 0;
            return 1;
        }
        p.byte_count = static_cast<std::size_t>(count);
    } else {
        s.messages.warning(choose(s.Langue, "No \"macros\" file...initialization",
                                  "Pas de fichier \"macros\"  - initialisation"));
        status = Reinitialise_donnees_perso(s);
        p.byte_count = kPersonalMinSize;
    }
    if (!scan_personal_text(p)) {
        s.messages.warning(choose(s.Langue, "Incorrect \"macros\" file...reinitialization",
                                  "Fichier \"macros\" incorrect  - réinitialisation"));
        if (File_exists(s, kPersonalDataFile) && !keep_as_old(s)) {
            p.fields = PersonalFields{};
            return 1;
        }
        status = Reinitialise_donnees_perso(s);
    }
    return status;
}

int Ecrit_donnees_perso(Station& s, const PersonalFields& fields)
{
    PersonalData& p = s.personal;
    // The fields change before the write, so they hold for this run whatever becomes of the file.
    // Their lengths are not checked here: callers pass at most 255 bytes each.
    p.fields = fields;
    p.text.clear();
    for (const std::string& f : p.fields) p.text += f + "\r\n";
    p.byte_count = p.text.size();
    bool no_room = false;
    const int status = Write_file_buffered(s, kPersonalDataFile, p.text, no_room);
    if (no_room) {
        s.messages.error(choose(s.Langue, "No more room to write in the file ", "Plus de place pour écrire le fichier.") +
                         std::string(kPersonalDataFile));
    }
    return status != 0 || no_room ? 1 : 0;
}

int Reinitialise_donnees_perso(Station& s) { return Ecrit_donnees_perso(s, PersonalFields{}); }

int record_personal_data(Station& s, const PersonalFields& edits)
{
    // One line over 255 bytes would make the next load refuse the whole file and reset all the
    // fields. In Windows-1252 a character is one byte, so the cut never splits one.
    PersonalFields cut = edits;
    for (std::string& f : cut)
        if (f.size() > kPersonalFieldMax) f.resize(kPersonalFieldMax);
    return Ecrit_donnees_perso(s, cut);
}

PersonalDataCaptions personal_data_captions(uint8_t langue)
{
    return {choose(langue, "My personal data", "Mes données personnelles"), choose(langue, "Cancel", "Annuler"),
            choose(langue, "Record", "Sauvegarder")};
}

}  // namespace kavolin
