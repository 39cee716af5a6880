#pragma once
// The speaker tone on a Linux machine: a short sine on a playback device ("default" unless
// named), or a silent wait of the same length where there is none, so that callers always
// return after about the asked duration.
#include <chrono>
#include <string>

#include "console/speaker.h"

namespace kavolin {

// The time a tone waits on, so that a test can see how long it waited without waiting.
class ToneTime {
public:
    using Point = std::chrono::steady_clock::time_point;
    virtual ~ToneTime() = default;
    virtual Point now() = 0;
    virtual void sleep_until(Point when) = 0;
};

ToneTime& steady_tone_time();

class SoundCardSpeaker final : public Speaker {
public:
    explicit SoundCardSpeaker(std::string device = "default", ToneTime& time = steady_tone_time())
        : device_(std::move(device)), time_(&time)
    {
    }
    void tone(uint16_t hz, uint16_t ms) override;
    void use_device(std::string device) { device_ = std::move(device); }

private:
    std::string device_;
    ToneTime* time_;
};

}  // namespace kavolin
