#include "sound/audio_file_reader.h"

#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace kavolin {

namespace {

constexpr std::size_t kChunkFrames = 4096;
// The resampler's output per call. Fixed, not scaled by the ratio: a header claiming a rate
// of a few Hz would otherwise ask for hundreds of megabytes. The resampler takes only as
// much input as this room allows and keeps the rest.
constexpr std::size_t kResampledFrames = 16384;
static_assert(kResampledFrames >= kChunkFrames, "the output bytes also hold a chunk taken unresampled");

}  // namespace

std::string AudioFileReader::refused_rate(int hz)
{
    if (hz < kLowestRate)
        return "its sample rate, " + std::to_string(hz) + " Hz, is too low to decode (" +
               std::to_string(kLowestRate) + " Hz at least)";
    if (hz > kHighestRate)
        return "its sample rate, " + std::to_string(hz) + " Hz, is too high to decode (" +
               std::to_string(kHighestRate) + " Hz at most)";
    return {};
}

AudioFileReader::AudioFileReader(const std::string& path)
{
    SF_INFO info{};
    name_ = path == "-" ? "standard input" : path;
    const std::string& name = name_;
    if (path == "-") {
        file_ = sf_open_fd(STDIN_FILENO, SFM_READ, &info, 0);
    } else {
        // libsndfile's own report does not tell a missing file from one that is not audio.
        std::FILE* probe = std::fopen(path.c_str(), "rb");
        if (!probe) {
            error_ = name + ": " + std::strerror(errno);
            return;
        }
        std::fclose(probe);
        file_ = sf_open(path.c_str(), SFM_READ, &info);
    }
    if (!file_) {
        error_ = name + ": not an audio file that can be read (" + sf_strerror(nullptr) + ")";
        return;
    }
    std::string refusal;
    if (info.channels < 1) refusal = "the file holds no audio channel";
    else if (info.channels > kMostChannels) refusal = "the file declares " + std::to_string(info.channels) + " channels";
    else refusal = refused_rate(info.samplerate);
    if (!refusal.empty()) {
        sf_close(file_);
        file_ = nullptr;
        error_ = name + ": " + refusal;
        return;
    }
    file_rate_ = info.samplerate;
    channels_ = info.channels;
    frames_.resize(kChunkFrames * static_cast<std::size_t>(channels_));
    mono_.resize(kChunkFrames);
    const int sub = info.format & SF_FORMAT_SUBMASK;
    if (sub == SF_FORMAT_PCM_16) shorts_.resize(frames_.size());
    // Integer samples are always numbers: only the others are looked at.
    may_hold_not_numbers_ = sub != SF_FORMAT_PCM_S8 && sub != SF_FORMAT_PCM_U8 && sub != SF_FORMAT_PCM_16 &&
                            sub != SF_FORMAT_PCM_24 && sub != SF_FORMAT_PCM_32 && sub != SF_FORMAT_ULAW &&
                            sub != SF_FORMAT_ALAW;
}

AudioFileReader::~AudioFileReader()
{
    if (resampler_) soxr_delete(resampler_);
    if (file_) sf_close(file_);
}

bool AudioFileReader::set_output(uint32_t rate, uint16_t bits)
{
    if (!file_ || rate == 0 || (bits != 8 && bits != 16)) return false;
    bits_ = bits;
    if (rate == rate_) return true;
    rate_ = rate;
    if (resampler_) {
        soxr_delete(resampler_);
        resampler_ = nullptr;
    }
    if (static_cast<uint32_t>(file_rate_) != rate) {
        soxr_error_t err = nullptr;
        resampler_ = soxr_create(file_rate_, rate, 1, &err, nullptr, nullptr, nullptr);
        if (err || !resampler_) return false;
    }
    resampled_.resize(kResampledFrames);
    out_bytes_.reserve(resampled_.size() * 2);
    return true;
}

// std::lround of a float, without the library call: widened to double the float takes the
// half exactly, so truncating rounds half away from zero as lround does. Past what a long
// holds, and for a NaN, lround gives LONG_MIN, and so does this.
inline long rounded(float y)
{
    if (!(y > -9.2e18f && y < 9.2e18f)) [[unlikely]]
        return LONG_MIN;
    const double d = static_cast<double>(y);
    return static_cast<long>(d + std::copysign(0.5, d));
}

