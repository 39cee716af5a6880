#pragma once
// The speaker tone of the bell and of the sound-card warnings.
#include <cstdint>

namespace kavolin {

class Speaker {
public:
    virtual ~Speaker() = default;
    // Sounds `hz` for `ms` milliseconds and returns when it is over.
    virtual void tone(uint16_t hz, uint16_t ms) = 0;
    virtual void stop() {}
};

// No sound at all: for the command line and the tests that do not listen.
class SilentSpeaker final : public Speaker {
public:
    void tone(uint16_t, uint16_t) override {}
};

}  // namespace kavolin
