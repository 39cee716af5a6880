#pragma once
// What each element of a card's mixer stands for. Element names differ between cards; the one
// table in mixer_elements.cpp says which names play which part.
#include <optional>
#include <string_view>

#include "sound/mixer_card.h"

namespace kavolin {

enum class MixerRole {
    Speakers,       // the speaker out: master volume and switch
    Bass,
    Treble,
    WavePlayback,   // the program's own playback
    LineInput,
    Microphone,
    Auxiliary,      // any other source; also every name the table does not know
    CaptureLevel,   // the recording level of whatever source is selected
    CaptureSource,  // the enumeration that selects the recording source
};

// The role of an element name or of an item of the capture source enumeration, by the table;
// case does not matter.
MixerRole role_of(std::string_view name);
// The first element of the card that plays `role`.
std::optional<MixerElementId> first_element(MixerCard& card, MixerRole role);

}  // namespace kavolin
