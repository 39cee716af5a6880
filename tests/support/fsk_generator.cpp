/*
 * Synthesizes keyed two-tone audio one sample at a time, either into a sound file through a block
 * buffer or straight into a caller's byte vector. Text first becomes five-bit codes with shifts,
 * each code becomes a run of tones, and every sample passes through one function that adds the
 * noise and picks the destination. Tones and silences advance the same clock and frame count, so
 * calls must come in playing order. A file's last partial block is written only on closing, which
 * the destructor does if the caller has not.
 */
#include "support/fsk_generator.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavolin::test {

namespace {

constexpr std::size_t kBufferFrames = 4096;

// The expected alphabet written out independently of the decoder's tables: position = code.
constexpr char kLetters[] = "\x01" "E\nA SIU\rDRJNFCKTZLWHYPQOBG\x02MXV\x03";
constexpr char kFigures[] = "\x01" "3\n- '87\r$4*,!:(5+)2#6019?&\x02./=\x03";

}  // namespace

FskWriter::FskWriter(const std::filesystem::path& path, int rate, int format, FskTones tones, int channels)
    : rate_(rate), channels_(channels), tones_(tones), noise_state_(tones.noise_seed)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    file_ = sf_open(path.c_str(), SFM_WRITE, &info);
    // Noise peaks past full scale clip as a sound card would, instead of wrapping round.
    if (file_) sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    buffer_.reserve(kBufferFrames * static_cast<std::size_t>(channels));
}

FskWriter::FskWriter(std::vector<uint8_t>& samples, int rate, FskTones tones)
    : memory_(&samples), rate_(rate), channels_(1), tones_(tones), noise_state_(tones.noise_seed)
{
}

