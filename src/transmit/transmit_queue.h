#pragma once
// The one queue of single-byte entries that everything the station sends passes through.
//
// Callers queue text with Ajoute_caractere (one key typed while transmitting) or Ajoute_texte
// (the editor's text at the start of a transmission, an expanded sequence or macro); the
// transmit step takes entries with Prochaine_entree. Every append filters the character,
// makes it upper case and puts a shift entry in front of it when the case changes; the shift
// state is Station::Lettres_chiffres. Entries are Windows-1252 bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kavolin {

struct Station;

constexpr uint8_t kFiguresEntry = '%';   // sent as the FIGS code
constexpr uint8_t kLettersEntry = '{';   // sent as the LTRS code
constexpr uint8_t kEndMarker = 174;      // never sent: the station returns to reception there
constexpr uint8_t kNoEntry = 255;        // what Prochaine_entree gives for an empty queue
constexpr std::size_t kQueueRoom = 40010;  // entries

struct TransmitQueue {
    std::string Texte_a_emettre;  // entries in sending order
    uint16_t Position_file = 0;   // entries held, refreshed after every append and removal
    // Entries queued before the text being sent; while above 0 the editor already shows them.
    int32_t Deja_en_file = 0;
    // The character of a sequence being sent that the editor is to show; 0 when none.
    uint8_t sending_character = 0;
    // The shift the receiver is left in by the entries already taken (1 letters, 0 figures):
    // the shift state once the queue holds nothing that changes it.
    uint8_t taken_shift = 1;
    // The last entry taken, line ends aside, was a space sent in figures.
    bool taken_figures_space = false;
    // FIGS again before figures that follow a space, for receivers that return to letters
    // after a space; LTRS still goes before letters, for those that do not.
    bool transmit_unshift_on_space = false;
};

struct FilteredCharacter {
    bool accepted;
    uint8_t c;  // upper case when accepted
};

// Accepts A-Z (a-z made upper case), 0-9, CR, space, ! # $ & ' ( ) * + , - . / : = ? and 174.
FilteredCharacter Filtre_emission(uint8_t c);

// Queues one character. Returns the key the editor is to receive: the upper-case character,
// LF for a queued CR (the editor shows a line break), or 0 when refused or out of room.
uint8_t Ajoute_caractere(Station& s, uint8_t c);

// Queues every byte of `text` in order. The editor's CR LF line ends become CR LF entries.
// Returns how many characters the filter accepted but found no room (0 when all fitted).
std::size_t Ajoute_texte(Station& s, std::string_view text);

// Backspace while transmitting: removes the last entry; false when the queue is empty. The
// shift state becomes that of the entries that remain.
bool Retire_dernier(Station& s);

// Removes and returns the first entry, or kNoEntry when the queue is empty.
uint8_t Prochaine_entree(Station& s);

// Empties the queue ("Clear editor", a sending stopped or replaced, the end marker). While
// transmitting, the shift state goes back to that of the entries already taken.
void empty_transmit_queue(Station& s);
// The start of a transmission: nothing taken yet, the receiver assumed in letters.
void start_transmit_shift(Station& s);

std::size_t queue_length(const Station& s);

}  // namespace kavolin
