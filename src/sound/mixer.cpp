/*
 * Sets the card's playback, monitoring and recording controls from one set of mixer settings, and
 * remembers what they held before. Changes made by apply() go through a save step first, so that
 * restore() can write the first values back. apply() works from the speakers to the recording
 * side, where the chosen source decides which fader sets the recording level. What was found on
 * the way is kept in feature flags, from which probe() picks one message. Nothing is touched while
 * the software mixer is turned off in the configuration.
 */
#include "sound/mixer.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "console/delay.h"
#include "sound/mixer_elements.h"
#include "station/language.h"
#include "station/station.h"

namespace kavolin {

namespace {

constexpr MixerDirection kPlayback = MixerDirection::Playback;
constexpr MixerDirection kCapture = MixerDirection::Capture;

// The clamp also protects SavedControl, whose value array has two places: a card answering 8 is
// handled as 2, a negative answer as 0.
int channel_count(MixerCard& card, const MixerElementId& id, MixerDirection d)
{
    return std::clamp(card.channels(id, d), 0, 2);
}

// Reads the control the first time it is touched; false when it could not be read.
bool save(MixerCard& card, SavedMixer& saved, const MixerElementId& id, MixerDirection d, bool is_switch)
{
    // A second read would return the program's own setting, so the first value is kept.
    if (saved.holds(id, d, is_switch)) return true;
    SavedControl read{id, d, is_switch, channel_count(card, id, d), {0, 0}};
    for (int ch = 0; ch < read.channels; ++ch) {
        bool on = false;
        // Leaving here, before the push_back, keeps a half-read control out of the list: if left
        // reads and right fails, neither is saved.
        if (is_switch ? !card.get_switch(id, d, ch, on) : !card.get_volume(id, d, ch, read.values[ch])) return false;
        if (is_switch) read.values[ch] = on ? 1 : 0;
    }
    saved.controls.push_back(read);
    return true;
}

// A mono element takes the left value.
void set_fader(MixerCard& card, const MixerElementId& id, MixerDirection d, uint8_t left, uint8_t right)
{
    long min = 0, max = 0;
    if (!card.volume_range(id, d, min, max)) return;
    const int channels = channel_count(card, id, d);
    if (channels >= 1) card.set_volume(id, d, 0, fader_value(min, max, left));
    if (channels >= 2) card.set_volume(id, d, 1, fader_value(min, max, right));
}

void set_switches(MixerCard& card, const MixerElementId& id, MixerDirection d, bool on)
{
    const int channels = channel_count(card, id, d);
    for (int ch = 0; ch < channels; ++ch) card.set_switch(id, d, ch, on);
}

// A control whose value could not be read is left as it is: it could not be put back.
void save_and_set_volume(MixerCard& card, SavedMixer& saved, const MixerElementId& id, MixerDirection d,
                         uint8_t left, uint8_t right)
{
    if (card.has_volume(id, d) && save(card, saved, id, d, false)) set_fader(card, id, d, left, right);
}

void save_and_set_switch(MixerCard& card, SavedMixer& saved, const MixerElementId& id, MixerDirection d, bool on)
{
    // The order of the tests matters: the switch is changed only after save() has its earlier
    // value.
    if (card.has_switch(id, d) && save(card, saved, id, d, true)) set_switches(card, id, d, on);
}

// Volumes are kept as raw values, so they go back exactly, without a detour through percent.
void put_back(MixerCard& card, const SavedControl& c)
{
    for (int ch = 0; ch < c.channels; ++ch) {
        if (c.is_switch) card.set_switch(c.id, c.direction, ch, c.values[ch] != 0);
        else card.set_volume(c.id, c.direction, ch, c.values[ch]);
    }
}

bool begins_with(const std::string& name, char first, char second)
{
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    return !name.empty() && lower(name[0]) == first && (second == 0 || (name.size() > 1 && lower(name[1]) == second));
}

bool is_source(MixerCard& card, const MixerElementId& id)
{
    return card.has_switch(id, kPlayback) || card.has_volume(id, kPlayback);
}

bool has_capture(MixerCard& card, const MixerElementId& id)
{
    return card.has_switch(id, kCapture) || card.has_volume(id, kCapture) ||
           (role_of(id.name) == MixerRole::CaptureSource && !card.enum_items(id).empty());
}

// One choice of the recording source: an item of the enumeration, or a source's capture switch.
struct SourceItem {
    std::string name;
    MixerRole role;
    std::optional<MixerElementId> element;  // the switch's element; none for an enumeration item
};

}  // namespace

// Direction and kind belong to the key, so one element can be saved up to four times: volume and
// switch, for playback and for capture.
bool SavedMixer::holds(const MixerElementId& id, MixerDirection d, bool is_switch) const
{
    return std::any_of(controls.begin(), controls.end(), [&](const SavedControl& c) {
        return c.id == id && c.direction == d && c.is_switch == is_switch;
    });
}

bool SavedMixer::holds(const MixerElementId& id) const
{
    return std::any_of(enumerations.begin(), enumerations.end(), [&](const SavedEnumeration& e) { return e.id == id; });
}

// Integer arithmetic rounds down: for a range of -10 to 21 at 50 percent, the part is 50 * 31 /
// 100 = 15 and the result 5. For 0 to 100000 at 20 percent, the range is divided first: 1000 * 20
// = 20000. An empty or reversed range gives min.
long fader_value(long min, long max, uint8_t percent)
{
    const unsigned long range = max > min ? static_cast<unsigned long>(max - min) : 0;
    const unsigned long part = max > 65535 ? (range / 100) * percent : percent * range / 100;
    // ALSA ignores a value below the element's minimum, so the part is counted from there.
    return min + static_cast<long>(part);
}

// The tests run from the most basic feature to the most particular, because a missing mixer or
// record control leaves the later flags unset or at an earlier look's values. Just the first gap
// is reported.
const char* missing_feature_text(const MixerFeatures& f, uint8_t langue)
{
    if (!f.mixer) return choose(langue, "No mixer found!", "Pas de mixer trouvé!");
    if (!f.recording)
        return choose(langue, "Mixer problem. No record control found!",
                      "Problème mixer. Pas de contrôle de l'enregistrement trouvé!");
    if (!f.speakers)
        return choose(langue, "Mixer problem. No gain control found!",
                      "Problème mixer. Pas de contrôle du volume trouvé!");
    if (!f.wave)
        return choose(langue, "Mixer problem. No sound input (wave) found!",
                      "Problème mixer. Pas d'entrée son (wave) trouvée!");
    if (!f.record_source_selected)
        return choose(langue, "Mixer problem. No sound input in record mode found!",
                      "Problème mixer. Pas d'entrée ligne en enregistrement trouvée!");
    if (!f.monitor_input)
        return choose(langue, "Mixer problem. No sound input in forward mode found!",
                      "Problème mixer. Pas d'entrée ligne en restitution trouvée!");
    if (!f.record_level_adjustable)
        return choose(langue, "Mixer problem. No capacity to adjust record level!",
                      "Problème mixer. Pas de possibilité de régler le niveau d'enregistrement!");
    return nullptr;
}

void CardMixer::probe(Station& s)
{
    ConfigurationState& c = s.config;
    if (!c.software_mixer) return;
    // Starting levels; the callers put the configured ones back right after.
    c.wave_output_percent = 100;
    c.speaker_master_percent = 20;
    c.recording_left = c.recording_right = 100;
    c.speaker_gain = 0;
    // The levels set above take effect through the ordinary path, which also saves the controls
    // and fills the flags read next.
    apply(s, current_mixer_settings(c));
    if (const char* text = missing_feature_text(features_, s.Langue)) {
        Son_haut_parleur(s, 1000, 300);
        c.status_line = text;
    }
}

void CardMixer::apply(Station& s, const MixerSettings& m)
{
    if (!s.config.software_mixer) return;
    // The card is looked at again on each call. If it has gone, the other flags keep their last
    // values and no control is touched.
    features_.mixer = card_.present();
    if (!features_.mixer) return;
    speakers(m);
    wave(m);
    monitored_input(m);
    other_input(m);
    const std::vector<MixerElementId> all = card_.elements();
    features_.recording =
        std::any_of(all.begin(), all.end(), [&](const MixerElementId& id) { return has_capture(card_, id); });
    // This must come before record_level(), which looks up its fader from the source selected
    // here.
    if (features_.recording) record_sources(m);
    record_level(m);
}

void CardMixer::speakers(const MixerSettings& m)
{
    // Bass and treble are reached only when a speaker element exists; without one, this method
    // changes nothing.
    const auto master = first_element(card_, MixerRole::Speakers);
    features_.speakers = master.has_value();
    if (!master) return;
    save_and_set_switch(card_, saved_, *master, kPlayback, true);
    save_and_set_volume(card_, saved_, *master, kPlayback, m.speaker_master_left,
                        m.speaker_master_right);
    if (const auto bass = first_element(card_, MixerRole::Bass))
        save_and_set_volume(card_, saved_, *bass, kPlayback, 100, 100);
    if (const auto treble = first_element(card_, MixerRole::Treble))
        save_and_set_volume(card_, saved_, *treble, kPlayback, 100, 100);
}

void CardMixer::wave(const MixerSettings& m)
{
    const auto pcm = first_element(card_, MixerRole::WavePlayback);
    features_.wave = pcm.has_value();
    if (!pcm) return;
    save_and_set_switch(card_, saved_, *pcm, kPlayback, true);
    save_and_set_volume(card_, saved_, *pcm, kPlayback, m.wave_output, m.wave_output);
}

// The input being recorded is muted on the playback side, yet its playback volume still follows
// the recording level. Unlike the record source flag, the monitor flag is cleared on each call and
// so describes the present choice. A matching named element ends the search, whereas the fallback
// by name treats each source that fits.
void CardMixer::monitored_input(const MixerSettings& m)
{
    auto monitor = [&](const MixerElementId& id) {
        features_.monitor_input = true;
        save_and_set_switch(card_, saved_, id, kPlayback, false);
        save_and_set_volume(card_, saved_, id, kPlayback, m.recording_left, m.recording_right);
    };
    features_.monitor_input = false;
    if (const auto input = first_element(card_, m.microphone ? MixerRole::Microphone : MixerRole::LineInput)) {
        monitor(*input);
        return;
    }
    // Without an element of that name, any other source named "Li..." ("Mi..." for the microphone).
    for (const MixerElementId& id : card_.elements())
        if (role_of(id.name) == MixerRole::Auxiliary && is_source(card_, id) &&
            begins_with(id.name, m.microphone ? 'm' : 'l', 'i'))
            monitor(id);
}

// The input not in use is muted as well, but its volume stays as it was.
void CardMixer::other_input(const MixerSettings& m)
{
    if (const auto other = first_element(card_, m.microphone ? MixerRole::LineInput : MixerRole::Microphone))
        save_and_set_switch(card_, saved_, *other, kPlayback, false);
}

void CardMixer::record_sources(const MixerSettings& m)
{
    // The enumeration where the card has one, else the capture switches of its sources.
    std::vector<SourceItem> items;
    std::optional<MixerElementId> enumeration = first_element(card_, MixerRole::CaptureSource);
    const std::vector<std::string> texts = enumeration ? card_.enum_items(*enumeration) : std::vector<std::string>{};
    if (!texts.empty()) {
        for (const std::string& t : texts) items.push_back({t, role_of(t), std::nullopt});
    } else {
        // From here on, an empty `enumeration` means that the items are capture switches. An
        // element with the right role but no item texts must not be taken for a usable
        // enumeration.
        enumeration.reset();
        for (const MixerElementId& id : card_.elements())
            if (role_of(id.name) != MixerRole::CaptureLevel && card_.has_switch(id, kCapture))
                items.push_back({id.name, role_of(id.name), id});
    }

    // Each choice is read before its first change; one that cannot be read is not changed.
    if (enumeration) {
        unsigned item = 0;
        // After the first call the item is already saved, and reading it again would return the
        // program's own choice.
        if (!saved_.holds(*enumeration)) {
            if (!card_.get_enum(*enumeration, item)) return;
            saved_.enumerations.push_back({*enumeration, item});
        }
    }
    std::vector<bool> changeable(items.size(), true);
    // All switches are read before the loop further down changes one. With exclusive capture
    // switches, turning one on turns others off, and a later read would save that altered state as
    // the original.
    for (std::size_t k = 0; k < items.size(); ++k)
        if (items[k].element) changeable[k] = save(card_, saved_, *items[k].element, kCapture, true);

    const bool any_line =
        std::any_of(items.begin(), items.end(), [](const SourceItem& i) { return i.role == MixerRole::LineInput; });
    // For the line input, items with the line role win whenever there is one. Otherwise an
    // auxiliary item starting with "L" will do, or an item of whatever role starting with "Li".
    auto wanted = [&](const SourceItem& i) {
        if (m.microphone) return i.role == MixerRole::Microphone;
        if (any_line) return i.role == MixerRole::LineInput;
        return (i.role == MixerRole::Auxiliary && begins_with(i.name, 'l', 0)) || begins_with(i.name, 'l', 'i');
    };
    // An enumeration item has no element of its own, so its text is stored as an element name with
    // index 0. record_volume_element() can then find a volume if the card has an element of that
    // same name.
    auto select = [&](const SourceItem& i) {
        features_.record_source_selected = true;
        selected_source_ = i.element ? *i.element : MixerElementId{i.name, 0};
    };

    if (enumeration) {
        // An enumeration always holds one item: with none wanted it stays as it is.
        for (unsigned k = 0; k < items.size(); ++k)
            if (wanted(items[k])) {
                // The source counts as selected only if the card accepted the item; the search
                // ends at the first wanted one either way.
                if (card_.set_enum(*enumeration, k)) select(items[k]);
                break;
            }
        return;
    }
    // Unwanted sources are switched off here, not merely left alone. If several are wanted, all of
    // them are switched on and the last one becomes the selected source.
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (!changeable[k]) continue;
        const bool on = wanted(items[k]);
        set_switches(card_, *items[k].element, kCapture, on);
        if (on) select(items[k]);
    }
}

