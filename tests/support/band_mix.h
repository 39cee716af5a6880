#pragma once
// A passband of several RTTY signals for the band scan's tests and benchmark: each signal made
// by minimodem, by our own encoder or by the tests' generator, placed at its start time and
// level, summed, with seeded white noise. Audio is float at 22050 Hz, full scale 1.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kavolin::test {

enum class Sender { Generator, Minimodem, Encoder };

struct BandSource {
    Sender sender = Sender::Generator;
    std::string text;           // letters and figures as the alphabet carries them
    double mark_hz = 1275, space_hz = 1445;
    double baud = 10000.0 / 220; // 45.45, 50, 75, 100; our encoder keys 45.45 only
    double level_db = 0;        // of the signal's power against the loudest one's
    double start_s = 0;         // where it begins in the recording
    double lead_s = 0.3;        // mark before the first character
    // The generator's sender goes quiet (carrier off) for `pause_s` after this many characters
    // of the text, as an operator between two overs; 0 for none.
    std::size_t pause_after = 0;
    double pause_s = 0;
    // Through a two-path HF channel (1 ms apart, 0.5 Hz spread), its own fading from this seed; 0 for none.
    uint64_t fading_seed = 0;
};

// The signal alone, at unit amplitude before any fading, from its start to its end; empty when
// its sender failed.
// `work` is a folder for the senders' files.
std::vector<float> band_source(const BandSource& s, const std::filesystem::path& work);

// All of them summed at their levels (the loudest at `peak` amplitude), `seconds` long, with
// white noise `noise_db` below the loudest signal's power in 2500 Hz (none when above 90).
std::vector<float> band_mix(const std::vector<BandSource>& sources, double seconds, double peak, double noise_db,
                            uint64_t seed, const std::filesystem::path& work);

// As band_mix, but only source `which` and the same noise: what the single-signal receiver hears.
std::vector<float> band_single(const std::vector<BandSource>& sources, std::size_t which, double seconds, double peak,
                               double noise_db, uint64_t seed, const std::filesystem::path& work);

// The samples a sound card delivers for the audio: unsigned 8-bit, 128 the zero line, clipped.
std::vector<uint8_t> card_samples(const std::vector<float>& x);

}  // namespace kavolin::test
