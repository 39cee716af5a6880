#include "sound/alsa_device_list.h"

#include <alsa/asoundlib.h>

#include <cstdlib>

namespace kavolin {

namespace {

std::string hint(void* h, const char* id)
{
    char* v = snd_device_name_get_hint(h, id);
    if (!v) return {};
    std::string text = v;
    std::free(v);
    return text;
}

// The names that take 8-bit mono at 22050 and 11025 Hz: the sound server's, and the plug layer
// over a card (hw:, front:, surround ... offer only what the card itself does).
bool converts_formats(const std::string& name)
{
    return name == "default" || name == "pulse" || name == "pipewire" || name.rfind("sysdefault:", 0) == 0 ||
           name.rfind("plughw:", 0) == 0;
}

}  // namespace

std::vector<SoundDeviceChoice> alsa_sound_devices()
{
    std::vector<SoundDeviceChoice> out;
    void** hints = nullptr;
    if (snd_device_name_hint(-1, "pcm", &hints) != 0) return out;
    for (void** h = hints; *h; ++h) {
        const std::string name = hint(*h, "NAME");
        if (!converts_formats(name)) continue;
        // The first line names the card; the second says what the plug layer does.
        std::string description = hint(*h, "DESC");
        description = description.substr(0, description.find('\n'));
        const std::string io = hint(*h, "IOID");  // empty for both directions
        out.push_back({name, description, io != "Output", io != "Input"});
    }
    snd_device_name_free_hint(hints);
    // What ALSA opens when nothing is named, whether or not a configuration describes it.
    if (out.empty() || out.front().name != "default")
        out.insert(out.begin(), {"default", "", true, true});
    return out;
}

}  // namespace kavolin
