/*
 * Reads and sets a card's controls over one ALSA mixer handle, which present() opens, refreshes
 * and, after an error, replaces. The other calls never open it: without a handle find() gives
 * null, and they answer false, 0 or an empty list. So present() has to come first. Elements are
 * looked up by name and index at each call, and no element pointer is kept that a reopened mixer
 * would leave dangling.
 */
#include "sound/alsa_mixer_card.h"

#include <alsa/asoundlib.h>

#include "sound/alsa_wave_device.h"

namespace kavolin {

namespace {

snd_mixer_selem_channel_id_t channel_id(int channel)
{
    // Any channel other than 0 is the right one.
    return channel == 0 ? SND_MIXER_SCHN_FRONT_LEFT : SND_MIXER_SCHN_FRONT_RIGHT;
}

bool playback(MixerDirection d) { return d == MixerDirection::Playback; }

}  // namespace

AlsaMixerCard::~AlsaMixerCard() { close(); }

bool AlsaMixerCard::open()
{
    quiet_alsa_library();
    snd_mixer_t* m = nullptr;
    if (snd_mixer_open(&m, 0) < 0) return false;
    // The order matters: the simple elements' class is registered on an attached card, and loading
    // then fills in the elements.
    if (snd_mixer_attach(m, name_.c_str()) < 0 || snd_mixer_selem_register(m, nullptr, nullptr) < 0 ||
        snd_mixer_load(m) < 0) {
        snd_mixer_close(m);
        return false;
    }
    // Kept only after every step succeeded, so a non-null mixer_ is always a loaded one.
    mixer_ = m;
    return true;
}

void AlsaMixerCard::close()
{
    if (mixer_) snd_mixer_close(mixer_);
    // Cleared so that the destructor does not close the handle a second time, and present() opens
    // a new one.
    mixer_ = nullptr;
}

bool AlsaMixerCard::present()
{
    // A card that went away is looked for again, as at the first call.
    if (mixer_ && snd_mixer_handle_events(mixer_) < 0) close();
    // While there is no handle each call tries again, so a card plugged in later is found.
    return mixer_ || open();
}

std::vector<MixerElementId> AlsaMixerCard::elements()
{
    std::vector<MixerElementId> out;
    if (!mixer_) return out;
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer_); e; e = snd_mixer_elem_next(e))
        if (snd_mixer_selem_is_active(e)) out.push_back({snd_mixer_selem_get_name(e), snd_mixer_selem_get_index(e)});
    return out;
}

snd_mixer_elem_t* AlsaMixerCard::find(const MixerElementId& id)
{
    if (!mixer_) return nullptr;
    snd_mixer_selem_id_t* sid = nullptr;
    // The id lives on this function's stack and serves only the search; the element returned
    // belongs to the mixer.
    snd_mixer_selem_id_alloca(&sid);
    snd_mixer_selem_id_set_name(sid, id.name.c_str());
    snd_mixer_selem_id_set_index(sid, id.index);
    return snd_mixer_find_selem(mixer_, sid);
}

bool AlsaMixerCard::has_volume(const MixerElementId& id, MixerDirection d)
{
    snd_mixer_elem_t* e = find(id);
    return e && (playback(d) ? snd_mixer_selem_has_playback_volume(e) : snd_mixer_selem_has_capture_volume(e));
}

bool AlsaMixerCard::has_switch(const MixerElementId& id, MixerDirection d)
{
    snd_mixer_elem_t* e = find(id);
    return e && (playback(d) ? snd_mixer_selem_has_playback_switch(e) : snd_mixer_selem_has_capture_switch(e));
}

int AlsaMixerCard::channels(const MixerElementId& id, MixerDirection d)
{
    snd_mixer_elem_t* e = find(id);
    if (!e) return 0;
    // Everything not mono counts as 2, the two channels channel_id() can name.
    return (playback(d) ? snd_mixer_selem_is_playback_mono(e) : snd_mixer_selem_is_capture_mono(e)) ? 1 : 2;
}

bool AlsaMixerCard::volume_range(const MixerElementId& id, MixerDirection d, long& min, long& max)
{
    snd_mixer_elem_t* e = find(id);
    if (!e || !has_volume(id, d)) return false;
    // The range is in the card's own steps, not decibels; get_volume and set_volume use the same
    // scale.
    return (playback(d) ? snd_mixer_selem_get_playback_volume_range(e, &min, &max)
                        : snd_mixer_selem_get_capture_volume_range(e, &min, &max)) == 0;
}

