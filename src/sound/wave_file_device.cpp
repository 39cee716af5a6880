/*
 * Delivers an audio file as if it were being captured. The base class's poll calls read_some,
 * which decides how many bytes are due, and produce takes them from the reader, then adds idle
 * once the file has ended. Starting again resets the pacing but not the idle countdown.
 */
#include "sound/wave_file_device.h"

#include <algorithm>
#include <cstring>

namespace kavolin {

namespace {
// The wave layer's code for a format the device cannot deliver.
constexpr int kWaveErrorBadFormat = 32;
}  // namespace

WaveFileDevice::WaveFileDevice(const std::string& path) : reader_(path) {}

int WaveFileDevice::capabilities(WaveCapabilities& out)
{
    out.device_count = reader_.ok() ? 1 : 0;
    out.formats = kFormat11025Mono8 | kFormat22050Mono8;
    return 0;
}

int WaveFileDevice::open_stream(const WaveFormat& format)
{
    if (!reader_.ok()) return kWaveErrorBadDevice;
    if (format.channels != 1 || !reader_.set_output(format.samples_per_second, format.bits_per_sample))
        return kWaveErrorBadFormat;
    rate_ = format.samples_per_second;
    frame_bytes_ = format.bits_per_sample / 8;
    // The zero line is 128 in unsigned 8-bit samples and 0 in signed 16-bit ones.
    idle_byte_ = format.bits_per_sample == 8 ? 128 : 0;
    if (!idle_set_) idle_ = rate_ * 2 / 3;
    return 0;
}

int WaveFileDevice::start_stream()
{
    started_ms_ = clock_->milliseconds();
    delivered_ = 0;
    return 0;
}

std::size_t WaveFileDevice::produce(uint8_t* to, std::size_t max)
{
    std::size_t done = reader_.read(to, max);
    // A short read alone does not start the idle; the reader must also be at its end.
    if (done < max && reader_.at_end()) {
        if (!idle_started_) {
            idle_started_ = true;
            idle_left_ = idle_;
        }
        const std::size_t idle_bytes = std::min<std::size_t>(max - done, std::size_t{idle_left_} * frame_bytes_);
        std::memset(to + done, idle_byte_, idle_bytes);
        if (!silence_without_end_) idle_left_ -= static_cast<uint32_t>(idle_bytes / frame_bytes_);
        done += idle_bytes;
    }
    return done;
}

long WaveFileDevice::read_some(uint8_t* to, std::size_t max)
{
    std::size_t want = max;
    if (ready_) {
        if (!ready_()) return 0;
    } else {
        // 200 ms at 11025 Hz make 2205 frames due; with 2000 delivered, at most 205 go out now.
        const uint64_t due = uint64_t{clock_->milliseconds() - started_ms_} * rate_ / 1000;
        if (due <= delivered_) return 0;
        want = std::min<std::size_t>(max, static_cast<std::size_t>(due - delivered_) * frame_bytes_);
    }
    // Cut to whole frames, so that no sample is split between reads and delivered_ stays exact.
    want -= want % frame_bytes_;
    const std::size_t got = produce(to, want);
    delivered_ += got / frame_bytes_;
    return static_cast<long>(got);
}

}  // namespace kavolin
