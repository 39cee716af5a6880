/*
 * Takes live sound from an ALSA PCM as float samples: open configures and starts a non-blocking
 * stream, and read waits for it, fetches 16-bit frames into a scratch buffer and scales them for
 * the caller. open must have succeeded before read, which relies on the handle and channel count
 * it stored.
 */
#include "sound/capture_stream.h"

#include <alsa/asoundlib.h>

namespace kavolin {

CaptureStream::~CaptureStream()
{
    if (pcm_) snd_pcm_close(pcm_);
}

Outcome CaptureStream::open(const std::string& device, unsigned rate, unsigned channels)
{
    device_ = device;
    channels_ = channels;
    if (int e = snd_pcm_open(&pcm_, device.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK); e < 0) {
        pcm_ = nullptr;
        return Outcome::failure_because(snd_strerror(e), device);
    }
    // A second of buffer: the decoders may fall a little behind for a moment.
    const int e = snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, channels, rate, 1, 1000000);
    if (e < 0) return Outcome::failure_because(snd_strerror(e), device);
    rate_ = rate;
    snd_pcm_start(pcm_);
    return {};
}

Outcome CaptureStream::read(float* to, std::size_t frames, int wait_ms, std::size_t& got)
{
    got = 0;
    raw_.resize(frames * channels_);
    const int ready = snd_pcm_wait(pcm_, wait_ms);
    if (ready == 0) return {};
    // A negative result of the wait goes through the same checks as a failed read, so an overrun
    // noticed while waiting is recovered too.
    snd_pcm_sframes_t n = ready < 0 ? ready : snd_pcm_readi(pcm_, raw_.data(), frames);
    if (n == -EAGAIN) return {};
    if (n == -EPIPE || n == -ESTRPIPE) {
        ++overruns_;
        if (int e = snd_pcm_recover(pcm_, static_cast<int>(n), 1); e < 0) return Outcome::failure_because(snd_strerror(e), device_);
        // Recovery leaves an overrun stream prepared but not running; without this start the next
        // wait would only time out.
        snd_pcm_start(pcm_);
        return {};
    }
    if (n < 0) return Outcome::failure_because(snd_strerror(static_cast<int>(n)), device_);
    got = static_cast<std::size_t>(n);
    for (std::size_t i = 0; i < got * channels_; ++i) to[i] = static_cast<float>(raw_[i]) / 32768.0f;
    return {};
}

}  // namespace kavolin
