#pragma once
// A small phase-continuous two-tone FSK generator, independent of the transmit chain, that
// streams audio into a file in any format libsndfile writes. Double precision throughout.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct sf_private_tag;

namespace kavolin::test {

struct FskTones {
    double mark_hz = 1275;
    double space_hz = 1445;
    double bit_seconds = 0.022;  // 45 baud as this program keys it
    double stop_bits = 1.5;
    double amplitude = 0.5;      // of full scale
    double noise_rms = 0;        // white Gaussian noise added, of full scale
    uint64_t noise_seed = 1;     // the same seed gives the same noise on every machine
    double space_gain = 1.0;     // the space tone's amplitude against the mark's
};

class FskWriter {
public:
    // `format` is libsndfile's, e.g. SF_FORMAT_WAV | SF_FORMAT_PCM_U8. The tone is written to
    // every channel, with the later channels at half amplitude so that a reader that mixes or
    // picks the wrong channel shows.
    FskWriter(const std::filesystem::path& path, int rate, int format, FskTones tones, int channels = 1);
    // Into memory instead, as unsigned 8-bit samples the way a sound card delivers them.
    FskWriter(std::vector<uint8_t>& samples, int rate, FskTones tones);
    ~FskWriter();
    FskWriter(const FskWriter&) = delete;
    FskWriter& operator=(const FskWriter&) = delete;

    bool ok() const { return file_ != nullptr || memory_ != nullptr; }
    const FskTones& tones() const { return tones_; }
    void set_tones(const FskTones& t) { tones_ = t; }

    void tone(double hz, double seconds);
    void silence(double seconds);
    void mark(double seconds) { tone(tones_.mark_hz, seconds); }
    // Start element (space), five bits least significant first, stop element (mark).
    void character(uint8_t code);
    void characters(const std::vector<uint8_t>& codes);
    // Flushes and closes; false when the file could not be written.
    bool close();

private:
    void emit(double value);

    sf_private_tag* file_ = nullptr;
    std::vector<uint8_t>* memory_ = nullptr;
    int rate_;
    int channels_;
    FskTones tones_;
    double phase_ = 0;          // radians
    double elapsed_ = 0;        // seconds asked for so far
    int64_t written_ = 0;       // frames written
    std::vector<double> buffer_;
    bool failed_ = false;
    uint64_t noise_state_;
    double spare_gauss_ = 0;
    bool has_spare_ = false;
    double gauss();
};

// Five-bit codes for text in the alphabet of ITA2 letters and this program's figures, with
// the shift codes a sender inserts (letters first). Carriage return is followed by line feed.
std::vector<uint8_t> ita2_codes(const std::string& text);
// The same text keyed as most senders (minimodem among them) key it: a shift in front of the
// first character, and after every space letters assumed, so FIGS again before figures and no
// LTRS before letters.
std::vector<uint8_t> unshift_on_space_codes(const std::string& text);

}  // namespace kavolin::test
