#pragma once
// Streams the first channel of any audio file libsndfile reads (or a WAV stream on standard
// input), converted to a chosen rate and to the samples a sound card would deliver: unsigned
// 8-bit (128 the zero line) or signed 16-bit little-endian. Memory stays constant.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct sf_private_tag;
struct soxr;

namespace kavolin {

class AudioFileReader {
public:
    // The rates a decoder can use, in Hz: below the lowest the tones do not fit under half the
    // rate (and the deep decoder's rings would hold a single entry); above the highest no sound
    // card records, and the rings, sized from the rate, would take gigabytes.
    static constexpr int kLowestRate = 4000;
    static constexpr int kHighestRate = 384000;
    // libsndfile's own limit; a chunk holds this many channels of every frame.
    static constexpr int kMostChannels = 1024;

    // Why a recording at `hz` cannot be decoded ("its sample rate, 1 Hz, is too low ..."); empty
    // when it can. The constructor refuses such a file; readers of other kinds ask here.
    static std::string refused_rate(int hz);

    // "-" reads standard input. On failure error() says what is wrong with the file.
    explicit AudioFileReader(const std::string& path);
    ~AudioFileReader();
    AudioFileReader(const AudioFileReader&) = delete;
    AudioFileReader& operator=(const AudioFileReader&) = delete;

    const std::string& error() const { return error_; }
    bool ok() const { return file_ != nullptr; }

    // Sets the output; may be called again (the stream goes on from where it was).
    bool set_output(uint32_t rate, uint16_t bits);
    // Up to `max` bytes of converted samples; fewer only at the end of the file.
    std::size_t read(uint8_t* to, std::size_t max);
    // The file's own samples instead, unconverted: up to `max` of the first channel at the
    // file's rate, full scale 1; fewer only at the end. Not to be mixed with read().
    std::size_t read_native(float* to, std::size_t max);
    int file_rate() const { return file_rate_; }
    // Samples met so far that were not numbers (NaN, infinite): each was read as silence.
    uint64_t not_numbers() const { return not_numbers_; }
    uint64_t samples_read() const { return samples_read_; }
    bool all_not_numbers() const { return samples_read_ > 0 && not_numbers_ == samples_read_; }
    // "x.wav: 8000 of its 8000 samples are not numbers ..."; empty when all were numbers.
    std::string not_numbers_report() const;
    bool at_end() const { return ended_ && pending_ == 0 && out_position_ == out_bytes_.size(); }

private:
    bool refill();
    void silence_not_numbers(float* samples, std::size_t count);
    void convert(const float* from, std::size_t count);

    std::string name_;
    std::string error_;
    sf_private_tag* file_ = nullptr;
    soxr* resampler_ = nullptr;
    int file_rate_ = 0;
    int channels_ = 1;
    uint32_t rate_ = 0;
    uint16_t bits_ = 8;
    bool file_done_ = false;   // libsndfile has nothing more
    bool ended_ = false;       // and the resampler has been flushed
    std::vector<float> frames_;     // interleaved, one chunk
    std::vector<float> mono_;       // first channel of the chunk
    std::vector<int16_t> shorts_;   // a 16-bit file's chunk, read as it lies (empty for other files)
    std::size_t mono_position_ = 0;
    std::size_t pending_ = 0;       // mono samples not yet taken by the resampler
    std::vector<float> resampled_;
    std::vector<uint8_t> out_bytes_;
    std::size_t out_position_ = 0;
    bool may_hold_not_numbers_ = true;  // float samples, or a codec's
    uint64_t not_numbers_ = 0;
    uint64_t samples_read_ = 0;
};

}  // namespace kavolin
