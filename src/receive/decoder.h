#pragma once
// The decoder the receive driver steps: the classic chain (tone detector, demodulator, the
// alphabet) or our own deep decoder, chosen per run. Both show their characters and lamps
// through the driver, so the panes, the lamps and the transcript do not care which one runs.
#include <cstdint>
#include <optional>
#include <string_view>

namespace kavolin {

struct Station;

enum class DecoderKind : uint8_t { Classic, Deep };

struct DecoderChoice {
    // A bare station runs the classic chain; the program starts on its own settings' choice.
    DecoderKind kind = DecoderKind::Classic;
    bool afc = true;                // deep decoder: follow a mistuned or drifting signal
    bool unshift_on_space = false;  // both: a space returns to letters
};

const char* decoder_name(DecoderKind kind);
std::optional<DecoderKind> decoder_from_name(std::string_view name);

// The chosen decoder's part of a start or restart of reception, after the detector's set-up.
void reset_decoder(Station& s);
// Takes a new choice; during reception the newly chosen decoder starts afresh on the next sample.
void choose_decoder(Station& s, const DecoderChoice& choice);
// One step of the chosen decoder on the samples waiting.
void decoder_step(Station& s);

}  // namespace kavolin
