#pragma once
// A live capture for the skimmer: signed 16-bit frames of one channel (a receiver's audio) or
// two (a wideband receiver's I and Q) at a chosen rate, through ALSA's plug layer, taken as
// float a block at a time. Every wait is bounded; an overrun is counted and the capture goes on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "station/outcome.h"

typedef struct _snd_pcm snd_pcm_t;

namespace kavolin {

class CaptureStream {
public:
    CaptureStream() = default;
    ~CaptureStream();
    CaptureStream(const CaptureStream&) = delete;
    CaptureStream& operator=(const CaptureStream&) = delete;

    Outcome open(const std::string& device, unsigned rate, unsigned channels);
    // Up to `frames` frames (interleaved, full scale 1) into `to`, waiting at most `wait_ms` for
    // the first of them: 0 when none came in that time. A failure of the device is returned.
    Outcome read(float* to, std::size_t frames, int wait_ms, std::size_t& got);
    unsigned rate() const { return rate_; }
    uint64_t overruns() const { return overruns_; }

private:
    snd_pcm_t* pcm_ = nullptr;
    std::string device_;
    unsigned rate_ = 0, channels_ = 1;
    std::vector<int16_t> raw_;
    uint64_t overruns_ = 0;
};

}  // namespace kavolin
