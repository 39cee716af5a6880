#pragma once
// The card's mixer through ALSA's simple mixer. It opens on first use and keeps the handle;
// every look at the card first takes in the changes others made to it.
#include <optional>
#include <string>

#include "sound/mixer_card.h"

struct _snd_mixer;
struct _snd_mixer_elem;

namespace kavolin {

class AlsaMixerCard final : public MixerCard {
public:
    explicit AlsaMixerCard(std::string ctl_name) : name_(std::move(ctl_name)) {}
    ~AlsaMixerCard() override;
    AlsaMixerCard(const AlsaMixerCard&) = delete;
    AlsaMixerCard& operator=(const AlsaMixerCard&) = delete;

    bool present() override;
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
    bool open();
    void close();
    _snd_mixer_elem* find(const MixerElementId&);

    std::string name_;
    _snd_mixer* mixer_ = nullptr;
};

// The mixer that goes with a capture device: the card of a "hw:" or "plughw:" name, the one
// ALSA opens for "default" with any other device name, none for an audio file ("file:").
std::optional<std::string> mixer_name_for(const std::string& capture_name);

}  // namespace kavolin
