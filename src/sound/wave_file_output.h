#pragma once
// Playback into a WAV file, or a WAV stream on standard output ("-"), holding exactly what a
// sound card would have played. The device takes a fixed number of samples per poll, so that
// blocks finish one after the other as they would on a card and the transmit step paces its
// encoding the same way. A failed write is kept and returned by close: a short file is never
// reported as written, and an earlier file of the same name is left as it was. Into a file,
// every transmission of the device's life goes one after the other, the file whole after each.
#include <cstddef>
#include <cstdio>
#include <string>

#include <sndfile.h>

#include "sound/wave_device.h"
#include "station/clock.h"

namespace kavolin {

class WaveFileOutputDevice final : public WaveOutputDevice {
public:
    // 245 samples is 1/15 of a playback block.
    explicit WaveFileOutputDevice(std::string path, std::size_t samples_per_poll = 245);
    ~WaveFileOutputDevice() override;
    WaveFileOutputDevice(const WaveFileOutputDevice&) = delete;
    WaveFileOutputDevice& operator=(const WaveFileOutputDevice&) = delete;

    int capabilities(WaveCapabilities& out) override;
    // Takes the samples no faster than a card would play them, as counted by `clock` from the
    // open; unpaced (as fast as polled) until told.
    void pace_by_clock(Clock& clock) { clock_ = &clock; }
    // The errno of the first failure since the device was opened, 0 when none.
    int error() const { return error_; }
    std::string failure_reason() const override;
    const std::string& path() const { return path_; }

protected:
    int open_stream(const WaveFormat& format) override;
    int drop_stream() override { return 0; }
    int close_stream() override;
    long write_some(const uint8_t* from, std::size_t count) override;

private:
    int open_file(const WaveFormat& format);
    void fail(int code);
    void discard();
    void remove_truncated();
    // After a transmission into a file: its lengths written, the file in its place and kept
    // open for the next one. False when that failed.
    bool keep_for_next();

    std::string path_;
    std::size_t samples_per_poll_;
    std::size_t frame_bytes_ = 1;
    int fd_ = -1;                   // the file written, or the temporary file behind a stream
    std::FILE* spool_ = nullptr;    // the temporary file when writing to standard output
    std::string partial_;           // the file being written in place of path_, until complete
    bool truncated_in_place_ = false;  // path_ itself is being written: no earlier file to keep
    SNDFILE* file_ = nullptr;
    WaveFormat format_{};
    Clock* clock_ = nullptr;
    uint32_t opened_ms_ = 0;
    uint64_t taken_frames_ = 0;     // since the open, for the pacing
    bool opened_ = false;           // open_stream succeeded; the file is made at the first write
    bool appendable_ = false;       // a regular file, which later transmissions go on in
    bool kept_ = false;             // holds whole transmissions and waits for the next
    int error_ = 0;
};

}  // namespace kavolin
