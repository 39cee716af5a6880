/*
 * Moves the station between reception, transmission and stop. Debut_emission keys the transmitter,
 * sets the 45-baud parameters, queues the editor's text and opens the output; the ways back close
 * the output with Fin_emission before they clear En_emission or release the transmitter.
 * En_emission, En_reception and Envoi_en_cours hold the state that the functions branch on. The
 * ordinary requests leave transmission only when transmission_drained says that nothing is left to
 * play, whereas end_transmission_at_once and Arret_total drop the remaining samples.
 */
#include "transmit/mode_switch.h"

#include "console/delay.h"
#include "logbook/transcript.h"
#include "receive/baudot.h"
#include "receive/fft.h"
#include "receive/receive_control.h"
#include "receive/spectrum.h"
#include "station/language.h"
#include "station/station.h"
#include "transmit/keying.h"
#include "transmit/tone_synthesis.h"
#include "transmit/transmit_queue.h"

namespace kavolin {

// The closing number is passed on as `bold`. In the three sets it is the position, counted from 0,
// of the caption that names the state in progress.
const CaptionSet kLegendesEmission = {
    "Transmission in progress", "Transmission en cours", "Stop", "Arrêt",
    "Reception (or <Esc>)", "Réception (ou <Echap>)", 0,
};
const CaptionSet kLegendesArret = {
    "Transmission", "Transmission", "Stop in progress", "Arrêt en cours", "Reception", "Réception", 1,
};
const CaptionSet kLegendesReception = {
    "Transmission (or <Esc>)", "Transmission (ou <Echap>)", "Stop", "Arrêt",
    "Reception in progress", "Réception en cours", 2,
};

namespace {

constexpr uint16_t kTransmitSpeed = 45;     // baud
// 22 ms a bit, which is 45.45 baud: the nominal 45 above serves for comparison and display, this
// value for timing.
constexpr uint16_t kTransmitBit = 220;      // tenths of a millisecond

void apply(Station& s, const CaptionSet& set) { s.view->set_mode_captions(captions_for(set, s.Langue)); }

// Reversed operation swaps the two tones; the default space frequency depends on the speed, the
// default mark does not.
void default_frequencies_45(Station& s)
{
    const uint16_t space = default_space(kTransmitSpeed);
    s.params.mark = s.params.reversed ? space : kDefaultMark;
    s.params.space = s.params.reversed ? kDefaultMark : space;
}

// The common end of every return to reception once the output is closed.
void restart_reception(Station& s)
{
    s.view->set_editor_drag_mode(false);
    s.view->focus(Control::Editor);
    s.view->clear_editor();
    Demarre_reception(s);
}

}  // namespace

ModeCaptions captions_for(const CaptionSet& set, uint8_t langue)
{
    return ModeCaptions{choose(langue, set.edition_en, set.edition_fr), choose(langue, set.arret_en, set.arret_fr),
                        choose(langue, set.traduction_en, set.traduction_fr), set.bold};
}

ModeCaptions captions_of_mode(const Station& s)
{
    // Transmission is tested first, and with neither flag set the station counts as stopped.
    const CaptionSet& set = s.En_emission == 1 ? kLegendesEmission : s.En_reception == 1 ? kLegendesReception : kLegendesArret;
    return captions_for(set, s.Langue);
}

void Legendes_emission(Station& s) { apply(s, kLegendesEmission); }
void Legendes_arret(Station& s) { apply(s, kLegendesArret); }
void Legendes_reception(Station& s) { apply(s, kLegendesReception); }

// Drops what is still queued but leaves En_emission alone: samples already made are still played,
// and the caller decides whether the transmission ends.
void end_sending(Station& s)
{
    empty_transmit_queue(s);
    s.view->set_stop_sending_visible(false);
    s.Envoi_en_cours = 0;
    s.tx_queue.sending_character = 0;
}

bool transmission_drained(const Station& s)
{
    // Text can be gone from the queue and still be unheard, so the pending samples and both output
    // blocks must be empty.
    return s.tone.Echantillons_emission.empty() && s.tone.Bloc_vide_1 == 1 && s.tone.Bloc_vide_2 == 1;
}

void Demande_emission(Station& s)
{
    if (s.En_reception == 1) {
        if (s.wave.capture_open == 1) Ferme_capture(s);
        s.En_reception = 0;
        s.view->focus(Control::Editor);
    }
    // Already transmitting: starting again would reset the tone and the queue in the middle of a
    // transmission.
    if (s.En_emission == 1) {
        s.view->focus(Control::Editor);
        return;
    }
    s.view->set_editor_drag_mode(true);
    Debut_emission(s);
    s.view->focus(Control::Editor);
}

void Debut_emission(Station& s)
{
    s.view->editor_caret_to_end();
    s.view->show_transmit_indicator(true);
    // Comes before any text is encoded, because this call also creates the FSK keyer that
    // Emet_caractere sends frames to.
    PTT_marche(s);
    s.En_reception = 0;
    s.En_emission = 0;

    s.params.rate = kTransmitRate;
    // A block is a third of a second of samples, and the threshold is half a block.
    s.params.Taille_bloc = kTransmitRate / 3;
    s.tone.Seuil_emission = kTransmitRate / 6;

    // Transmission always runs at 45 baud; tuned frequencies hold only if the receiver was at 45.
    if (s.params.speed != kTransmitSpeed || s.params.tuned == 0) default_frequencies_45(s);
    s.params.speed = kTransmitSpeed;
    s.params.bit_duration = kTransmitBit;
    s.view->focus(Control::Speed45);
    Legendes_emission(s);
    s.view->set_spectrum_enabled(false);

    s.En_emission = 1;
    s.Envoi_en_cours = 0;
    s.tx_queue.sending_character = 0;
    // Nothing has been handed to the output yet, so both blocks count as empty; otherwise
    // transmission_drained could not become true for a transmission without text.
    s.tone.Bloc_vide_1 = 1;
    s.tone.Bloc_vide_2 = 1;
    Mark_transmission_passage(s);

    start_transmit_shift(s);
    s.tone.Frequence_emission = s.params.mark;
    s.Bloc_traite = 0;
    s.tone.Phase_emission = 0;
    build_sine_table(s);

    // Text typed before the change of mode is queued before the output opens, so the first
    // transmit step already finds it.
    Ajoute_texte(s, s.view->editor_text());
    Ouvre_sortie(s);
    Pas_emission(s);
    Attente_ms(33);
}

void Demande_reception(Station& s)
{
    // One request does one thing. During a sequence it only abandons the sequence; a further
    // request returns to reception, provided that everything has been heard by then.
    if (s.En_emission == 1 && s.Envoi_en_cours == 1) {
        end_sending(s);
        Legendes_emission(s);
    } else if (s.En_emission == 1 && !transmission_drained(s)) {
        // Not remembered: the operator asks again once the text has gone out.
        Legendes_emission(s);
    } else if (s.En_emission == 1) {
        Fin_emission(s);
        s.En_emission = 0;
        restart_reception(s);
    } else if (s.En_reception == 0) {
        restart_reception(s);
    }
    s.view->focus(Control::Editor);
}

void end_of_transmission(Station& s)
{
    // The marker stays alone in the queue and is taken again until everything has been heard.
    s.tx_queue.Texte_a_emettre.assign(1, static_cast<char>(kEndMarker));
    s.tx_queue.Position_file = 1;
    // A sequence is closed on this pass and the drained test is left to the next one, when the
    // marker is taken again.
    if (s.Envoi_en_cours == 1) {
        s.Envoi_en_cours = 0;
        s.view->set_stop_sending_visible(false);
        return;
    }
    if (!transmission_drained(s)) return;
    Fin_emission(s);
    s.En_emission = 0;
    empty_transmit_queue(s);
    restart_reception(s);
    set_up_fourier(s, kSpectrumPoints);
}

void Arret_sans_retour_au_menu(Station& s)
{
    // Shown first and taken back in the two branches where the stop is not carried out because a
    // sequence or unheard samples remain.
    Legendes_arret(s);
    if (s.En_reception == 1) {
        if (s.wave.capture_open == 1) Ferme_capture(s);
        s.En_reception = 0;
        PTT_arret(s);
    } else if (s.En_emission == 1 && s.Envoi_en_cours == 1) {
        end_sending(s);
        Legendes_emission(s);
        s.view->focus(Control::Editor);
    } else if (s.En_emission == 1 && !transmission_drained(s)) {
        Legendes_emission(s);
        s.view->focus(Control::Editor);
    } else if (s.En_emission == 1) {
        // The editor stays in drag mode until reception starts again.
        s.view->clear_editor();
        s.view->paint_lamp(Lamp::TransmitActive, Colour::ButtonFace);
        s.view->show_transmit_indicator(false);
        Fin_emission(s);
        s.En_emission = 0;
        PTT_arret(s);
    }
}

bool end_transmission_at_once(Station& s, bool back_to_reception)
{
    if (s.En_emission != 1) return false;
    // Read before anything else, since restart_reception clears the editor; the text is put back
    // after that, so the operator keeps it.
    const std::string unsent = s.view->editor_text();
    end_sending(s);
    Fin_emission(s);
    s.tone.Echantillons_emission.clear();
    s.En_emission = 0;
    // With FSK keying this may wait up to kFskDrainMs for queued frames. settle_keying then waits
    // for the rig's answer, so a failed release is reported before reception restarts.
    PTT_arret(s);
    settle_keying(s);
    s.view->paint_lamp(Lamp::TransmitActive, Colour::ButtonFace);
    s.view->show_transmit_indicator(false);
    if (back_to_reception) {
        restart_reception(s);
        s.view->append_to_editor(unsent);
    }
    return true;
}

const char* stopped_transmission_text(uint8_t langue)
{
    // Carrying on would put the rest on the air long after the operator meant it.
    return choose(langue, "The transmission was ended when the program was stopped; the rest was not sent.",
                  "L'émission a été arrêtée quand le programme a été suspendu ; le reste n'a pas été émis.");
}

void Arret_total(Station& s)
{
    if (s.En_reception == 1) {
        if (s.wave.capture_open == 1) Ferme_capture(s);
        s.running = 0;
        PTT_arret(s);
    }
    if (s.En_emission == 1) {
        end_sending(s);
        Fin_emission(s);
        // Drops what has not been played, so no remainder is left for a later output. The
        // transmitter is released last, after the sound output has closed.
        s.tone.Echantillons_emission.clear();
        s.running = 0;
        PTT_arret(s);
    }
}

}  // namespace kavolin
