/*
 * Answers the mixer calls from a list of elements in memory. Each query or change looks its
 * element up by id in layout_, and volume and switch_of narrow that to one direction's control. A
 * null from these lookups is turned into false, 0 or an empty list. Changes are written straight
 * into the element, so later reads see them.
 */
#include "sound/mixer_card_model.h"

namespace kavolin {

// The pointer goes into layout_ itself, so writing through it changes the card. When two elements
// share an id, the first one answers.
ModelElement* MixerCardModel::element(const MixerElementId& id)
{
    if (!has_mixer_) return nullptr;
    for (ModelElement& e : layout_)
        if (e.id == id) return &e;
    return nullptr;
}

std::vector<MixerElementId> MixerCardModel::elements()
{
    std::vector<MixerElementId> out;
    if (has_mixer_)
        for (const ModelElement& e : layout_) out.push_back(e.id);
    return out;
}

// A control not marked present gives the same null as a missing element, so callers need one test
// for both.
ModelVolume* MixerCardModel::volume(const MixerElementId& id, MixerDirection d)
{
    ModelElement* e = element(id);
    if (!e) return nullptr;
    ModelVolume* v = d == MixerDirection::Playback ? &e->playback_volume : &e->capture_volume;
    return v->present ? v : nullptr;
}

ModelSwitch* MixerCardModel::switch_of(const MixerElementId& id, MixerDirection d)
{
    ModelElement* e = element(id);
    if (!e) return nullptr;
    ModelSwitch* s = d == MixerDirection::Playback ? &e->playback_switch : &e->capture_switch;
    return s->present ? s : nullptr;
}

bool MixerCardModel::has_volume(const MixerElementId& id, MixerDirection d) { return volume(id, d) != nullptr; }
bool MixerCardModel::has_switch(const MixerElementId& id, MixerDirection d) { return switch_of(id, d) != nullptr; }

// The volume's count wins over the switch's: a mono volume beside a stereo switch gives 1.
int MixerCardModel::channels(const MixerElementId& id, MixerDirection d)
{
    if (const ModelVolume* v = volume(id, d)) return v->channels;
    if (const ModelSwitch* s = switch_of(id, d)) return s->channels;
    return 0;
}

bool MixerCardModel::volume_range(const MixerElementId& id, MixerDirection d, long& min, long& max)
{
    const ModelVolume* v = volume(id, d);
    if (!v) return false;
    min = v->min;
    max = v->max;
    return true;
}

bool MixerCardModel::get_volume(const MixerElementId& id, MixerDirection d, int channel, long& value)
{
    const ModelVolume* v = volume(id, d);
    // On failure value is left untouched.
    if (!v || channel < 0 || channel >= v->channels) return false;
    value = v->value[channel];
    return true;
}

bool MixerCardModel::set_volume(const MixerElementId& id, MixerDirection d, int channel, long value)
{
    ModelVolume* v = volume(id, d);
    // element cannot be null here, because volume has just found the same id.
    if (!v || element(id)->refuses_changes) return false;
    // The simple mixer ignores a channel the element lacks and a value out of its range.
    if (channel >= 0 && channel < v->channels && value >= v->min && value <= v->max) v->value[channel] = value;
    // True even when the value was ignored: 40 on a range of 0 to 31 succeeds and changes nothing.
    return true;
}

bool MixerCardModel::get_switch(const MixerElementId& id, MixerDirection d, int channel, bool& on)
{
    const ModelSwitch* s = switch_of(id, d);
    if (!s || channel < 0 || channel >= s->channels) return false;
    on = s->on[channel];
    return true;
}

bool MixerCardModel::set_switch(const MixerElementId& id, MixerDirection d, int channel, bool on)
{
    ModelSwitch* s = switch_of(id, d);
    ModelElement* e = element(id);
    // A switch that was found implies its element, so e needs no test of its own.
    if (!s || e->refuses_changes) return false;
    if (channel < 0 || channel >= s->channels) return true;
    s->on[channel] = on;
    // Exclusion works per channel: left on clears only the left of the others. Group -1 means no
    // group; without that test all ungrouped elements would exclude each other.
    if (d == MixerDirection::Capture && on && e->capture_group >= 0)
        for (ModelElement& other : layout_)
            if (&other != e && other.capture_group == e->capture_group) other.capture_switch.on[channel] = false;
    return true;
}

std::vector<std::string> MixerCardModel::enum_items(const MixerElementId& id)
{
    const ModelElement* e = element(id);
    return e ? e->items : std::vector<std::string>{};
}

bool MixerCardModel::get_enum(const MixerElementId& id, unsigned& item)
{
    const ModelElement* e = element(id);
    if (!e || e->items.empty()) return false;
    item = e->item;
    return true;
}

bool MixerCardModel::set_enum(const MixerElementId& id, unsigned item)
{
    ModelElement* e = element(id);
    // Unlike a volume out of range, an item past the end is an error, so item always stays a valid
    // index after a change.
    if (!e || e->items.empty() || e->refuses_changes || item >= e->items.size()) return false;
    e->item = item;
    return true;
}

}  // namespace kavolin
