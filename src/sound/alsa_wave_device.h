#pragma once
// ALSA PCM devices for the wave layer: any PCM name ("default", "plughw:1,0", "pulse", ...),
// opened non-blocking so that a poll never waits, in the format the layer asks for, converted
// by the plug layer where the hardware lacks it.
#include <chrono>
#include <cstdint>
#include <string>

#include "sound/wave_device.h"

struct _snd_pcm;

namespace kavolin {

class AlsaCaptureDevice final : public WaveInputDevice {
public:
    explicit AlsaCaptureDevice(std::string pcm_name) : name_(std::move(pcm_name)) {}
    ~AlsaCaptureDevice() override;
    int capabilities(WaveCapabilities& out) override;

protected:
    int open_stream(const WaveFormat& format) override;
    int start_stream() override;
    int stop_stream() override;
    int close_stream() override;
    long read_some(uint8_t* to, std::size_t max) override;

private:
    std::string name_;
    _snd_pcm* pcm_ = nullptr;
    std::size_t frame_bytes_ = 1;
    uint32_t rate_ = 0;  // frames per second
    std::chrono::steady_clock::time_point started_{};
    uint64_t delivered_ = 0;  // frames since the start
};

class AlsaPlaybackDevice final : public WaveOutputDevice {
public:
    explicit AlsaPlaybackDevice(std::string pcm_name) : name_(std::move(pcm_name)) {}
    ~AlsaPlaybackDevice() override;
    int capabilities(WaveCapabilities& out) override;

protected:
    int open_stream(const WaveFormat& format) override;
    int drop_stream() override;
    int close_stream() override;
    long write_some(const uint8_t* from, std::size_t count) override;
    std::size_t unplayed_bytes() override;

private:
    std::string name_;
    _snd_pcm* pcm_ = nullptr;
    std::size_t frame_bytes_ = 1;
};

// Frames a capture at `rate` may have delivered `elapsed_us` after its start: a PCM without a
// clock of its own (a file) then records at a card's pace.
uint64_t capture_allowance(uint32_t rate, uint64_t elapsed_us);

// Keeps the library's own error lines off standard error: every failure is reported with its
// code by whoever called.
void quiet_alsa_library();

}  // namespace kavolin
