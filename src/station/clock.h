#pragma once
// The millisecond clock of the receive lamps and delays, and UTC time for tags and the log.
#include <chrono>
#include <cstdint>

namespace kavolin {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary origin; wraps at 2^32 like the system tick it replaces.
    virtual uint32_t milliseconds() = 0;
    virtual std::chrono::system_clock::time_point utc_now() = 0;
};

class SystemClock final : public Clock {
public:
    uint32_t milliseconds() override
    {
        using namespace std::chrono;
        return static_cast<uint32_t>(
            duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    std::chrono::system_clock::time_point utc_now() override { return std::chrono::system_clock::now(); }
};

}  // namespace kavolin
