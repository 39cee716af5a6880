#pragma once
// The sound card's mixer as the mixer logic sees it: named elements, each with playback and
// capture volumes and switches, per channel, and the enumerations of some cards (the capture
// source). It has the shape of ALSA's simple mixer; a card model stands in for it in tests.
// Every call answers false where the element, the capability or the card is missing.
#include <string>
#include <vector>

namespace kavolin {

enum class MixerDirection { Playback, Capture };

struct MixerElementId {
    std::string name;
    unsigned index = 0;
    bool operator==(const MixerElementId&) const = default;
};

class MixerCard {
public:
    virtual ~MixerCard() = default;
    // Looks at the card afresh: false when there is no mixer at all.
    virtual bool present() = 0;
    virtual std::vector<MixerElementId> elements() = 0;

    virtual bool has_volume(const MixerElementId&, MixerDirection) = 0;
    virtual bool has_switch(const MixerElementId&, MixerDirection) = 0;
    // 1 for a mono element, else 2: only left and right are ever read or set.
    virtual int channels(const MixerElementId&, MixerDirection) = 0;
    virtual bool volume_range(const MixerElementId&, MixerDirection, long& min, long& max) = 0;
    virtual bool get_volume(const MixerElementId&, MixerDirection, int channel, long& value) = 0;
    virtual bool set_volume(const MixerElementId&, MixerDirection, int channel, long value) = 0;
    // On = sounding (playback) or recording (capture).
    virtual bool get_switch(const MixerElementId&, MixerDirection, int channel, bool& on) = 0;
    virtual bool set_switch(const MixerElementId&, MixerDirection, int channel, bool on) = 0;

    // Item texts; empty when the element is no enumeration.
    virtual std::vector<std::string> enum_items(const MixerElementId&) = 0;
    virtual bool get_enum(const MixerElementId&, unsigned& item) = 0;
    virtual bool set_enum(const MixerElementId&, unsigned item) = 0;
};

}  // namespace kavolin
