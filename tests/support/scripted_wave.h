#pragma once
// Sound devices driven by the test: what they report, whether they open, what they capture
// and how fast they take and play what is written.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "sound/wave_device.h"

namespace kavolin::test {

// What both directions report and count; `Device` is the input or output base.
template <typename Device>
class ScriptedDevice : public Device {
public:
    int capabilities(WaveCapabilities& out) override
    {
        out = caps;
        return caps_result;
    }

    WaveCapabilities caps{1, kFormat11025Mono8 | kFormat22050Mono8};
    int caps_result = 0;
    int open_result = 0;
    int opens = 0;
    int closes = 0;

protected:
    int close_stream() override
    {
        ++closes;
        return 0;
    }
};

class ScriptedCapture final : public ScriptedDevice<WaveInputDevice> {
public:
    WaveFormat opened_format{};
    // Bytes to capture, handed over at most `per_read` at a time.
    std::vector<uint8_t> source;
    std::size_t delivered = 0;
    std::size_t per_read = SIZE_MAX;

protected:
    int open_stream(const WaveFormat& f) override
    {
        ++opens;
        opened_format = f;
        return open_result;
    }
    int start_stream() override { return 0; }
    int stop_stream() override { return 0; }
    long read_some(uint8_t* to, std::size_t max) override
    {
        std::size_t n = std::min({max, per_read, source.size() - delivered});
        std::copy_n(source.begin() + static_cast<long>(delivered), n, to);
        delivered += n;
        return static_cast<long>(n);
    }
};

class ScriptedPlayback final : public ScriptedDevice<WaveOutputDevice> {
public:
    std::vector<uint8_t> taken;     // everything the device took, in order
    std::size_t room = SIZE_MAX;    // bytes it takes before the test makes room again
    std::size_t per_write = SIZE_MAX;  // bytes it takes at each call, as a card takes a period
    bool paced = false;             // when set, what it takes waits in `unplayed` until the test plays it
    std::size_t unplayed = 0;       // of what it took, not yet played

protected:
    int open_stream(const WaveFormat&) override
    {
        ++opens;
        return open_result;
    }
    int drop_stream() override
    {
        unplayed = 0;
        return 0;
    }
    long write_some(const uint8_t* from, std::size_t count) override
    {
        std::size_t n = std::min({count, room, per_write});
        taken.insert(taken.end(), from, from + n);
        if (room != SIZE_MAX) room -= n;
        if (paced) unplayed += n;
        return static_cast<long>(n);
    }
    std::size_t unplayed_bytes() override { return unplayed; }
};

}  // namespace kavolin::test