bool AlsaMixerCard::get_volume(const MixerElementId& id, MixerDirection d, int channel, long& value)
{
    snd_mixer_elem_t* e = find(id);
    if (!e || !has_volume(id, d)) return false;
    return (playback(d) ? snd_mixer_selem_get_playback_volume(e, channel_id(channel), &value)
                        : snd_mixer_selem_get_capture_volume(e, channel_id(channel), &value)) == 0;
}

bool AlsaMixerCard::set_volume(const MixerElementId& id, MixerDirection d, int channel, long value)
{
    snd_mixer_elem_t* e = find(id);
    if (!e || !has_volume(id, d)) return false;
    return (playback(d) ? snd_mixer_selem_set_playback_volume(e, channel_id(channel), value)
                        : snd_mixer_selem_set_capture_volume(e, channel_id(channel), value)) == 0;
}

bool AlsaMixerCard::get_switch(const MixerElementId& id, MixerDirection d, int channel, bool& on)
{
    snd_mixer_elem_t* e = find(id);
    if (!e || !has_switch(id, d)) return false;
    int value = 0;
    const int r = playback(d) ? snd_mixer_selem_get_playback_switch(e, channel_id(channel), &value)
                              : snd_mixer_selem_get_capture_switch(e, channel_id(channel), &value);
    // Assigned even when the read failed, so `on` means something only if true is returned.
    on = value != 0;
    return r == 0;
}

bool AlsaMixerCard::set_switch(const MixerElementId& id, MixerDirection d, int channel, bool on)
{
    snd_mixer_elem_t* e = find(id);
    if (!e || !has_switch(id, d)) return false;
    return (playback(d) ? snd_mixer_selem_set_playback_switch(e, channel_id(channel), on ? 1 : 0)
                        : snd_mixer_selem_set_capture_switch(e, channel_id(channel), on ? 1 : 0)) == 0;
}

std::vector<std::string> AlsaMixerCard::enum_items(const MixerElementId& id)
{
    std::vector<std::string> out;
    snd_mixer_elem_t* e = find(id);
    if (!e || !snd_mixer_selem_is_enumerated(e)) return out;
    const int n = snd_mixer_selem_get_enum_items(e);
    for (int i = 0; i < n; ++i) {
        char text[64] = {};
        // One byte is held back so that the zeroed buffer stays terminated. A name that cannot be
        // read becomes an empty entry, not a skipped one, because positions in the list are the
        // item numbers of get_enum and set_enum.
        if (snd_mixer_selem_get_enum_item_name(e, static_cast<unsigned>(i), sizeof text - 1, text) < 0) text[0] = 0;
        out.emplace_back(text);
    }
    return out;
}

bool AlsaMixerCard::get_enum(const MixerElementId& id, unsigned& item)
{
    snd_mixer_elem_t* e = find(id);
    // ALSA's mono channel is the same as front left, so this reads back the side whose result
    // set_enum reports.
    return e && snd_mixer_selem_is_enumerated(e) && snd_mixer_selem_get_enum_item(e, SND_MIXER_SCHN_MONO, &item) == 0;
}

bool AlsaMixerCard::set_enum(const MixerElementId& id, unsigned item)
{
    snd_mixer_elem_t* e = find(id);
    if (!e || !snd_mixer_selem_is_enumerated(e)) return false;
    const bool set = snd_mixer_selem_set_enum_item(e, SND_MIXER_SCHN_FRONT_LEFT, item) == 0;
    // A per-channel enumeration takes the same item on the right; a mono one refuses, which is fine.
    snd_mixer_selem_set_enum_item(e, SND_MIXER_SCHN_FRONT_RIGHT, item);
    return set;
}

std::optional<std::string> mixer_name_for(const std::string& capture_name)
{
    if (capture_name.rfind("file:", 0) == 0) return std::nullopt;
    for (const char* prefix : {"hw:", "plughw:"}) {
        const std::string p = prefix;
        if (capture_name.rfind(p, 0) == 0 && capture_name.size() > p.size()) {
            // "plughw:CARD=CODEC,DEV=0" has its comma at 17, and 17 - 7 leaves the 10 characters
            // "CARD=CODEC", giving "hw:CARD=CODEC". Without a comma the count is huge and substr
            // stops at the end of the name.
            const std::string card = capture_name.substr(p.size(), capture_name.find(',') - p.size());
            // A name with nothing before its comma, such as "hw:,0", falls through to "default".
            if (!card.empty()) return "hw:" + card;
        }
    }
    return "default";
}

}  // namespace kavolin
