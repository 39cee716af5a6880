#pragma once
// The sound devices ALSA offers that can serve KAVOLIN's 8-bit mono at any rate: the sound
// server's (default, pulse, pipewire) and each card through the plug layer, by its name.
#include <string>
#include <vector>

namespace kavolin {

struct SoundDeviceChoice {
    std::string name;         // "plughw:CARD=CODEC,DEV=0"
    std::string description;  // "USB Audio CODEC, USB Audio"
    bool capture = true, playback = true;
};

std::vector<SoundDeviceChoice> alsa_sound_devices();

}  // namespace kavolin
