#pragma once
// The mark/space tone detector: a decimated band-pass prefilter and two sliding quadrature
// correlators, one per tone, all in 32-bit integers. Tables are built by Init_detecteur.
#include <array>
#include <cstdint>

namespace kavolin {

struct Station;

constexpr int kPrefilterTaps = 30;
constexpr int kCorrelatorRoom = 1201;     // entries; covers a 9 ms window at the highest tone
constexpr int32_t kOversampling = 8;      // virtual samples per period of a tone

struct Correlator {
    int32_t virtual_rate = 0;             // 8 x frequency, virtual samples per second
    int32_t N = 0;                        // window length, virtual samples, a multiple of 8
    std::array<int32_t, kCorrelatorRoom> sin{};  // x100
    std::array<int32_t, kCorrelatorRoom> cos{};  // x100
    std::array<int32_t, kCorrelatorRoom> delay{};
    int32_t index = 0;
    int32_t last_index = 0;
    int32_t previous_number = 0;          // virtual-sample numbers
    int32_t current_number = 0;
    int32_t S = 0;
    int32_t C = 0;
    // The energy, never negative. Read far less often than the sums change (a few dozen times
    // a character), so it is worked out from S and C only when read after a change.
    mutable int32_t E = 0;
    mutable bool energy_stale = false;
};

struct ToneDetector {
    uint8_t sample = 128;                 // current sample, written by the fetch
    uint16_t samples_per_ms = 0;          // 22

    // Prefilter
    // The last four raw samples, each in the slot of the decimation phase it came at: their
    // sum is all the decimation needs, and one store per sample keeps it.
    std::array<int32_t, 4> history{};
    uint8_t phase = 0;                    // decimation phase 1, 2, 3, 0; kept across inits
    std::array<int32_t, 15> h{};          // coefficients x100000, h[0] for the middle taps
    // The delay line d[0..29], d[0] newest, as a window onto a ring written twice over, so
    // that a new value moves nothing: d[j] is ring[newest + j].
    std::array<int32_t, 2 * kPrefilterTaps> ring{};
    int32_t newest = 0;
    int32_t taps = kPrefilterTaps;
    int32_t centre = 0, low_edge = 0, high_edge = 0;  // Hz
    int32_t previous_output = 0;
    int32_t current_output = 0;
    int32_t x = 0;                        // interpolated prefilter output, what the correlators see

    uint16_t sample_counter = 0;          // wraps at 65536
    Correlator mark;
    Correlator space;
};

// (Re)builds tables and filter from s.params and clears the filter and correlator state,
// except the four-sample history and the decimation phase.
void Init_detecteur(Station& s);
// One step on s.detector.sample.
void Pas_detecteur(Station& s);

// The energy of a correlator as it stands.
int32_t energy(const Correlator& c);
inline int32_t mark_energy(const ToneDetector& t) { return energy(t.mark); }
inline int32_t space_energy(const ToneDetector& t) { return energy(t.space); }
// Delay-line entry j of the prefilter, 0 the newest.
inline int32_t delay_entry(const ToneDetector& t, int j) { return t.ring[static_cast<std::size_t>(t.newest + j)]; }

// The prefilter design on its own: coefficients for a band in Hz, x100000.
std::array<int32_t, 15> Calcul_filtre(int32_t low_edge, int32_t high_edge);

}  // namespace kavolin
