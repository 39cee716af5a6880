#include "sound/wave_device.h"

#include "sound/alsa_mixer_card.h"
#include "sound/alsa_wave_device.h"
#include "sound/mixer.h"
#include "sound/mixer_card_model.h"
#include "sound/wave_file_output.h"
#include "sound/wave_file_device.h"

namespace kavolin {

// "file:PATH" names an audio file; anything else is a sound system device name.
std::unique_ptr<WaveInputDevice> make_capture_device(const std::string& name)
{
    if (name.rfind("file:", 0) == 0) return std::make_unique<WaveFileDevice>(name.substr(5));
    return std::make_unique<AlsaCaptureDevice>(name);
}

std::unique_ptr<WaveOutputDevice> make_playback_device(const std::string& name)
{
    if (name.rfind("file:", 0) == 0) return std::make_unique<WaveFileOutputDevice>(name.substr(5));
    return std::make_unique<AlsaPlaybackDevice>(name);
}

// A file has no mixer: the program then reports it as a card without one.
std::unique_ptr<CardMixer> make_card_mixer(const std::string& capture_name)
{
    if (const auto name = mixer_name_for(capture_name))
        return std::make_unique<CardMixer>(std::make_unique<AlsaMixerCard>(*name));
    return std::make_unique<CardMixer>(std::make_unique<MixerCardModel>());
}

}  // namespace kavolin