// Prefers the selected source's own capture volume. If "Line" is selected and has none, the
// element with the capture level role is used, provided it has a capture volume; otherwise the
// result is empty.
std::optional<MixerElementId> CardMixer::record_volume_element()
{
    if (!selected_source_) return std::nullopt;
    // A source without a recording volume of its own is recorded at the card's capture level.
    if (card_.has_volume(*selected_source_, kCapture)) return selected_source_;
    const auto level = first_element(card_, MixerRole::CaptureLevel);
    if (level && card_.has_volume(*level, kCapture)) return level;
    return std::nullopt;
}

void CardMixer::record_level(const MixerSettings& m)
{
    // With no source ever selected, the capture faders stay untouched.
    if (!features_.record_source_selected) return;
    const auto id = record_volume_element();
    if (!id) return;
    features_.record_level_adjustable = true;
    save_and_set_volume(card_, saved_, *id, kCapture, m.recording_left, m.recording_right);
}

// Moves the fader directly, without saving it, so apply() must have handled this element before;
// until then the call does nothing.
void CardMixer::set_record_level(Station& s, uint8_t left, uint8_t right)
{
    if (!s.config.software_mixer || !card_.present()) return;
    // Only a level the dispatcher has read can be put back at exit.
    const auto id = record_volume_element();
    if (id && saved_.holds(*id, kCapture, false)) set_fader(card_, *id, kCapture, left, right);
}

// Enumerations go back first, then the controls in the order they were first touched. The saved
// values are not cleared, so a second call writes the same ones again. The software mixer setting
// must still be on at this point, or nothing is put back.
void CardMixer::restore(Station& s)
{
    if (!s.config.software_mixer || !card_.present()) return;
    for (const SavedEnumeration& e : saved_.enumerations) card_.set_enum(e.id, e.item);
    for (const SavedControl& c : saved_.controls) put_back(card_, c);
}

}  // namespace kavolin
