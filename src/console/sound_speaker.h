#pragma once
// The speaker tone on a Linux machine: a short sine on a playback device ("default" unless
// named), or a silent wait of the same length where there is none, so that callers always
// return after about the asked duration.
#include <string>

#include "console/speaker.h"

namespace kavolin {

class SoundCardSpeaker final : public Speaker {
public:
    explicit SoundCardSpeaker(std::string device = "default") : device_(std::move(device)) {}
    void tone(uint16_t hz, uint16_t ms) override;

private:
    std::string device_;
};

}  // namespace kavolin
