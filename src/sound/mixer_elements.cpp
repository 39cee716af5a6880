/*
 * Turns element names into roles through one table, and finds a card's element for a role by
 * running its names through the same table.
 */
#include "sound/mixer_elements.h"

#include <algorithm>
#include <cctype>

namespace kavolin {

namespace {

struct NamedRole {
    const char* name;
    MixerRole role;
};

// The names ALSA drivers give the elements, by the part they play.
constexpr NamedRole kElementRoles[] = {
    {"Master", MixerRole::Speakers},
    {"Tone Control - Bass", MixerRole::Bass},
    {"Bass", MixerRole::Bass},
    {"Tone Control - Treble", MixerRole::Treble},
    {"Treble", MixerRole::Treble},
    {"PCM", MixerRole::WavePlayback},
    {"Line", MixerRole::LineInput},
    {"Line In", MixerRole::LineInput},
    {"Mic", MixerRole::Microphone},
    {"Front Mic", MixerRole::Microphone},
    {"Rear Mic", MixerRole::Microphone},
    {"Internal Mic", MixerRole::Microphone},
    {"Aux", MixerRole::Auxiliary},
    {"Capture", MixerRole::CaptureLevel},
    {"Capture Source", MixerRole::CaptureSource},
    {"Input Source", MixerRole::CaptureSource},
};

// Both lengths count, so "Line" does not match "Line In". The casts are needed because tolower is
// undefined for negative char values.
bool same_text(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

// Whole names are compared: "line in" is a line input, "Line Boost" falls to Auxiliary.
MixerRole role_of(std::string_view name)
{
    for (const NamedRole& r : kElementRoles)
        if (same_text(name, r.name)) return r.role;
    return MixerRole::Auxiliary;
}

// The card's order decides, not the table's: "Rear Mic" listed before "Mic" is returned.
std::optional<MixerElementId> first_element(MixerCard& card, MixerRole role)
{
    for (const MixerElementId& id : card.elements())
        if (role_of(id.name) == role) return id;
    return std::nullopt;
}

}  // namespace kavolin
