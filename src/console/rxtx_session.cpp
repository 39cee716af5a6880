#include "console/rxtx_session.h"

#include "console/editor_append.h"
#include "console/editor_filter.h"
#include "console/sequences.h"
#include "console/utc_time.h"
#include "logbook/file_helpers.h"
#include "receive/baudot.h"
#include "receive/decoder.h"
#include "receive/receive_control.h"
#include "receive/receive_driver.h"
#include "sound/sound_check.h"
#include "station/language.h"
#include "station/station.h"
#include "transmit/keying.h"
#include "transmit/mode_switch.h"
#include "transmit/serial_port.h"
#include "transmit/tone_synthesis.h"
#include "transmit/transmit_queue.h"

namespace kavolin {

namespace {

constexpr uint8_t kBackspace = 8;
constexpr char kCR = '\r';
constexpr char kLF = '\n';

bool shift_entry(char e) { return e == static_cast<char>(kFiguresEntry) || e == static_cast<char>(kLettersEntry); }

}  // namespace

bool begin_launch(Station& s)
{
    s.port = nullptr;
    // A port that does not open is reported and the window stays shut: the operator would
    // otherwise believe the transmitter keyed. Another keying leaves the port alone: it may be
    // the rig's own CAT line.
    const bool keying_port = s.config.port_in_use &&
                             (s.station.ptt == PttMethod::Lines || s.station.keying != KeyingMethod::Afsk);
    if (!open_port_for_launch(s, keying_port, s.config.port_number)) return false;
    if (keying_port && s.station.ptt == PttMethod::Lines) s.port = &s.serial_port;
    s.params.tuned = 0;
    if (!full_sound_check(s)) {
        close_port(s);
        s.port = nullptr;
        return false;
    }
    s.screen_saver->inhibit(true);
    s.keying.defer_messages = true;
    return true;
}

void end_launch(Station& s)
{
    // Closing the port lowers both lines.
    close_port(s);
    s.port = nullptr;
    s.screen_saver->inhibit(false);
    s.keying.defer_messages = false;
    // A release that failed on the way out is still worth its box.
    if (!s.keying.deferred.empty()) s.messages.error(s.keying.deferred);
    s.keying.deferred.clear();
}

void A_l_activation_de_la_fiche(Station& s)
{
    empty_transmit_queue(s);
    s.log_fields.Mode_edit = "RTTY";
    s.log_fields.QSL_edit = "Y";
    Prepare_reception(s);
}

void rxtx_tick(Station& s)
{
    check_keying(s);
    if (!s.keying.deferred.empty()) {
        const std::string text = std::move(s.keying.deferred);
        s.keying.deferred.clear();
        // Back to reception as the Stop button would, the operator's text kept, before the box.
        end_transmission_at_once(s, true);
        s.messages.error(text + "\n\n" + keying_hint(s));
        return;
    }
    Timer(s);
    if (s.En_emission != 1 || s.Bloc_traite != 1 || output_playing(s)) return;
    // The return to reception empties the editor; the text did not go out, so it stays.
    const std::string unsent = s.view->editor_text();
    Demande_reception(s);
    if (s.En_reception == 1) s.view->append_to_editor(unsent);
}

void escape_key(Station& s)
{
    if (s.En_reception == 1) Demande_emission(s);
    else if (s.En_emission == 1) Demande_reception(s);
}

void function_key(Station& s, std::size_t n)
{
    if (n < 1 || n > kSequenceCount) return;
    const std::string& text = s.sequences.texts[n - 1];
    // Stored as written: tags typed in it go out as plain words.
    if (s.En_reception == 1) Ajoute_editeur(*s.view, text);
    else if (s.En_emission == 1 && !text.empty()) Envoi_texte(s, text, static_cast<uint8_t>(n));
}

uint8_t editor_key(Station& s, uint8_t c, std::size_t editor_length)
{
    if (s.En_emission != 1) {
        const FilteredCharacter f = Filtre_edition(c);
        if (!f.accepted) return 0;
        if (c != kBackspace && editor_length >= kEditorLimit) return 0;
        return f.c;
    }
    // A sending in progress shows its own characters; the operator's wait.
    if (s.Envoi_en_cours == 1) return 0;
    return Ajoute_caractere(s, c);
}

bool backspace_while_transmitting(Station& s)
{
    std::string& q = s.tx_queue.Texte_a_emettre;
    if (q.empty() || s.tx_queue.Position_file == 0) return false;
    const bool line_end = q.size() >= 2 && q.back() == kLF && q[q.size() - 2] == kCR;
    const std::size_t target = q.size() - (line_end ? 2 : 1);
    while (q.size() > target)
        if (!Retire_dernier(s)) break;
    // A shift entry left last announces nothing; without it the case is the one before it
    // (figures still, for a FIGS sent again after a space).
    while (!q.empty() && shift_entry(q.back()))
        if (!Retire_dernier(s)) break;
    return true;
}

BackspaceAction backspace_key(Station& s)
{
    if (s.En_emission != 1) return BackspaceAction::EditorDeletes;
    // A sending in progress owns the queue's tail.
    if (s.Envoi_en_cours == 0 && backspace_while_transmitting(s)) return BackspaceAction::TakeBack;
    return BackspaceAction::Nothing;
}

std::size_t unqueued_tail(std::string_view editor_text)
{
    std::size_t n = 0;
    for (auto it = editor_text.rbegin(); it != editor_text.rend(); ++it) {
        const auto c = static_cast<uint8_t>(*it);
        if (c == kLF || Filtre_emission(c).accepted) break;
        ++n;
    }
    return n;
}

void Button1Click(Station& s)
{
    s.view->clear_editor();
    empty_transmit_queue(s);
    if (s.Envoi_en_cours == 1) end_sending(s);
    s.view->focus(Control::Editor);
}

void NettoyageClick(Station& s)
{
    if (s.En_reception == 1) {
        s.receiver.pane.clear();
        s.view->received_pane_replaced(s.receiver.pane);
    } else if (s.En_emission == 1) {
        s.transmitted_pane.text.clear();
        s.view->transmitted_pane_replaced(s.transmitted_pane.text);
    }
    s.view->focus(Control::Editor);
}

void date_et_heureClick(Station& s)
{
    if (s.En_reception == 1) {
        Ajoute_editeur(*s.view, Date_heure_UTC(s.clock));
    } else if (s.En_emission == 1) {
        Envoi_texte(s, Date_heure_UTC(s.clock), kSendDateTime);
        s.view->focus(Control::Editor);
    }
}

void Bascule_lettres_chiffresClick(Station& s)
{
    if (s.En_reception == 1) invert_receive_shift(s);
    s.view->focus(Control::Editor);
}

void add_text_file(Station& s, const std::string& path, std::size_t editor_length)
{
    if (path.empty()) return;
    std::string text;
    int32_t count = 0;
    // A failed read has shown its message and leaves nothing to add.
    if (read_text_file(s, path, text, count) != 0) return;
    const auto size = static_cast<std::size_t>(count);
    if (size > kTextFileLimit) {
        s.messages.error(choose(s.Langue, "Error: the selected file has more than 40,000 characters.",
                                "Erreur: le fichier sélectionné a plus de 40000 caractères."));
    } else if (editor_length + size > kTextFileLimit) {
        s.messages.error(choose(s.Langue, "The text editor cannot contain more than 40,000 characters.",
                                "L'éditeur de texte ne peut contenir plus de 40000 caractères."));
    } else if (s.En_reception == 1) {
        Ajoute_editeur(*s.view, text);
        return;
    } else if (s.En_emission == 1) {
        Envoi_texte(s, text, kSendFile);
    }
    s.view->focus(Control::Editor);
}

void open_system_mixer(Station& s, bool recording)
{
    std::string why_not;
    if (!s.launcher->open_volume_control(recording ? MixerPanel::Recording : MixerPanel::Playback, s.Langue, why_not) &&
        !why_not.empty())
        s.messages.information(why_not);
}

}  // namespace kavolin
