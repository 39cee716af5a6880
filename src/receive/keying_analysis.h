#pragma once
// Whether a pair of tones is one frequency-shift keyed signal, and its speed and sense: the
// two tones' envelopes over a stretch of audio, the moments the keying changes tone, and the
// likelihood of the runs between them at each of the four speeds.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kavolin {

// The speeds a sender keys at, bits a second, and as the program names them.
struct BandSpeed {
    uint16_t speed;  // 45, 50, 75, 100
    double baud;     // 45.45, 50, 75, 100
};
inline constexpr BandSpeed kBandSpeeds[] = {{45, 10000.0 / 220}, {50, 50}, {75, 75}, {100, 100}};

struct KeyingVerdict {
    bool keyed = false;          // one signal keyed between the two tones at one of the speeds
    BandSpeed speed{45, 10000.0 / 220};
    bool mark_is_higher = false; // the idle and stop tone is the higher one
    int sense_margin = 0;        // how many more of the mark's runs than of the other tone's say so
    int runs = 0;                // runs of one tone measured
    double fit = 0;              // nats a run the best speed explains over no rhythm at all
    double contrast = 0;         // the tone that is on over the one that is off, amplitudes
    double steadiness = 0;       // share of the time the pair carries its whole level
    double first_edge = 0;       // samples into the stretch where the first change of tone was seen
};

class KeyingAnalysis {
public:
    // `x`: n samples at `rate`; the two tones in Hz, low below high.
    KeyingVerdict analyse(const float* x, std::size_t n, double rate, double low_hz, double high_hz);
    // Where the last analysis saw the keying change tone: samples into its stretch, in order.
    const std::vector<double>& edges() const { return best_edges_; }

private:
    // The keying measured as if at `speed`: runs, their fit, contrast and steadiness.
    KeyingVerdict measure(const float* x, std::size_t n, double rate, double low_hz, double high_hz,
                          const BandSpeed& speed);
    // Each tone's level of the moment, from the envelope value `first` on, into local_low_/local_high_.
    void local_level(std::size_t first, double low_level, double high_level);
    void envelope(const float* x, std::size_t n, double rate, double hz, std::size_t length,
                  std::vector<float>& out);

    std::vector<float> low_, high_;  // envelopes, one value every kStep samples
    std::vector<double> ring_;       // the moving sums' inputs
    std::vector<double> edges_;
    std::vector<double> runs_;       // samples between two changes of tone
    std::vector<uint8_t> tone_;      // the tone of each run: 0 low, 1 high
    std::vector<double> best_edges_, best_runs_;  // those of the speed that fitted best
    std::vector<uint8_t> best_tones_;
    std::vector<float> on_low_, on_high_, stronger_, weaker_;  // working buffers, kept between analyses
    std::vector<double> timed_;
    std::vector<float> local_low_, local_high_;
};

}  // namespace kavolin
