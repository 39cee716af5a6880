#pragma once
// The sound devices behind the wave layer. Each direction keeps the queued buffers in order
// and fills or drains them only when polled: nothing here ever waits for the device.
// Results are 0 on success or a positive error code (for ALSA, the errno of its failure).
#include <array>
#include <string>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kavolin {

// PCM format record: tag 1, channels, rate, average bytes per second, block alignment, bits.
struct WaveFormat {
    uint16_t format_tag = 1;
    uint16_t channels = 1;
    uint32_t samples_per_second = 0;  // Hz
    uint32_t average_bytes_per_second = 0;
    uint16_t block_align = 1;  // bytes per frame
    uint16_t bits_per_sample = 8;
    uint16_t extra_size = 0;

    static WaveFormat pcm(uint16_t bits, uint32_t rate, uint16_t channels);
};

// One buffer with its header: what the system's buffer descriptor holds.
struct WaveHeader {
    std::vector<uint8_t> data;  // sized to the block at allocation, never resized after
    uint32_t bytes_recorded = 0;
    bool done = false;
    bool prepared = false;
    bool queued = false;
    uint32_t loops = 1;
    uint64_t played_at = 0;  // the device's own: bytes taken since the open once this one is all taken
};

// Supported-format bits of a device, as the sound check tests them (8-bit mono at 11025 and 22050).
constexpr uint32_t kFormat11025Mono8 = 0x0001;
constexpr uint32_t kFormat22050Mono8 = 0x0010;

// The buffers a device holds at once, oldest first. Sized once: no allocation per block.
class BufferQueue {
public:
    static constexpr std::size_t kCapacity = 8;
    bool empty() const { return count_ == 0; }
    bool full() const { return count_ == kCapacity; }
    std::size_t size() const { return count_; }
    WaveHeader*& operator[](std::size_t i) { return slots_[(first_ + i) % kCapacity]; }
    void push_back(WaveHeader* h) { slots_[(first_ + count_++) % kCapacity] = h; }
    void pop_front() { first_ = (first_ + 1) % kCapacity; --count_; }
    void clear() { first_ = count_ = 0; }

private:
    std::array<WaveHeader*, kCapacity> slots_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};

struct WaveCapabilities {
    uint32_t device_count = 0;
    uint32_t formats = 0;  // kFormat* bits; meaningful only with a device
};

class WaveInputDevice {
public:
    virtual ~WaveInputDevice() = default;
    virtual int capabilities(WaveCapabilities& out) = 0;
    int open(const WaveFormat& format);
    int prepare(WaveHeader& h);
    int add_buffer(WaveHeader& h);
    int start();
    // Stops capture and hands every queued buffer back, marked done.
    int reset();
    int unprepare(WaveHeader& h);
    int close();
    // Moves what the device has captured into the queued buffers, oldest first.
    void poll();

protected:
    virtual int open_stream(const WaveFormat& format) = 0;
    virtual int start_stream() = 0;
    virtual int stop_stream() = 0;
    virtual int close_stream() = 0;
    // Copies up to `max` captured bytes without waiting; the count, or a negative error.
    virtual long read_some(uint8_t* to, std::size_t max) = 0;

private:
    BufferQueue queue_;
    bool open_ = false;
    bool started_ = false;
};

class WaveOutputDevice {
public:
    virtual ~WaveOutputDevice() = default;
    virtual int capabilities(WaveCapabilities& out) = 0;
    int open(const WaveFormat& format);
    int prepare(WaveHeader& h);
    int write(WaveHeader& h);
    // Stops playback at once, discarding what is queued; queued buffers come back done.
    int reset();
    int unprepare(WaveHeader& h);
    int close();
    // Hands queued buffers to the device as far as it takes them. A buffer is done once the
    // device has taken all of it and played it: only then may its data be overwritten and
    // the output closed without losing it.
    void poll();
    // The system's reason for the last failure and what it concerned, where the device knows
    // them (a file); empty otherwise.
    virtual std::string failure_reason() const { return {}; }

protected:
    virtual int open_stream(const WaveFormat& format) = 0;
    virtual int drop_stream() = 0;
    virtual int close_stream() = 0;
    // Takes up to `count` bytes without waiting; the count taken, or a negative error.
    virtual long write_some(const uint8_t* from, std::size_t count) = 0;
    // Bytes taken but not yet played; a device that plays what it takes says 0.
    virtual std::size_t unplayed_bytes() { return 0; }

private:
    BufferQueue queue_;
    std::size_t taking_ = 0;  // index in queue_ of the first buffer not yet all taken
    std::size_t offset_ = 0;  // bytes of that buffer already taken
    uint64_t taken_ = 0;      // bytes the device has taken since the open
    bool open_ = false;
};

// Error codes of the layer itself, beside the devices' own.
constexpr int kWaveErrorNotOpen = 5;       // a call on a device that is not open
constexpr int kWaveErrorUnprepared = 34;   // a buffer queued without being prepared
constexpr int kWaveErrorStillPlaying = 33; // a buffer the device still holds, or a device still open
constexpr int kWaveErrorBadDevice = 2;     // no such device

// Opens the device named on the command line: "file:PATH" or an ALSA PCM name.
std::unique_ptr<WaveInputDevice> make_capture_device(const std::string& name);
std::unique_ptr<WaveOutputDevice> make_playback_device(const std::string& name);
// "file:PATH" names one of our WAV-file devices, never ALSA's file plugin of the same name.
bool is_file_device_name(const std::string& name);

}  // namespace kavolin
