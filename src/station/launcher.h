#pragma once
// Starts the desktop's own programs that the windows offer: the system volume control.
#include <string>

namespace kavolin {

enum class MixerPanel { Recording, Playback };

class Launcher {
public:
    virtual ~Launcher() = default;
    // Opens the volume control on the given panel without waiting for it. False when nothing
    // could be started; `why_not` then says, in the language flag's tongue, what to install.
    virtual bool open_volume_control(MixerPanel, uint8_t /*Langue*/, std::string& /*why_not*/)
    {
        return false;
    }
};

}  // namespace kavolin
