#include "sound/wave_device.h"

namespace kavolin {

// "file:PATH" names an audio file; anything else is a sound system device name.
std::unique_ptr<WaveInputDevice> make_capture_device(const std::string&) { return nullptr; }
std::unique_ptr<WaveOutputDevice> make_playback_device(const std::string&) { return nullptr; }

}  // namespace kavolin
