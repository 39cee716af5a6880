#include "receive/decoder.h"

#include "receive/demodulator.h"
#include "receive/receive_driver.h"
#include "receive/tone_detector.h"
#include "shell/station.h"

namespace kavolin {

namespace {

double baud(uint16_t speed) { return speed == 45 ? 10000.0 / 220 : speed; }

// Every sample waiting, through our own decoder; its lamp and codes go where the classic's go.
void deep_step(Station& s)
{
    uint8_t sample;
    while (Lit_echantillon(s, sample)) {
        // Centred on 128, so that the silence a card delivers is exactly zero and lights nothing.
        if (!s.deep.push(static_cast<float>(sample) - 128.0f)) continue;
        Note_led(s, s.deep.lamp());
        uint8_t code;
        while (s.deep.take_code(code)) decode_character(s, code);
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

void reset_decoder(Station& s)
{
    if (s.decoding.kind != DecoderKind::Deep) return;
    DeepSetup setup;
    setup.rate = kRateConstant;
    setup.baud = baud(s.params.speed);
    setup.mark_hz = s.params.mark;
    setup.space_hz = s.params.space;
    setup.afc = s.decoding.afc;
    s.deep.set_up(setup);
}

void choose_decoder(Station& s, const DecoderChoice& choice)
{
    s.decoding = choice;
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

}  // namespace kavolin
