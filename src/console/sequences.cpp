/*
 * Keeps the eight prepared sequences in memory and on disk, and puts them on the air.
 * Verifie_sequences fills s.sequences from the files at start-up; a click then expands the memory
 * copy into the editor while receiving, or passes it to Envoi_texte while transmitting.
 * Envoi_texte queues the expanded text and raises Envoi_en_cours, the flag by which the stop
 * button and the next sending know there is something to end. The editor functions work on the
 * slot s.sequences.current, and a save changes the file before the memory copy.
 */
#include "console/sequences.h"

#include <cstring>

#include "console/editor_append.h"
#include "console/macro_tags.h"
#include "logbook/file_helpers.h"
#include "station/cp1252.h"
#include "station/language.h"
#include "station/station.h"
#include "transmit/mode_switch.h"
#include "transmit/transmit_queue.h"

namespace kavolin {

namespace {

// Missing: created empty. Longer than `limit` bytes: reported and emptied. Unreadable: reported,
// empty for this run and left on disk. Otherwise loaded.
int check_sequence_file(Station& s, const std::string& name, std::size_t limit, std::string& target)
{
    // Cleared before anything can fail, so every early return below leaves the slot empty rather
    // than with an older text.
    target.clear();
    if (!File_exists(s, name)) {
        s.messages.error(choose(s.Langue, "No presence of the file ", "Pas de présence du fichier ") + name +
                         choose(s.Langue, ", so reinitialization of this file.", ", donc réinitialisation de celui-ci."));
        return Write_whole_file(s, name, "");
    }
    std::string text;
    int32_t count = 0;
    // Existence was settled above, so a failure here means a file that is there but cannot be
    // read. It must not be rewritten: its contents may still be good at the next start.
    if (Read_whole_file(s, name, text, count) != 0) {
        s.messages.error(
            choose(s.Langue, "The file ", "Le fichier ") + name +
            choose(s.Langue, " cannot be read, so it is left as it is and stays empty for this run.",
                   " ne peut être lu, il est donc laissé tel quel et reste vide pour cette session."));
        return 1;
    }
    // A file of exactly the limit is accepted: 5000 bytes of text load, 5001 are emptied.
    if (static_cast<std::size_t>(count) > limit) {
        s.messages.error(choose(s.Langue, "The file ", "Le fichier ") + name +
                         choose(s.Langue, " is altered, so reinitialization of this file.",
                                " est altéré, donc réinitialisation de celui-ci."));
        return Write_whole_file(s, name, "");
    }
    target = text;
    return 0;
}

// n must be 1..8, as n - 1 indexes the array unchecked. An empty name means the slots are not set
// up yet; naming them here lets the editor work even before Verifie_sequences has run.
const std::string& text_file(Station& s, std::size_t n)
{
    if (s.sequences.text_files[n - 1].empty()) name_sequence_files(s);
    return s.sequences.text_files[n - 1];
}

const std::string& name_file(Station& s, std::size_t n)
{
    if (s.sequences.name_files[n - 1].empty()) name_sequence_files(s);
    return s.sequences.name_files[n - 1];
}

// An out-of-range number falls back to sequence 1, so callers can index with n - 1 without a test
// of their own.
std::size_t current_sequence(const Station& s)
{
    const std::size_t n = s.sequences.current;
    return n >= 1 && n <= kSequenceCount ? n : 1;
}

// SPACE and LIGNE insert what they stand for, not their tags.
constexpr SequenceTagButton kTagButtons[] = {
    {"MY_CALL", "<MY CALL>", "<MY CALL>", TagGroup::Personal},
    {"MY_NAME", "<MY NAME>", "<MY NAME>", TagGroup::Personal},
    {"MY_QTH", "<MY QTH>", "<MY QTH>", TagGroup::Personal},
    {"MY_LOCATOR", "<MY LOCATOR>", "<MY LOCATOR>", TagGroup::Personal},
    {"ADRESSE_WEB", "<WEB ADRESS>", "<WEB ADRESS>", TagGroup::Personal},
    {"SITE_WEB", "<WEB SITE>", "<WEB SITE>", TagGroup::Personal},
    {"MY_RIG", "<RIG>", "<RIG>", TagGroup::Personal},
    {"MY_ANTENNA", "<ANTENNA>", "<ANTENNA>", TagGroup::Personal},
    {"MY_COMPUTER", "<COMPUTER>", "<COMPUTER>", TagGroup::Personal},
    {"MY_SOFTWARE", "<SOFTWARE>", "<SOFTWARE>", TagGroup::Personal},
    {"NOTE_1", "<NOTE 1>", "<NOTE 1>", TagGroup::Personal},
    {"NOTE_2", "<NOTE 2>", "<NOTE 2>", TagGroup::Personal},
    {"NOTE_3", "<NOTE 3>", "<NOTE 3>", TagGroup::Personal},
    {"NOTE_4", "<NOTE 4>", "<NOTE 4>", TagGroup::Personal},
    {"HIS_CALL", "<CALL>", "<CALL>", TagGroup::OtherStation},
    {"HIS_NAME", "<NAME>", "<NAME>", TagGroup::OtherStation},
    {"HIS_QTH", "<QTH>", "<QTH>", TagGroup::OtherStation},
    {"MY_RST", "<MY RST>", "<MY RST>", TagGroup::OtherStation},
    {"UR_RST", "<UR RST>", "<UR RST>", TagGroup::Miscellaneous},
    {"UTC", "<UTC/GMT>", "<UTC/GMT>", TagGroup::Miscellaneous},
    {"TX_TO_RX", "<TX TO RX>", "<TX TO RX>", TagGroup::Miscellaneous},
    {"SPACE", "<SPACE>", " ", TagGroup::Miscellaneous},
    {"LIGNE", "<LINE>", "\r", TagGroup::Miscellaneous},
    {"CONTEST_NR", "<NR>", "<NR>", TagGroup::Miscellaneous},
    {"MY_EXCH", "<MY EXCH>", "<MY EXCH>", TagGroup::Miscellaneous},
};

}  // namespace

// Sequence 1 gives F9.SER and sequence 8 gives F16.SER; the names follow the same numbers with N.
std::string sequence_text_file(std::size_t n) { return "F" + std::to_string(n + 8) + ".SER"; }
std::string sequence_name_file(std::size_t n) { return "N" + std::to_string(n + 8) + ".SER"; }

void name_sequence_files(Station& s)
{
    for (std::size_t n = 1; n <= kSequenceCount; ++n) {
        s.sequences.text_files[n - 1] = sequence_text_file(n);
        s.sequences.name_files[n - 1] = sequence_name_file(n);
    }
}

int Verifie_sequences(Station& s)
{
    name_sequence_files(s);
    SequenceState& q = s.sequences;
    int status = 0;
    for (std::size_t n = 1; n <= kSequenceCount; ++n) {
        // The results are or-ed rather than tested, so one failing file does not keep the others
        // from being loaded, yet its status survives to the end.
        status |= check_sequence_file(s, q.text_files[n - 1], kSequenceTextMax, q.texts[n - 1]);
        status |= check_sequence_file(s, q.name_files[n - 1], kSequenceNameMax, q.names[n - 1]);
    }
    return status;
}

void Clic_sequence(Station& s, std::size_t n)
{
    // Zero must be refused, since n - 1 would wrap round to a huge index. The upper bound is 9,
    // the macro button.
    if (n < 1 || n > kSequenceCount + 1) return;
    // The macro is picked out before the array is indexed: texts[8] would lie past the eight
    // slots.
    const std::string& t = n == kSendMacro ? s.macro.current : s.sequences.texts[n - 1];
    if (s.En_reception) {
        // The tags are expanded here because the text goes straight into the editor. The
        // transmitting branch passes the raw text, which Envoi_texte expands itself.
        Ajoute_editeur(*s.view, Developpe_balises(tag_sources(s), t));
    } else if (s.En_emission) {
        // An empty sequence never reaches Envoi_texte, so clicking it leaves a sending in progress
        // untouched and just returns the focus to the editor.
        if (!t.empty())
            Envoi_texte(s, t, static_cast<uint8_t>(n));
        else
            s.view->focus(Control::Editor);
    }
}

void Envoi_texte(Station& s, const std::string& text, uint8_t kind)
{
    // A new sending replaces the one in progress, with whatever was typed ahead of it. The flag
    // goes too: left set with nothing queued, it would refuse the operator's typing for good.
    if (s.Envoi_en_cours) end_sending(s);
    const uint8_t l = s.Langue;
    std::string& caption = s.sequences.Arret_sequence;
    if (kind >= 1 && kind <= kSequenceCount) {
        // Cut while still Windows-1252, where one byte is one character; cutting after the
        // conversion could split a UTF-8 character.
        const std::string name = s.sequences.names[kind - 1].substr(0, kSequenceNameMax);
        caption = choose(l, "Stop sending sequence ", "Arrêt envoi séquence ") + cp1252_to_utf8(name);
    } else if (kind == kSendMacro) {
        caption = choose(l, "Stop sending macro", "Arrêt envoi macro");
    } else if (kind == kSendDateTime) {
        caption = choose(l, "Stop sending date/time", "Arrêt envoi date/heure");
    } else {
        // Takes kSendFile and any kind not matched above.
        caption = choose(l, "Stop sending file", "Arrêt envoi fichier");
    }
    s.view->set_stop_sending_visible(true);
    const std::string expanded = Developpe_balises(tag_sources(s), text);
    // Outside a transmission nothing is queued, so there is nothing for the button to stop.
    if (expanded.empty() || !s.En_emission) {
        s.view->set_stop_sending_visible(false);
        return;
    }
    // Measured before the new text is added, so it counts only what was already waiting ahead of
    // it. After Ajoute_texte it would include the sequence itself.
    s.tx_queue.Deja_en_file = static_cast<int32_t>(queue_length(s));
    Ajoute_texte(s, expanded);
    s.Envoi_en_cours = 1;
}

void Arret_sequenceClick(Station& s)
{
    // While transmitting with no sending in progress the click does nothing at all, not even move
    // the focus.
    if (s.En_reception) {
        s.view->focus(Control::Editor);
    } else if (s.En_emission && s.Envoi_en_cours) {
        end_sending(s);
        s.view->focus(Control::Editor);
    }
}

// The name comes from memory but the text is read afresh from its file, so the editor shows what
// is on disk.
SequenceEditorContent open_sequence_editor(Station& s)
{
    const std::size_t n = current_sequence(s);
    SequenceEditorContent c;
    c.name = s.sequences.names[n - 1];
    const std::string& file = text_file(s, n);
    int32_t count = 0;
    // Whatever a failed read left behind is dropped, and the editor opens empty.
    if (Read_whole_file(s, file, c.text, count) != 0) c.text.clear();
    if (s.Langue == kEnglish)
        c.caption = std::string(11, ' ') + "RTTY" + " text editor (5000 characters maximum)" + "            File: ";
    else
        c.caption = std::string("           Editeur de texte ") + "RTTY" + " (maximum 5000 caractères)" +
                    "            Fichier: ";
    c.caption += file + "            Sequence " + std::to_string(n);
    return c;
}

namespace {

// Held to the editor's own limits (a longer file would be found altered and emptied at the next
// start); written first, kept after, so that memory never holds what the next start would not find.
bool record_in_file(Station& s, const std::string& file, const std::string& value, std::size_t limit,
                    std::string& kept_in)
{
    // The limit counts bytes; a shorter value is kept whole.
    const std::string kept = value.substr(0, limit);
    // On failure kept_in is not touched, so the previous text or name stays in use.
    if (Write_whole_file(s, file, kept) != 0) return false;
    kept_in = kept;
    return true;
}

}  // namespace

bool Sauvegarde_du_texte(Station& s, const std::string& text)
{
    const std::size_t n = current_sequence(s);
    return record_in_file(s, text_file(s, n), text, kSequenceTextMax, s.sequences.texts[n - 1]);
}

bool Sauve_nom(Station& s, const std::string& name)
{
    const std::size_t n = current_sequence(s);
    return record_in_file(s, name_file(s, n), name, kSequenceNameMax, s.sequences.names[n - 1]);
}

// The span views a constant table that lives as long as the program, so callers may hold on to it.
std::span<const SequenceTagButton> sequence_tag_buttons() { return kTagButtons; }

std::string tag_button_insertion(const char* button, std::size_t text_length)
{
    // The longest captions, such as "<MY LOCATOR>", have 12 characters: at 4987 the text grows to
    // 4999, still under 5000, while at 4988 nothing is inserted.
    if (text_length >= kTagInsertLimit) return {};
    // Names are compared by content, not by pointer. An unknown button falls through to the empty
    // string.
    for (const SequenceTagButton& b : kTagButtons)
        if (std::strcmp(b.name, button) == 0) return b.inserts;
    return {};
}

SequenceEditorCaptions sequence_editor_captions(uint8_t l)
{
    // The values are matched to the struct's members by position alone. All are const char*, so a
    // swapped pair would compile and merely label the wrong control.
    return {
        choose(l, "Personal", "Personnel"),
        choose(l, "Contacted OM", "OM contacté"),
        choose(l, "Diverses", "Divers"),
        choose(l, "Text of the sequence", "Texte de la séquence"),
        choose(l, "Text edit", "Edition du texte"),
        choose(l, "Text record", "Sauvegarde du texte"),
        choose(l, "Text record and return to the menu", "Sauvegarde du texte et retour au menu"),
        choose(l, "Return to the menu without text record", "Retour au menu sans sauvegarde"),
        choose(l, "Name of the sequence", "Nom de la séquence"),
        choose(l, "Name of the sequence edit", "Edition du nom de la séquence"),
        choose(l, "Name of the sequence record", "Sauvegarde du nom de la séquence"),
    };
}

}  // namespace kavolin
