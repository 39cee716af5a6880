/*
 * Routes reception to the decoder chosen in the station's settings. A step either runs the classic
 * chain or feeds waiting samples to the deep decoder, whose lamp and characters are passed on as
 * they come. Resetting and finishing act on the deep decoder alone.
 */
#include "receive/decoder.h"

#include "logbook/transcript.h"
#include "receive/baudot.h"
#include "receive/demodulator.h"
#include "receive/receive_driver.h"
#include "receive/tone_detector.h"
#include "station/station.h"

namespace kavolin {

namespace {

// Speed 45 stands for 10000 / 220 = 45.4545 baud, a bit of exactly 22 ms; other speeds are taken
// as they are.
double baud(uint16_t speed) { return speed == 45 ? 10000.0 / 220 : speed; }

// Every sample waiting, through our own decoder; its lamp and characters go where the classic's go.
void deep_step(Station& s)
{
    uint8_t sample;
    while (Lit_echantillon(s, sample)) {
        // Centred on 128, so that the silence a card delivers is exactly zero and lights nothing.
        if (!s.deep.push(static_cast<float>(sample) - 128.0f)) continue;
        Note_led(s.receiver, s.deep.lamp());
        show_characters(s, s.deep);
    }
}

}  // namespace

const char* decoder_name(DecoderKind kind) { return kind == DecoderKind::Deep ? "deep" : "classic"; }

std::optional<DecoderKind> decoder_from_name(std::string_view name)
{
    if (name == "classic") return DecoderKind::Classic;
    if (name == "deep") return DecoderKind::Deep;
    return std::nullopt;
}

std::optional<UnshiftOnSpace> unshift_from_name(std::string_view name)
{
    if (name == "auto") return UnshiftOnSpace::Auto;
    if (name == "on" || name == "yes" || name == "true" || name == "1") return UnshiftOnSpace::On;
    if (name == "off" || name == "no" || name == "false" || name == "0") return UnshiftOnSpace::Off;
    return std::nullopt;
}

// The values are copied, so a later change of speed or tones reaches the deep decoder only through
// another set_up.
DeepSetup deep_setup(const Station& s, double rate)
{
    DeepSetup setup;
    setup.rate = rate;
    setup.baud = baud(s.params.speed);
    setup.mark_hz = s.params.mark;
    setup.space_hz = s.params.space;
    setup.afc = s.decoding.afc;
    setup.unshift = s.decoding.unshift;
    return setup;
}

void show_characters(Station& s, DeepDecoder& d)
{
    uint8_t ch;
    while (d.take_character(ch)) {
        Affiche_recu(s, ch);
        Transcript_append(s, ch);
    }
}

void reset_decoder(Station& s)
{
    if (s.decoding.kind == DecoderKind::Deep) s.deep.set_up(deep_setup(s, kRateConstant));
}

void choose_decoder(Station& s, const DecoderChoice& choice)
{
    s.decoding = choice;
    // Outside reception storing the choice is enough, since a start of reception calls
    // reset_decoder.
    if (s.En_reception != 1) return;
    // The classic's detector stood still while the other ran: both start from nothing.
    Init_detecteur(s);
    s.demodulator.state = 0;
    reset_decoder(s);
}

void decoder_step(Station& s)
{
    if (s.decoding.kind == DecoderKind::Deep) deep_step(s);
    else Pas_decodage(s);
}

void finish_decoding(Station& s)
{
    if (s.decoding.kind != DecoderKind::Deep) return;
    // Flushing can release several characters at once, so they are collected after it.
    s.deep.flush();
    show_characters(s, s.deep);
}

void invert_receive_shift(Station& s)
{
    // The station's flag flips for either decoder; the deep one keeps a shift of its own, which
    // must be turned as well.
    s.Lettres_chiffres = s.Lettres_chiffres == kLetters ? kFigures : kLetters;
    if (s.decoding.kind == DecoderKind::Deep) s.deep.invert_shift();
}

}  // namespace kavolin
