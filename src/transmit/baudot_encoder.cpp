/*
 * Takes one queue entry through encoding, sending and echoing. Emet_caractere hands the end marker
 * to end_of_transmission; for other entries it builds a frame with Code_Baudot, gives it to the
 * FSK keyer if there is one, and makes the tone symbols in either case. It then updates the
 * transcript and, while a sequence is being sent, the editor. The queue's counters and
 * Envoi_en_cours carry the state of that sequence from one entry to the next.
 */
#include "transmit/baudot_encoder.h"

#include "console/transmitted_pane.h"
#include "logbook/transcript.h"
#include "receive/baudot.h"
#include "station/station.h"
#include "transmit/mode_switch.h"
#include "transmit/tone_synthesis.h"
#include "transmit/transmit_queue.h"

namespace kavolin {

namespace {

constexpr uint8_t kLF = 10;

bool is_shift_entry(uint8_t e) { return e == kFiguresEntry || e == kLettersEntry; }

// The two shifts and the line feed are resolved here, before the table lookup; what baudot_code
// does not know comes back as nullopt.
std::optional<uint8_t> code_of(uint8_t entry)
{
    if (entry == kFiguresEntry) return kCodeFigures;
    if (entry == kLettersEntry) return kCodeLetters;
    if (entry == kLF) return kCodeLineFeed;
    // Lower case never reaches the queue; the transmit filter has already made it upper case.
    if (entry >= 'a' && entry <= 'z') return std::nullopt;
    auto c = baudot_code(entry);
    if (!c) return std::nullopt;
    return c->code;
}

}  // namespace

Frame Code_Baudot(uint8_t entry)
{
    Frame f;
    auto code = code_of(entry);
    if (!code) return f;
    f.symbols[0] = Symbol::Space;
    // The lowest bit goes first. Code 5 (binary 00101) gives mark, space, mark, space, space
    // between the start and stop symbols.
    for (int bit = 0; bit < 5; ++bit) f.symbols[1 + bit] = (*code >> bit) & 1 ? Symbol::Mark : Symbol::Space;
    f.symbols[6] = Symbol::Stop;
    f.count = 7;
    return f;
}

void Emet_caractere(Station& s, uint8_t entry)
{
    if (entry == kEndMarker) {
        end_of_transmission(s);
        return;
    }
    const bool shift = is_shift_entry(entry);
    if (entry != kLF && !shift) Affiche_emis(s.transmitted_pane, *s.view, entry);

    const Frame f = Code_Baudot(entry);
    if (s.fsk) s.fsk->send(f);
    const uint16_t bit = s.params.bit_duration;
    for (uint8_t i = 0; i < f.count; ++i) {
        switch (f.symbols[i]) {
        case Symbol::Space: Emet_symbole(s, s.params.space, bit); break;
        case Symbol::Mark: Emet_symbole(s, s.params.mark, bit); break;
        // The stop lasts one and a half bits: 220 tenths of a millisecond become 330, so a whole
        // character takes 6 x 22 + 33 = 165 ms. Multiplying before dividing keeps the half bit in
        // integer arithmetic.
        case Symbol::Stop: Emet_symbole(s, s.params.mark, static_cast<uint16_t>(bit * 15 / 10)); break;
        }
    }

    TransmitQueue& q = s.tx_queue;
    if (!shift) {
        if (entry != kLF) Transcript_append(s, entry);
        if (s.Envoi_en_cours == 1) {
            if (entry != kLF) {
                q.sending_character = entry;
                // Entries queued before the sequence were typed ahead: the editor shows them already.
                if (q.Deja_en_file == 0) s.view->editor_show_sent(entry);
            }
            s.view->focus(Control::Editor);
        }
        Limite_emis(s.transmitted_pane, *s.view);
    }

    // Shifts and line feeds count here too, since they are queue entries like the characters. Once
    // the count reaches 0, later characters belong to the sequence and are shown in the editor.
    if (q.Deja_en_file > 0) --q.Deja_en_file;
    if (s.Envoi_en_cours == 1 && q.Texte_a_emettre.empty()) {
        s.Envoi_en_cours = 0;
        q.sending_character = 0;
        s.view->set_stop_sending_visible(false);
    }
}

}  // namespace kavolin
