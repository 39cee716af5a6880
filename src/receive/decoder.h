#pragma once
// The decoder the receive driver steps: the classic chain (tone detector, demodulator, the
// alphabet) or our own deep decoder, chosen per run. Both show their characters and lamps
// through the driver, so the panes, the lamps and the transcript do not care which one runs.
#include <cstdint>
#include <optional>
#include <string_view>

#include "receive/shift_decoder.h"

namespace kavolin {

struct Station;
struct DeepSetup;
class DeepDecoder;

enum class DecoderKind : uint8_t { Classic, Deep };

struct DecoderChoice {
    // A bare station runs the classic chain; the program starts on its own settings' choice.
    DecoderKind kind = DecoderKind::Classic;
    bool afc = true;                // deep decoder: follow a mistuned or drifting signal
    // On: a space returns to letters, in both decoders. Auto: the deep decoder learns the
    // sender's habit; the classic keeps to the shift codes, as with Off.
    UnshiftOnSpace unshift = UnshiftOnSpace::Off;
};

const char* decoder_name(DecoderKind kind);
std::optional<DecoderKind> decoder_from_name(std::string_view name);
// "auto", "on" or "off"; also the older switch words (yes/no, true/false, 1/0).
std::optional<UnshiftOnSpace> unshift_from_name(std::string_view name);

// The chosen decoder's part of a start or restart of reception, after the detector's set-up.
void reset_decoder(Station& s);
// What the deep decoder is set up with for the station's speed, tones and choice, on audio at `rate`.
DeepSetup deep_setup(const Station& s, double rate);
// The characters the deep decoder has for showing, to the receive pane and the transcript.
void show_characters(Station& s, DeepDecoder& d);
// Takes a new choice; during reception the newly chosen decoder starts afresh on the next sample.
void choose_decoder(Station& s, const DecoderChoice& choice);
// One step of the chosen decoder on the samples waiting.
void decoder_step(Station& s);
// The end of the audio: what the decoder still holds is shown.
void finish_decoding(Station& s);
// The Letters/Figures button during reception: the decoder's shift is inverted.
void invert_receive_shift(Station& s);

}  // namespace kavolin
