#include "sound/alsa_wave_device.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace kavolin {

namespace {

// Ring sizes: capture rides out about two seconds without a poll (a message box, a long
// delay); playback holds both output blocks, so one plays while the other is refilled.
constexpr unsigned kCaptureBufferUs = 2000000;
constexpr unsigned kPlaybackBufferUs = 750000;
constexpr unsigned kPeriodsPerBuffer = 8;
// Frames handed over per poll at most: 1/15 of a playback block. A card paces the blocks by
// playing them; a PCM that swallows everything at once (a file, a null sink) would otherwise
// finish a block before the transmit step could encode what goes into the next one.
constexpr snd_pcm_uframes_t kPlaybackFramesPerPoll = 245;
// Capture never runs ahead of the clock by more than this: a PCM without a clock of its own
// (a file) then records at a card's pace, while a real card, whose clock may run a little
// fast, is never held back.
constexpr uint64_t kCaptureLeadPercent = 101;

int code_of(int alsa_result) { return alsa_result < 0 ? -alsa_result : 0; }

void quiet(const char*, int, const char*, int, const char*, ...) {}

int open_quietly(snd_pcm_t** pcm, const std::string& name, snd_pcm_stream_t stream)
{
    quiet_alsa_library();
    return snd_pcm_open(pcm, name.c_str(), stream, SND_PCM_NONBLOCK);
}

// What a device offers, from an open and a hardware-parameter test.
int probe(const std::string& name, snd_pcm_stream_t stream, WaveCapabilities& out)
{
    out = {};
    snd_pcm_t* pcm = nullptr;
    int r = open_quietly(&pcm, name, stream);
    if (r == -EBUSY) {
        // Held by another program: the device is there, and through the plug layer it takes
        // the program's formats; the full check's trial open tells the operator who holds it.
        out.device_count = 1;
        out.formats = kFormat11025Mono8 | kFormat22050Mono8;
        return 0;
    }
    if (r < 0) return 0;  // no such device: a count of 0, not a failed query
    out.device_count = 1;
    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    r = snd_pcm_hw_params_any(pcm, hw);
    if (r >= 0 && snd_pcm_hw_params_test_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) == 0 &&
        snd_pcm_hw_params_test_format(pcm, hw, SND_PCM_FORMAT_U8) == 0 &&
        snd_pcm_hw_params_test_channels(pcm, hw, 1) == 0) {
        if (snd_pcm_hw_params_test_rate(pcm, hw, 11025, 0) == 0) out.formats |= kFormat11025Mono8;
        if (snd_pcm_hw_params_test_rate(pcm, hw, 22050, 0) == 0) out.formats |= kFormat22050Mono8;
    }
    snd_pcm_close(pcm);
    return code_of(r);
}

int open_pcm(const std::string& name, snd_pcm_stream_t stream, const WaveFormat& format, unsigned buffer_us,
             snd_pcm_t*& pcm, std::size_t& frame_bytes)
{
    if (format.format_tag != 1 || (format.bits_per_sample != 8 && format.bits_per_sample != 16) ||
        format.channels < 1 || format.channels > 2 || format.samples_per_second == 0)
        return EINVAL;
    int r = open_quietly(&pcm, name, stream);
    if (r < 0) {
        pcm = nullptr;
        return code_of(r);
    }
    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    unsigned buffer = buffer_us;
    unsigned period = buffer_us / kPeriodsPerBuffer;
    int dir = 0;
    if ((r = snd_pcm_hw_params_any(pcm, hw)) >= 0 && (r = snd_pcm_hw_params_set_rate_resample(pcm, hw, 1)) >= 0 &&
        (r = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) >= 0 &&
        (r = snd_pcm_hw_params_set_format(
             pcm, hw, format.bits_per_sample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE)) >= 0 &&
        (r = snd_pcm_hw_params_set_channels(pcm, hw, format.channels)) >= 0 &&
        (r = snd_pcm_hw_params_set_rate(pcm, hw, format.samples_per_second, 0)) >= 0 &&
        (r = snd_pcm_hw_params_set_buffer_time_near(pcm, hw, &buffer, &dir)) >= 0 &&
        (r = snd_pcm_hw_params_set_period_time_near(pcm, hw, &period, &dir)) >= 0 &&
        (r = snd_pcm_hw_params(pcm, hw)) >= 0) {
        frame_bytes = static_cast<std::size_t>(format.channels) * (format.bits_per_sample / 8);
        return 0;
    }
    snd_pcm_close(pcm);
    pcm = nullptr;
    return code_of(r);
}

