#pragma once
// A wideband receiver's I/Q span for the skimmer's tests and benchmark: phase-continuous
// complex FSK signals at offsets from the span's centre, each at its SNR in 2500 Hz against
// seeded complex white noise. Interleaved I and Q, float.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kavolin::test {

struct IqSource {
    std::string text;
    double mark_hz = 0, space_hz = 170;  // from the span's centre
    double baud = 10000.0 / 220;
    double snr_db = 20;
    double start_s = 0;
    double lead_s = 0.5;                 // mark before the first character
    bool repeat = false;                 // the text again and again to the end of the recording
};

std::vector<float> iq_mix(const std::vector<IqSource>& sources, int rate, double seconds, uint64_t seed);

// As a float stereo WAV file, I left, Q right.
bool write_iq_wav(const std::filesystem::path& path, const std::vector<float>& iq, int rate);

}  // namespace kavolin::test
