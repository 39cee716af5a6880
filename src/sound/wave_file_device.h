#pragma once
// A capture device that plays an audio file into the wave layer's buffers, as a sound card
// recording at the opened rate and format would deliver it. Two pacings: in real time by a
// clock, or on demand, when the caller says the receiver can take another block. After the
// file, idle (the zero line) follows for a while, so that the last character still decodes;
// then the device delivers nothing more.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "sound/audio_file_reader.h"
#include "sound/wave_device.h"
#include "station/clock.h"

namespace kavolin {

class WaveFileDevice final : public WaveInputDevice {
public:
    // "-" reads a WAV stream on standard input. Paced in real time by its own system clock
    // until told otherwise.
    explicit WaveFileDevice(const std::string& path);

    // Empty when the file opened as audio; otherwise what is wrong with it.
    const std::string& error() const { return reader_.error(); }
    // What was read of the file, and of it what was not a number.
    const AudioFileReader& reader() const { return reader_; }

    void pace_by_clock(Clock& clock) { clock_ = &clock; ready_ = nullptr; }
    // Delivers whole buffers, each only when `ready` answers true at a poll.
    void pace_on_demand(std::function<bool()> ready) { ready_ = std::move(ready); }
    // Samples of idle after the end of the file (default: two thirds of a second).
    void set_idle(uint32_t samples) { idle_ = samples; idle_set_ = true; }
    // Idle without end after the file, as a sound card goes on delivering its silence.
    void go_on_in_silence() { silence_without_end_ = true; }
    // The file and its idle have all been delivered.
    bool finished() const { return reader_.at_end() && idle_left_ == 0 && idle_started_ && !silence_without_end_; }

    int capabilities(WaveCapabilities& out) override;

protected:
    int open_stream(const WaveFormat& format) override;
    int start_stream() override;
    int stop_stream() override { return 0; }
    // The file stays where it is, so that a reopened capture goes on with what follows.
    int close_stream() override { return 0; }
    long read_some(uint8_t* to, std::size_t max) override;

private:
    std::size_t produce(uint8_t* to, std::size_t max);

    AudioFileReader reader_;
    SystemClock own_clock_;
    Clock* clock_ = &own_clock_;
    std::function<bool()> ready_;
    uint32_t rate_ = 0;
    std::size_t frame_bytes_ = 1;
    uint8_t idle_byte_ = 128;
    uint32_t idle_ = 0;
    bool idle_set_ = false;
    uint32_t idle_left_ = 0;
    bool idle_started_ = false;
    bool silence_without_end_ = false;
    uint32_t started_ms_ = 0;
    uint64_t delivered_ = 0;  // frames since the start, for real-time pacing
};

}  // namespace kavolin
