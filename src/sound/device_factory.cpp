#include "sound/wave_device.h"

#include "sound/alsa_wave_device.h"
#include "sound/wave_file_output.h"
#include "sound/wave_file_device.h"

namespace kavolin {

// "file:PATH" names an audio file; anything else is a sound system device name.
bool is_file_device_name(const std::string& name) { return name.rfind("file:", 0) == 0; }

std::unique_ptr<WaveInputDevice> make_capture_device(const std::string& name)
{
    if (is_file_device_name(name)) return std::make_unique<WaveFileDevice>(name.substr(5));
    return std::make_unique<AlsaCaptureDevice>(name);
}

std::unique_ptr<WaveOutputDevice> make_playback_device(const std::string& name)
{
    if (is_file_device_name(name)) return std::make_unique<WaveFileOutputDevice>(name.substr(5));
    return std::make_unique<AlsaPlaybackDevice>(name);
}

}  // namespace kavolin
