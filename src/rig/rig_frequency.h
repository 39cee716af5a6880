#pragma once
// Where the received tones are on the air: the rig's dial frequency moved by each audio tone
// in the sideband the rig reports, as the reception window shows it and the log records it.
#include <cstdint>
#include <optional>
#include <string>

#include "rig/rig_control.h"

namespace kavolin {

struct Station;

// +1 when an audio tone lies above the dial (USB and its data forms), -1 below (LSB), 0 when
// the mode puts no audio tone at a fixed place (FM, AM, the rig's own FSK ...).
int sideband_of(const std::string& mode);

// The radio frequency of an audio tone (Hz), when the mode says where it is.
std::optional<double> tone_on_air(const RigReading& r, uint16_t tone_hz);

// Hz as kHz with at most three decimals and no trailing zeros: "14085.5", "7040".
std::string khz_text(double hz);

// The label beside the tones, short enough for their place: the signal's frequency (its mark's)
// "RF 14086.775 kHz", or "VFO 14085.5 kHz" when the mode puts no tone at a fixed place, or the
// rig's silence in the language in force; empty before any answer.
std::string rig_frequency_label(const RigControl::Snapshot& snapshot, uint16_t mark_hz, uint8_t langue);
// Its tooltip, the whole reading: "Dial 14085.5 kHz USB: mark 14086.775 kHz, space 14086.945
// kHz", or the rig's error.
std::string rig_frequency_details(const RigControl::Snapshot& snapshot, uint16_t mark_hz, uint16_t space_hz,
                                  uint8_t langue);

// What the log's Freq field gets: the mark's frequency on the air, else the dial's, in kHz.
std::string log_frequency(const RigReading& r, uint16_t mark_hz);

// An empty Freq field of the log area takes the rig's frequency: the last reading the rig gave
// while watched, or, with `wait`, one asked now (bounded). Without a rig or an answer it stays
// empty; false then, with the reason in `why` when the rig was asked.
bool fill_frequency_from_rig(Station& s, bool wait, std::string* why = nullptr);

}  // namespace kavolin
