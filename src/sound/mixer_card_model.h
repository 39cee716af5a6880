#pragma once
// A sound card mixer held in memory, filled from a layout of elements. It answers as ALSA's
// simple mixer does: a value outside an element's range is ignored without an error, and
// switching on one of a group of exclusive capture switches switches the others off.
#include <vector>

#include "sound/mixer_card.h"

namespace kavolin {

struct ModelVolume {
    bool present = false;
    int channels = 2;
    long min = 0, max = 0;
    long value[2] = {0, 0};
};

struct ModelSwitch {
    bool present = false;
    int channels = 2;
    bool on[2] = {true, true};
};

struct ModelElement {
    MixerElementId id;
    ModelVolume playback_volume, capture_volume;
    ModelSwitch playback_switch, capture_switch;
    int capture_group = -1;          // elements sharing a group have exclusive capture switches
    std::vector<std::string> items;  // an enumeration when not empty
    unsigned item = 0;
    bool refuses_changes = false;    // every set fails, as on a control the driver locks
};

class MixerCardModel final : public MixerCard {
public:
    // No mixer at all.
    MixerCardModel() = default;
    explicit MixerCardModel(std::vector<ModelElement> layout) : has_mixer_(true), layout_(std::move(layout)) {}

    // The element, or nullptr.
    ModelElement* element(const MixerElementId& id);
    ModelElement* element(const std::string& name) { return element(MixerElementId{name, 0}); }

    bool present() override { return has_mixer_; }
    std::vector<MixerElementId> elements() override;
    bool has_volume(const MixerElementId&, MixerDirection) override;
    bool has_switch(const MixerElementId&, MixerDirection) override;
    int channels(const MixerElementId&, MixerDirection) override;
    bool volume_range(const MixerElementId&, MixerDirection, long& min, long& max) override;
    bool get_volume(const MixerElementId&, MixerDirection, int channel, long& value) override;
    bool set_volume(const MixerElementId&, MixerDirection, int channel, long value) override;
    bool get_switch(const MixerElementId&, MixerDirection, int channel, bool& on) override;
    bool set_switch(const MixerElementId&, MixerDirection, int channel, bool on) override;
    std::vector<std::string> enum_items(const MixerElementId&) override;
    bool get_enum(const MixerElementId&, unsigned& item) override;
    bool set_enum(const MixerElementId&, unsigned item) override;

private:
    ModelVolume* volume(const MixerElementId&, MixerDirection);
    ModelSwitch* switch_of(const MixerElementId&, MixerDirection);

    bool has_mixer_ = false;
    std::vector<ModelElement> layout_;
};

}  // namespace kavolin
