#pragma once
// The program's hand on the sound card's mixer: the input the receiver is on is recorded at the
// chosen level, its monitoring through the speakers is muted, the speaker out follows its menu.
// Every control is read the first time it is touched and put back at exit; the probe reports
// the first missing feature in the status line.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings/configuration.h"
#include "sound/mixer_card.h"

namespace kavolin {

// What the last look at the card found. The record source and record level flags stay set
// for the rest of the run once set.
struct MixerFeatures {
    bool mixer = false;
    bool recording = false;               // capture elements
    bool speakers = false;                // the speaker out
    bool wave = false;                    // the program's playback
    bool record_source_selected = false;
    bool monitor_input = false;
    bool record_level_adjustable = false;
};

// A control as it was the first time the program touched it. Each control is kept once, by
// element, whatever part it played then: an input that becomes the monitored one later, or a
// source selected later, is put back too.
struct SavedControl {
    MixerElementId id;
    MixerDirection direction = MixerDirection::Playback;
    bool is_switch = false;
    int channels = 0;
    long values[2] = {0, 0};  // a switch's: 1 on, 0 off
};

struct SavedEnumeration {
    MixerElementId id;
    unsigned item = 0;
};

struct SavedMixer {
    std::vector<SavedControl> controls;  // in the order first touched
    std::vector<SavedEnumeration> enumerations;
    bool holds(const MixerElementId& id, MixerDirection d, bool is_switch) const;
    bool holds(const MixerElementId& id) const;  // an enumeration
};

class CardMixer final : public MixerControl {
public:
    explicit CardMixer(MixerCard& card) : card_(card) {}
    explicit CardMixer(std::unique_ptr<MixerCard> card) : owned_(std::move(card)), card_(*owned_) {}

    void probe(Station& s) override;
    void apply(Station& s, const MixerSettings& settings) override;
    void restore(Station& s) override;
    void set_record_level(Station& s, uint8_t left, uint8_t right) override;
    bool record_level_adjustable() const override { return features_.record_level_adjustable; }

    const MixerFeatures& features() const { return features_; }
    const SavedMixer& saved() const { return saved_; }
    // The recording source chosen last: its element, or the enumeration item's text.
    const std::optional<MixerElementId>& selected_source() const { return selected_source_; }

private:
    void speakers(const MixerSettings& m);
    void wave(const MixerSettings& m);
    void monitored_input(const MixerSettings& m);
    void other_input(const MixerSettings& m);
    void record_sources(const MixerSettings& m);
    void record_level(const MixerSettings& m);
    std::optional<MixerElementId> record_volume_element();

    std::unique_ptr<MixerCard> owned_;
    MixerCard& card_;
    MixerFeatures features_;
    SavedMixer saved_;
    std::optional<MixerElementId> selected_source_;
};

// The mixer of the card the program captures from ("hw:1,0", "default", "file:..."), for the
// program to install as its configuration's mixer.
std::unique_ptr<CardMixer> make_card_mixer(const std::string& capture_name);

// A fader's raw value for `percent` of its range; above 65535 the range is divided first, as
// the product could overflow.
long fader_value(long min, long max, uint8_t percent);
// The first missing feature as the probe words it, or nullptr when nothing is missing.
const char* missing_feature_text(const MixerFeatures& f, uint8_t langue);

}  // namespace kavolin