void AudioFileReader::convert(const float* from, std::size_t count)
{
    out_position_ = 0;
    out_bytes_.resize(bits_ == 8 ? count : 2 * count);
    uint8_t* out = out_bytes_.data();
    if (bits_ == 8) {
        for (std::size_t i = 0; i < count; ++i) {
            const long r = rounded(from[i] * 128.0f);
            out[i] = static_cast<uint8_t>(r == LONG_MIN ? 0 : std::clamp(r + 128, 0L, 255L));
        }
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const long v = std::clamp(rounded(from[i] * 32768.0f), -32768L, 32767L);
        out[2 * i] = static_cast<uint8_t>(v & 0xFF);
        out[2 * i + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    }
}

std::string AudioFileReader::not_numbers_report() const
{
    if (not_numbers_ == 0) return {};
    return name_ + ": " + std::to_string(not_numbers_) + " of its " + std::to_string(samples_read_) +
           " samples are not numbers (NaN or infinite); they were read as silence";
}

// A NaN would stay in every filter it passes through, and silence the decoder for good.
void AudioFileReader::silence_not_numbers(float* samples, std::size_t count)
{
    samples_read_ += count;
    if (!may_hold_not_numbers_) return;
    for (std::size_t i = 0; i < count; ++i) {
        if (!std::isfinite(samples[i])) [[unlikely]] {
            samples[i] = 0.0f;
            ++not_numbers_;
        }
    }
}

bool AudioFileReader::refill()
{
    while (!ended_) {
        if (pending_ == 0 && !file_done_) {
            const sf_count_t got = sf_readf_float(file_, frames_.data(), kChunkFrames);
            if (got <= 0) {
                file_done_ = true;
            } else {
                for (sf_count_t i = 0; i < got; ++i) mono_[i] = frames_[i * channels_];
                mono_position_ = 0;
                pending_ = static_cast<std::size_t>(got);
                silence_not_numbers(mono_.data(), pending_);
            }
        }
        if (!resampler_) {
            if (pending_ == 0) {
                ended_ = file_done_;
                continue;
            }
            convert(mono_.data() + mono_position_, pending_);
            pending_ = 0;
            return true;
        }
        std::size_t used = 0, made = 0;
        // A null input tells the resampler the end has come, so that it gives its tail.
        const float* in = pending_ ? mono_.data() + mono_position_ : nullptr;
        soxr_process(resampler_, in, pending_, &used, resampled_.data(), resampled_.size(), &made);
        mono_position_ += used;
        pending_ -= used;
        if (made > 0) {
            convert(resampled_.data(), made);
            return true;
        }
        if (file_done_ && pending_ == 0) ended_ = true;
    }
    return false;
}

std::size_t AudioFileReader::read_native(float* to, std::size_t max)
{
    std::size_t done = 0;
    while (done < max && !file_done_) {
        const auto want = static_cast<sf_count_t>(std::min(max - done, kChunkFrames));
        // A mono file's frames are its samples: read in place.
        float* into = channels_ == 1 ? to + done : frames_.data();
        const sf_count_t got = shorts_.empty() ? sf_readf_float(file_, into, want) : sf_readf_short(file_, shorts_.data(), want);
        if (got <= 0) {
            file_done_ = ended_ = true;
            break;
        }
        // 16-bit samples scaled here as libsndfile would, to the same floats; a mono file's in a
        // plain run, which vectorises.
        const auto n = static_cast<std::size_t>(got), step = static_cast<std::size_t>(channels_);
        if (!shorts_.empty() && step == 1)
            for (std::size_t i = 0; i < n; ++i) to[done + i] = shorts_[i] * (1.0f / 32768);
        else if (!shorts_.empty())
            for (std::size_t i = 0; i < n; ++i) to[done + i] = shorts_[i * step] * (1.0f / 32768);
        else if (channels_ != 1)
            for (sf_count_t i = 0; i < got; ++i) to[done + static_cast<std::size_t>(i)] = frames_[static_cast<std::size_t>(i * channels_)];
        silence_not_numbers(to + done, n);
        done += n;
    }
    return done;
}

std::size_t AudioFileReader::read(uint8_t* to, std::size_t max)
{
    std::size_t done = 0;
    while (done < max) {
        if (out_position_ == out_bytes_.size() && !refill()) break;
        const std::size_t n = std::min(max - done, out_bytes_.size() - out_position_);
        std::memcpy(to + done, out_bytes_.data() + out_position_, n);
        out_position_ += n;
        done += n;
    }
    return done;
}

}  // namespace kavolin
