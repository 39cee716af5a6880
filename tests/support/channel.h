#pragma once
// Channels for measuring a receiver: seeded white Gaussian noise at a signal-to-noise ratio in
// a 2500 Hz bandwidth, a two-path Rayleigh-fading HF channel (Watterson's model), and the
// character error count by edit distance. Audio is float, full scale 1.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kavolin::test {

// A mono file (the first channel of any other); empty when it cannot be read.
std::vector<float> read_audio(const std::filesystem::path& path, int& rate);
// `format` is libsndfile's; false when the file could not be written.
bool write_audio(const std::filesystem::path& path, const std::vector<float>& x, int rate, int format);

// Mean power of the samples that carry sound (exact zeros, the silences, left out).
double signal_power(const std::vector<float>& x);
// Adds noise whose power in 2500 Hz stands `snr_db` below `power`; the same seed, the same noise.
void add_white_noise(std::vector<float>& x, int rate, double power, double snr_db, uint64_t seed);

// A passband that holds nothing to copy, as the cases of a table name it.
struct QuietBand {
    const char* what;
    std::vector<double> carriers;  // Hz
    double noise_db;               // below one carrier's power; none above 90
};

// Steady carriers of amplitude 0.25 at these frequencies, and white noise `noise_db` below one
// carrier's power in 2500 Hz (none above 90): what holds nothing to copy.
std::vector<float> carriers_in_noise(double seconds, int rate, const std::vector<double>& carriers_hz, double noise_db,
                                     uint64_t seed);
// Scales so that the largest sample is `peak` of full scale.
void scale_to_peak(std::vector<float>& x, double peak);

// Two paths of equal mean power, each with its own Rayleigh fading of Gaussian Doppler
// spectrum (`spread_hz` its two-sigma width), the second `delay_s` later. The mean power stays.
std::vector<float> watterson_channel(const std::vector<float>& x, int rate, double delay_s, double spread_hz,
                                     uint64_t seed);

// The signal moved in frequency by `offset_hz(t)`, t in seconds from the start: every component
// of it, by the same amount, as a receiver off tune or a drifting transmitter would hear it.
std::vector<float> frequency_shifted(const std::vector<float>& x, int rate, const std::function<double(double)>& offset_hz);

// Selective fading: the components below and above `split_hz` (the mark and the space, when it
// lies between them) each scaled by its own Rayleigh fading gain, of Gaussian Doppler spectrum
// `spread_hz` wide (two sigma). The mean power stays.
std::vector<float> selective_fading(const std::vector<float>& x, int rate, double split_hz, double spread_hz,
                                    uint64_t seed);

// `y` added to `x` from `start_s` on, scaled so that its power stands `gain_db` above that of
// `x` (the power of the samples that carry sound, as signal_power measures it).
void add_signal(std::vector<float>& x, const std::vector<float>& y, int rate, double gain_db, double start_s);

// An unkeyed carrier at `hz`, full scale, `samples` long.
std::vector<float> steady_carrier(std::size_t samples, int rate, double hz);
// A CW signal at `hz` (moved by `offset_hz(t)` when given), keyed as an operator keys random
// letters at `wpm` words a minute, full scale key down, exact silence key up, with 4 ms edges.
std::vector<float> cw_signal(std::size_t samples, int rate, double hz, double wpm,
                             const std::function<double(double)>& offset_hz = {});

// Insertions, deletions and substitutions that turn `got` into `want`.
std::size_t edit_distance(const std::string& want, const std::string& got);

}  // namespace kavolin::test
