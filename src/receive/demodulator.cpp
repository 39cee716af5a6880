/*
 * Turns received samples into characters through repeated calls of Pas_decodage. States 0 to 2
 * take at most one sample a call, until a signal, then mark, then space is seen; state 3 waits for
 * enough samples, then runs start bit, five data bits and stop bit in one call. Avance does the
 * timing there by counting samples, and each bit is judged on the two sums that measure leaves in
 * the shared Demodulator.
 */
#include "receive/demodulator.h"

#include "logbook/transcript.h"
#include "receive/baudot.h"
#include "receive/receive_driver.h"
#include "receive/tone_detector.h"
#include "station/station.h"

namespace kavolin {

namespace {

int32_t mark_energy(const Station& s) { return mark_energy(s.detector); }
int32_t space_energy(const Station& s) { return space_energy(s.detector); }

// One sample through the detector; false when none is waiting.
bool step_sample(Station& s)
{
    uint8_t sample;
    if (!Lit_echantillon(s, sample)) return false;
    Pas_detecteur(s);
    return true;
}

// Sums the two energies after each of `count` advances of `d` tenths of a millisecond.
void measure(Station& s, int count, uint16_t d)
{
    Demodulator& m = s.demodulator;
    m.mark_sum = 0;
    m.space_sum = 0;
    for (int i = 0; i < count; ++i) {
        Avance(s, d);
        m.mark_sum += mark_energy(s);
        m.space_sum += space_energy(s);
    }
}

}  // namespace

void Avance(Station& s, uint16_t d)
{
    Demodulator& m = s.demodulator;
    const int32_t samples = int32_t{d} * s.detector.samples_per_ms / 10;
    // The test comes after the step, so even a duration truncated to 0 samples consumes one. A
    // read position that falls behind end_of_advance also ends the loop.
    do {
        // The caller's guard makes the samples wait; stopping here keeps a broken guard from
        // turning into an endless loop.
        if (!step_sample(s)) break;
        m.current_position = s.receiver.read_position;
    } while (m.current_position - m.end_of_advance < samples && m.current_position >= m.end_of_advance);
    m.end_of_advance = m.current_position;
}

// Fifteen steps of D / 20 measure three quarters of the bit, then D / 4 passes the rest. Only a
// stronger mark refuses the start; a tie is accepted. At 75 baud with D = 133: 15 x 6 + 33 + 7 =
// 130 tenths.
bool Bit_depart(Station& s)
{
    const uint16_t D = s.params.bit_duration;
    measure(s, D / 20, 15);
    if (s.demodulator.mark_sum > s.demodulator.space_sum) {
        Note_led(s.receiver, 2);
        return false;
    }
    Avance(s, D / 4);
    if (s.params.speed == 75) Avance(s, 7);  // makes up for 133 / 20 truncating to 6
    Note_led(s.receiver, 1);
    return true;
}

// Measures only the second quarter of the bit, away from its edges, and sets exactly one flag:
// space on a tie. At 75 baud with D = 133: 33 + 5 x 6 + 66 + 4 = 133 tenths.
void Bit_donnee(Station& s, bool& mark, bool& space)
{
    const uint16_t D = s.params.bit_duration;
    mark = false;
    space = false;
    Avance(s, D / 4);
    measure(s, D / 20, 5);
    if (s.demodulator.mark_sum > s.demodulator.space_sum) mark = true;
    else space = true;
    Avance(s, D / 2);
    if (s.params.speed == 75) Avance(s, 4);
    Note_led(s.receiver, space ? 1 : 2);
}

// Measures a whole bit at 45 baud, about two thirds of one otherwise. A tie is invalid here.
bool Bit_arret(Station& s)
{
    const uint16_t D = s.params.bit_duration;
    if (s.params.speed == 45) measure(s, D / 20, 20);
    else measure(s, D / 6, 4);
    const bool valid = s.demodulator.mark_sum > s.demodulator.space_sum;
    Note_led(s.receiver, valid ? 2 : 1);
    return valid;
}

void decode_character(Station& s, uint8_t code)
{
    if (code == kCodeLetters) {
        s.Lettres_chiffres = kLetters;
        return;
    }
    if (code == kCodeFigures) {
        s.Lettres_chiffres = kFigures;
        return;
    }
    const auto ch = baudot_character(code, s.Lettres_chiffres);
    if (!ch) return;  // code 0 and line feed show nothing in either shift
    Affiche_recu(s, *ch);
    Transcript_append(s, *ch);
    // Done after the lookup, so the space itself is still read in the old shift.
    if (code == kCodeSpace && s.decoding.unshift == UnshiftOnSpace::On) s.Lettres_chiffres = kLetters;
}

void Pas_decodage(Station& s)
{
    Demodulator& m = s.demodulator;
    switch (m.state) {
    case 0:
        if (!step_sample(s)) return;
        if (mark_energy(s) >= kIdleThreshold || space_energy(s) >= kIdleThreshold) m.state = 1;
        else Note_led(s.receiver, 0);
        return;
    case 1:
        if (!step_sample(s)) return;
        if (mark_energy(s) < space_energy(s)) {
            Note_led(s.receiver, 1);
        } else {
            Note_led(s.receiver, 2);
            m.state = 2;
        }
        return;
    case 2:
        if (!step_sample(s)) return;
        if (mark_energy(s) > space_energy(s)) {
            Note_led(s.receiver, 2);
        } else {
            Note_led(s.receiver, 1);
            m.state = 3;
        }
        return;
    default: {
        // The whole character is decoded in one go, so eight bit durations must be in hand.
        const int32_t waiting = s.receiver.sample_count - s.receiver.read_position;
        // Converts samples to tenths of a millisecond. With D = 133 the limit is 1064: 2346
        // samples give 1063 and wait, 2347 give 1064 and go on.
        if (waiting * 10000 / kRateConstant < 8 * int32_t{s.params.bit_duration}) {
            Service_leds(s);
            return;
        }
        // The earlier states read samples without moving end_of_advance; left stale, it would cut
        // the first advance short.
        m.current_position = m.end_of_advance = s.receiver.read_position;
        if (!Bit_depart(s)) {
            m.state = 0;
            Service_leds(s);
            return;
        }
        m.code = 0;
        // The lowest bit arrives first: mark, space, mark, space, space gives 1 + 4 = 5.
        for (uint8_t weight : {1, 2, 4, 8, 16}) {
            bool mark, space;
            Bit_donnee(s, mark, space);
            if (mark) m.code = static_cast<uint8_t>(m.code + weight);
        }
        m.state = 0;
        if (Bit_arret(s)) decode_character(s, m.code);
        Service_leds(s);
        return;
    }
    }
}

}  // namespace kavolin
