#include "transmit/transmit_queue.h"

#include "receive/baudot.h"
#include "station/station.h"

namespace kavolin {

namespace {

constexpr uint8_t kCR = 13;
constexpr uint8_t kLF = 10;

void refresh_position(Station& s)
{
    s.tx_queue.Position_file = static_cast<uint16_t>(s.tx_queue.Texte_a_emettre.size());
}

// The shift in force after the last queued entry: that of the last shift entry still queued,
// else the one the entries already taken left the receiver in.
uint8_t queued_shift(const TransmitQueue& t)
{
    const std::size_t last = t.Texte_a_emettre.find_last_of("%{");
    if (last == std::string::npos) return t.taken_shift;
    return static_cast<uint8_t>(t.Texte_a_emettre[last]) == kFiguresEntry ? kFigures : kLetters;
}

// A space sent in figures is the last thing queued (line ends aside), or taken when the queue
// holds nothing else: a receiver that returns to letters after a space is in letters now.
bool after_figures_space(const TransmitQueue& t)
{
    const std::string& q = t.Texte_a_emettre;
    for (auto it = q.rbegin(); it != q.rend(); ++it) {
        const auto e = static_cast<uint8_t>(*it);
        if (e == kCR || e == kLF) continue;
        return e == ' ' && queued_shift(t) == kFigures;
    }
    return t.taken_figures_space;
}

}  // namespace

FilteredCharacter Filtre_emission(uint8_t c)
{
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
    if (c == kEndMarker) return {true, c};
    // The alphabet carries exactly the characters that can be sent; LF is only ever queued
    // behind a CR.
    if (c == kLF) return {false, c};
    return {baudot_code(c).has_value(), c};
}

uint8_t Ajoute_caractere(Station& s, uint8_t c)
{
    FilteredCharacter f = Filtre_emission(c);
    if (!f.accepted) return 0;
    c = f.c;
    std::string& q = s.tx_queue.Texte_a_emettre;

    // Space and CR go in whatever case is current; the end marker wants figures, so that a
    // receiver left in letters hears the FIGS in front of it.
    uint8_t needed = s.Lettres_chiffres;
    if (c >= 'A' && c <= 'Z') needed = kLetters;
    else if (c != ' ' && c != kCR) needed = kFigures;
    const bool figures_again = s.tx_queue.transmit_unshift_on_space && needed == kFigures &&
                               s.Lettres_chiffres == kFigures && c != ' ' && c != kCR && after_figures_space(s.tx_queue);

    uint8_t key = 0;
    if (needed == s.Lettres_chiffres && !figures_again) {
        if (q.size() < kQueueRoom) {
            q += static_cast<char>(c);
            key = c;
            if (c == kCR) {
                key = 0;
                if (q.size() < kQueueRoom) {
                    q += static_cast<char>(kLF);
                    key = kLF;
                }
            }
        }
    } else if (q.size() < kQueueRoom - 1) {
        s.Lettres_chiffres = needed;
        q += static_cast<char>(needed == kFigures ? kFiguresEntry : kLettersEntry);
        q += static_cast<char>(c);
        key = c;
    }
    refresh_position(s);
    return key;
}

std::size_t Ajoute_texte(Station& s, std::string_view text)
{
    std::size_t no_room = 0;
    for (char ch : text) {
        auto c = static_cast<uint8_t>(ch);
        // A CR whose LF found no room is still queued: only a character left out counts.
        std::size_t before = s.tx_queue.Texte_a_emettre.size();
        Ajoute_caractere(s, c);
        if (Filtre_emission(c).accepted && s.tx_queue.Texte_a_emettre.size() == before) ++no_room;
    }
    return no_room;
}

bool Retire_dernier(Station& s)
{
    TransmitQueue& t = s.tx_queue;
    if (t.Position_file == 0 || t.Texte_a_emettre.empty()) return false;
    t.Texte_a_emettre.pop_back();
    t.Position_file = static_cast<uint16_t>(t.Position_file - 1);
    // A shift entry taken back must take its shift with it, or the next character would go
    // out without the shift it needs.
    s.Lettres_chiffres = queued_shift(t);
    return true;
}

uint8_t Prochaine_entree(Station& s)
{
    std::string& q = s.tx_queue.Texte_a_emettre;
    if (q.empty()) return kNoEntry;
    auto e = static_cast<uint8_t>(q.front());
    q.erase(0, 1);
    if (e == kFiguresEntry) s.tx_queue.taken_shift = kFigures;
    if (e == kLettersEntry) s.tx_queue.taken_shift = kLetters;
    if (e != kCR && e != kLF) s.tx_queue.taken_figures_space = e == ' ' && s.tx_queue.taken_shift == kFigures;
    return e;
}

void empty_transmit_queue(Station& s)
{
    s.tx_queue.Texte_a_emettre.clear();
    refresh_position(s);
    // While receiving the shift is the decoder's, and the queue has no say in it.
    if (s.En_emission == 1) s.Lettres_chiffres = s.tx_queue.taken_shift;
}

void start_transmit_shift(Station& s)
{
    s.Lettres_chiffres = kLetters;
    s.tx_queue.taken_shift = kLetters;
    s.tx_queue.taken_figures_space = false;
}

std::size_t queue_length(const Station& s) { return s.tx_queue.Texte_a_emettre.size(); }

}  // namespace kavolin
