#pragma once
// The switch between reception, transmission and stop, and the mode buttons' captions.
#include "console/rxtx_view.h"

namespace kavolin {

struct Station;

// Caption sets of the three mode buttons, in both languages; the bold one marks the mode.
struct CaptionSet {
    const char* edition_en;
    const char* edition_fr;
    const char* arret_en;
    const char* arret_fr;
    const char* traduction_en;
    const char* traduction_fr;
    int bold;  // as ModeCaptions::bold
};

extern const CaptionSet kLegendesEmission;
extern const CaptionSet kLegendesArret;
extern const CaptionSet kLegendesReception;

ModeCaptions captions_for(const CaptionSet& set, uint8_t langue);
// The captions of the mode the station is in (transmission, reception, or the stop between).
ModeCaptions captions_of_mode(const Station& s);

void Legendes_emission(Station& s);
void Legendes_arret(Station& s);
void Legendes_reception(Station& s);

// Stops the sequence, macro, date/time or file being sent: what it left queued is dropped.
void end_sending(Station& s);

// Everything queued has been played: no samples waiting and both blocks hold only idle tone.
bool transmission_drained(const Station& s);

// Esc while receiving and the Transmission button (L_edition).
void Demande_emission(Station& s);
void Debut_emission(Station& s);
// Esc while transmitting and the Reception button (La_traduction).
void Demande_reception(Station& s);
// Emet_caractere's handling of the end marker.
void end_of_transmission(Station& s);
// The Stop button.
void Arret_sans_retour_au_menu(Station& s);
// Closing the window: devices closed at once, keying released.
void Arret_total(Station& s);

// The process is about to stop (Ctrl-Z, a background read or write), with nobody there to
// release the transmitter, or the keying failed. A transmission ends at once, the keying is released and its answer
// awaited; true when there was one. `back_to_reception` (the windows): reception starts again,
// the editor keeping what was not sent.
bool end_transmission_at_once(Station& s, bool back_to_reception);
// The words that say so once the process runs again.
const char* stopped_transmission_text(uint8_t langue);

}  // namespace kavolin