// After an overrun, underrun or suspend the stream is set going again; the samples in between
// are lost, as they would be with any card that was not read in time.
bool recover(snd_pcm_t* pcm, long result)
{
    if (result != -EPIPE && result != -ESTRPIPE) return false;
    if (result == -ESTRPIPE && snd_pcm_resume(pcm) == 0) return true;
    return snd_pcm_prepare(pcm) == 0;
}

}  // namespace

uint64_t capture_allowance(uint32_t rate, uint64_t elapsed_us)
{
    // Frames due by the clock first, then the lead, so that the products stay far below 64 bits
    // however long the capture runs. A third of a second is in hand from the start, as a
    // card's first block would be.
    const uint64_t due = uint64_t{rate} * elapsed_us / 1000000;
    return due * kCaptureLeadPercent / 100 + rate / 3;
}

void quiet_alsa_library()
{
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(quiet); });
}

AlsaCaptureDevice::~AlsaCaptureDevice()
{
    if (pcm_) snd_pcm_close(pcm_);
}

int AlsaCaptureDevice::capabilities(WaveCapabilities& out) { return probe(name_, SND_PCM_STREAM_CAPTURE, out); }

int AlsaCaptureDevice::open_stream(const WaveFormat& format)
{
    rate_ = format.samples_per_second;
    return open_pcm(name_, SND_PCM_STREAM_CAPTURE, format, kCaptureBufferUs, pcm_, frame_bytes_);
}

int AlsaCaptureDevice::start_stream()
{
    started_ = std::chrono::steady_clock::now();
    delivered_ = 0;
    return code_of(snd_pcm_start(pcm_));
}

int AlsaCaptureDevice::stop_stream() { return code_of(snd_pcm_drop(pcm_)); }

int AlsaCaptureDevice::close_stream()
{
    int r = snd_pcm_close(pcm_);
    pcm_ = nullptr;
    return code_of(r);
}

long AlsaCaptureDevice::read_some(uint8_t* to, std::size_t max)
{
    using namespace std::chrono;
    const auto elapsed_us = static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now() - started_).count());
    const uint64_t allowed = capture_allowance(rate_, elapsed_us);
    if (allowed <= delivered_) return 0;
    const auto frames =
        static_cast<snd_pcm_uframes_t>(std::min<uint64_t>(max / frame_bytes_, allowed - delivered_));
    if (frames == 0) return 0;
    snd_pcm_sframes_t got = snd_pcm_readi(pcm_, to, frames);
    if (got == -EAGAIN) return 0;
    if (recover(pcm_, got)) {
        snd_pcm_start(pcm_);
        return 0;
    }
    if (got < 0) return got;
    delivered_ += static_cast<uint64_t>(got);
    return static_cast<long>(static_cast<std::size_t>(got) * frame_bytes_);
}

AlsaPlaybackDevice::~AlsaPlaybackDevice()
{
    if (pcm_) snd_pcm_close(pcm_);
}

int AlsaPlaybackDevice::capabilities(WaveCapabilities& out) { return probe(name_, SND_PCM_STREAM_PLAYBACK, out); }

int AlsaPlaybackDevice::open_stream(const WaveFormat& format)
{
    return open_pcm(name_, SND_PCM_STREAM_PLAYBACK, format, kPlaybackBufferUs, pcm_, frame_bytes_);
}

int AlsaPlaybackDevice::drop_stream()
{
    int r = snd_pcm_drop(pcm_);
    if (r >= 0) r = snd_pcm_prepare(pcm_);
    return code_of(r);
}

int AlsaPlaybackDevice::close_stream()
{
    int r = snd_pcm_close(pcm_);
    pcm_ = nullptr;
    return code_of(r);
}

long AlsaPlaybackDevice::write_some(const uint8_t* from, std::size_t count)
{
    const auto frames = std::min(static_cast<snd_pcm_uframes_t>(count / frame_bytes_), kPlaybackFramesPerPoll);
    if (frames == 0) return 0;
    snd_pcm_sframes_t took = snd_pcm_writei(pcm_, from, frames);
    if (took == -EAGAIN) return 0;
    if (recover(pcm_, took)) took = snd_pcm_writei(pcm_, from, frames);
    if (took == -EAGAIN) return 0;
    if (took < 0) return took;
    return static_cast<long>(static_cast<std::size_t>(took) * frame_bytes_);
}

std::size_t AlsaPlaybackDevice::unplayed_bytes()
{
    snd_pcm_sframes_t delay = 0;
    // A stream that ran dry has played everything it was given.
    if (snd_pcm_state(pcm_) != SND_PCM_STATE_RUNNING || snd_pcm_delay(pcm_, &delay) < 0 || delay < 0) return 0;
    return static_cast<std::size_t>(delay) * frame_bytes_;
}

}  // namespace kavolin