// Box-Muller on splitmix64: the library's distributions differ between implementations.
double FskWriter::gauss()
{
    // Each pair of uniform draws gives two Gaussian values; the second waits here for the next
    // call, so the sequence depends only on the seed and the number of calls.
    if (has_spare_) {
        has_spare_ = false;
        return spare_gauss_;
    }
    const auto uniform = [this] {
        uint64_t z = (noise_state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // The top 53 bits fill a double exactly, and the added half keeps zero away from the
        // logarithm below.
        return (static_cast<double>(z >> 11) + 0.5) / 9007199254740992.0;  // (0, 1)
    };
    const double r = std::sqrt(-2 * std::log(uniform()));
    const double a = 2 * std::numbers::pi * uniform();
    spare_gauss_ = r * std::sin(a);
    has_spare_ = true;
    return r * std::cos(a);
}

FskWriter::~FskWriter() { close(); }

void FskWriter::emit(double value)
{
    if (tones_.noise_rms > 0) value += tones_.noise_rms * gauss();
    if (memory_) {
        // Silence sits at 128: a value of 0.5 gives 192, while 1.0 gives 256 and is clamped to
        // 255.
        memory_->push_back(static_cast<uint8_t>(std::clamp(std::lround(value * 128) + 128, 0L, 255L)));
        return;
    }
    for (int c = 0; c < channels_; ++c) buffer_.push_back(c == 0 ? value : value / 2);
    // The buffer holds interleaved samples, so its limit and the count handed to the library are
    // both converted by the number of channels.
    if (buffer_.size() >= kBufferFrames * static_cast<std::size_t>(channels_)) {
        const sf_count_t frames = static_cast<sf_count_t>(buffer_.size() / channels_);
        if (sf_writef_double(file_, buffer_.data(), frames) != frames) failed_ = true;
        buffer_.clear();
    }
}

void FskWriter::tone(double hz, double seconds)
{
    if (!ok()) return;
    // Summing the time before rounding keeps errors from piling up: at 11025 Hz, elements of 0.022
    // s end at frames 243 and 485, so they last 243 and 242 frames.
    elapsed_ += seconds;
    // Element edges fall on the nearest sample of exact time, so durations never drift.
    const int64_t end = std::llround(elapsed_ * rate_);
    const double step = 2 * std::numbers::pi * hz / rate_;
    for (; written_ < end; ++written_) {
        emit(tones_.amplitude * (hz == tones_.space_hz ? tones_.space_gain : 1.0) * std::sin(phase_));
        // The phase carries over to the next tone, whatever its frequency, so keying makes no jump
        // in the waveform.
        phase_ = std::fmod(phase_ + step, 2 * std::numbers::pi);
    }
}

void FskWriter::silence(double seconds)
{
    if (!ok()) return;
    elapsed_ += seconds;
    const int64_t end = std::llround(elapsed_ * rate_);
    // Noise is still added here, and the phase stays where the last tone left it.
    for (; written_ < end; ++written_) emit(0.0);
}

void FskWriter::character(uint8_t code)
{
    // Code 1 is sent as space, mark, four spaces, then the stop mark: 7.5 elements, or 0.165 s
    // with the default timing. Bits above the fifth are ignored.
    tone(tones_.space_hz, tones_.bit_seconds);
    for (int b = 0; b < 5; ++b) tone((code >> b) & 1 ? tones_.mark_hz : tones_.space_hz, tones_.bit_seconds);
    tone(tones_.mark_hz, tones_.bit_seconds * tones_.stop_bits);
}

void FskWriter::characters(const std::vector<uint8_t>& codes)
{
    for (uint8_t c : codes) character(c);
}

bool FskWriter::close()
{
    if (memory_) return true;
    if (!file_) return false;
    if (!buffer_.empty()) {
        const sf_count_t frames = static_cast<sf_count_t>(buffer_.size() / channels_);
        if (sf_writef_double(file_, buffer_.data(), frames) != frames) failed_ = true;
        buffer_.clear();
    }
    if (sf_close(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

namespace {

// The code of `ch` in one column of the code table, or -1.
int code_in(const char* column, char ch)
{
    // Position 0 is skipped because a match there could not be told from a code worth sending;
    // callers test for a result above zero.
    for (int i = 1; i < 32; ++i)
        if (column[i] == ch) return i;
    return -1;
}

}  // namespace

std::vector<uint8_t> ita2_codes(const std::string& text)
{
    // Opening with the letters shift puts the receiver in a known state. "A1 2" gives 31, 3, 27,
    // 23, 4, 19: the space leaves figures in force. Characters in neither column are dropped.
    std::vector<uint8_t> out{31};
    bool letters = true;
    for (char ch : text) {
        if (ch == ' ' || ch == '\r') {
            out.push_back(ch == ' ' ? 4 : 8);
            if (ch == '\r') out.push_back(2);
            continue;
        }
        if (int c = code_in(kLetters, ch); c > 0) {
            if (!letters) out.push_back(31);
            letters = true;
            out.push_back(static_cast<uint8_t>(c));
        } else if (int f = code_in(kFigures, ch); f > 0) {
            if (letters) out.push_back(27);
            letters = false;
            out.push_back(static_cast<uint8_t>(f));
        }
    }
    return out;
}

std::vector<uint8_t> unshift_on_space_codes(const std::string& text)
{
    std::vector<uint8_t> out;
    enum { kUnknown, kInLetters, kInFigures } shift = kUnknown;
    for (char ch : text) {
        if (ch == ' ' || ch == '\r') {
            if (shift == kUnknown) out.push_back(31);
            out.push_back(ch == ' ' ? 4 : 8);
            if (ch == '\r') out.push_back(2);
            // A space returns to letters, but a carriage return keeps a known shift. "A1 2"
            // therefore gives 31, 3, 27, 23, 4, 27, 19, with the figures shift repeated after the
            // space.
            shift = ch == ' ' || shift == kUnknown ? kInLetters : shift;
            continue;
        }
        if (int c = code_in(kLetters, ch); c > 0) {
            if (shift != kInLetters) out.push_back(31);
            shift = kInLetters;
            out.push_back(static_cast<uint8_t>(c));
        } else if (int f = code_in(kFigures, ch); f > 0) {
            if (shift != kInFigures) out.push_back(27);
            shift = kInFigures;
            out.push_back(static_cast<uint8_t>(f));
        }
    }
    return out;
}

}  // namespace kavolin::test
