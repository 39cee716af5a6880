/*
 * Turns a rig reading into frequencies on the air, and those into the texts for the reception
 * window and the log. sideband_of decides from the mode's name whether tone_on_air has an answer;
 * when it has none, the label and the log fall back to the dial. khz_text words the results, so
 * window and log write a frequency alike.
 */
#include "rig/rig_frequency.h"

#include <cmath>
#include <cstdio>

#include "station/language.h"
#include "station/station.h"

namespace kavolin {

int sideband_of(const std::string& mode)
{
    if (mode == "USB" || mode == "PKTUSB" || mode == "ECSSUSB" || mode == "SAH") return 1;
    if (mode == "LSB" || mode == "PKTLSB" || mode == "ECSSLSB" || mode == "SAL") return -1;
    return 0;
}

std::optional<double> tone_on_air(const RigReading& r, uint16_t tone_hz)
{
    // Dial 14085500 Hz and tone 1275 Hz give 14086775 Hz in USB and 14084225 Hz in LSB.
    const int side = sideband_of(r.mode);
    if (side == 0) return std::nullopt;
    return r.dial_hz + side * static_cast<double>(tone_hz);
}

std::string khz_text(double hz)
{
    char text[32];
    // Rounding to whole hertz first leaves exactly three decimals to print.
    std::snprintf(text, sizeof text, "%.3f", std::round(hz) / 1000.0);
    // The point stops the stripping, so zeros before it stay: "7040.000" becomes "7040." and then
    // "7040".
    std::string out = text;
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    return out;
}

std::string rig_frequency_label(const RigControl::Snapshot& snapshot, uint16_t mark_hz, uint8_t langue)
{
    // Tested before valid, which is also false before the first reading: a rig not yet asked must
    // not be called silent.
    if (snapshot.readings == 0) return {};
    if (!snapshot.valid) return choose(langue, "Rig: no answer", "Poste : pas de réponse");
    const RigReading& r = snapshot.reading;
    if (const auto mark = tone_on_air(r, mark_hz)) return "RF " + khz_text(*mark) + " kHz";
    return "VFO " + khz_text(r.dial_hz) + " kHz";
}

std::string rig_frequency_details(const RigControl::Snapshot& snapshot, uint16_t mark_hz, uint16_t space_hz,
                                  uint8_t langue)
{
    if (snapshot.readings == 0) return {};
    if (!snapshot.valid) return snapshot.error;
    const RigReading& r = snapshot.reading;
    std::string text = std::string(choose(langue, "Dial ", "Cadran ")) + khz_text(r.dial_hz) + " kHz " + r.mode;
    const auto mark = tone_on_air(r, mark_hz), space = tone_on_air(r, space_hz);
    if (mark && space)
        text += std::string(choose(langue, ": mark ", " : mark ")) + khz_text(*mark) + " kHz, space " +
                khz_text(*space) + " kHz";
    return text;
}

std::string log_frequency(const RigReading& r, uint16_t mark_hz)
{
    return khz_text(tone_on_air(r, mark_hz).value_or(r.dial_hz));
}

bool fill_frequency_from_rig(Station& s, bool wait, std::string* why)
{
    // A frequency already in the field is never overwritten.
    if (!s.log_fields.Freq_Edit.empty() || !s.rig) return false;
    RigReading reading;
    if (wait) {
        std::string error;
        if (!s.rig->read(reading, error)) {
            if (why) *why = error;
            return false;
        }
    } else {
        const RigControl::Snapshot last = s.rig->latest();
        if (!last.valid) return false;
        reading = last.reading;
    }
    s.log_fields.Freq_Edit = log_frequency(reading, s.params.mark);
    return true;
}

}  // namespace kavolin
