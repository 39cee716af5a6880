/*
 * Measures how much of two tones, mark and space, the sample stream holds. Init_detecteur turns
 * s.params into the prefilter and the reference tables; until it has run, the correlators take in
 * nothing. Pas_detecteur then takes one raw sample a call: every fourth one runs the prefilter,
 * and the values between are interpolated from two of its outputs. Both correlators are offered
 * the same value, but each takes it in only when its own virtual clock moves on.
 */
#include "receive/tone_detector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "station/station.h"

namespace kavolin {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Window of w ms at the virtual rate, rounded up to whole periods. The bounds only guard the
// tables against frequencies no caller should give (0 Hz, or far above the spectrum's top).
int32_t window_length(uint16_t w_ms, int32_t virtual_rate)
{
    // For 9 ms at 17000 virtual samples per second this gives 153, which the next line raises to
    // 160, or 20 periods of 8.
    int32_t n = static_cast<int32_t>(int64_t{w_ms} * virtual_rate / 1000);
    if (n % kOversampling != 0) n += kOversampling - n % kOversampling;
    return std::clamp(n, kOversampling, kCorrelatorRoom / kOversampling * kOversampling);
}

void build_references(Correlator& c, uint16_t frequency)
{
    // With eight virtual samples a period, the sine entries run 0, 71, 100, 71, 0, -71, -100, -71
    // and repeat.
    for (int32_t i = 0; i < c.N; ++i) {
        const float t = static_cast<float>(i) * 1000000.0f / static_cast<float>(c.virtual_rate);
        const float angle = t * 2.0f * kPi * static_cast<float>(frequency) / 1000000.0f;
        c.sin[i] = static_cast<int32_t>(std::lround(100.0f * std::sin(angle)));
        c.cos[i] = static_cast<int32_t>(std::lround(100.0f * std::cos(angle)));
    }
}

// S and C must equal the delay line weighted by the tables, because update only adds differences;
// line and sums are therefore cleared together.
void clear_correlator(Correlator& c)
{
    c.delay.fill(0);
    c.S = 0;
    c.C = 0;
    c.index = 0;
}

int32_t half_width(uint16_t speed)
{
    switch (speed) {
    case 45: return 150;
    case 8: return 100;
    default: return 320;
    }
}

// Slot i keeps its reference value for good, so replacing the old sample there changes each sum by
// reference times difference. In integers this is exact, and the sums never drift however long
// they run.
void update(Correlator& c, int32_t x)
{
    const int32_t i = c.index;
    const int32_t diff = x - c.delay[i];
    c.S += c.sin[i] * diff;
    c.C += c.cos[i] * diff;
    c.energy_stale = true;
    c.delay[i] = x;
    c.index = i == c.last_index ? 0 : i + 1;
}

[[gnu::always_inline]] inline void clock_correlator(Correlator& c, uint16_t counter, int32_t x)
{
    c.previous_number = c.current_number;
    // In 32 bits while the product fits (every tone below 8192 Hz), which divides faster; in 64
    // for a tone above, so that it cannot overflow.
    if (c.virtual_rate >= 0 && c.virtual_rate <= UINT16_MAX)
        c.current_number = static_cast<int32_t>(uint32_t{counter} * static_cast<uint32_t>(c.virtual_rate) /
                                                static_cast<uint32_t>(kRateConstant));
    else
        c.current_number = static_cast<int32_t>(int64_t{counter} * c.virtual_rate / kRateConstant);
    if (c.current_number != c.previous_number) update(c, x);
}

}  // namespace

int32_t energy(const Correlator& c)
{
    if (c.energy_stale) {
        // Dividing by N first makes energies comparable between the two tones, whose windows
        // differ in length. A tone of amplitude 100 in phase with the sine table gives about 5000
        // here, and an energy near 520000.
        const int32_t sv = std::abs(c.S) / c.N;
        const int32_t cv = std::abs(c.C) / c.N;
        // A full-scale input shaped against the filter can carry the sum of squares past 2^31;
        // divided by 48 it always fits again.
        c.E = static_cast<int32_t>((int64_t{sv} * sv + int64_t{cv} * cv) / 48);
        c.energy_stale = false;
    }
    return c.E;
}

std::array<int32_t, 15> Calcul_filtre(int32_t low_edge, int32_t high_edge)
{
    std::array<int32_t, 15> h{};
    const int32_t decimated_rate = kRateConstant / 4;
    const float r = 1.0f / static_cast<float>(decimated_rate);
    for (int k = 0; k < 15; ++k) {
        // The 30 taps are symmetric about a point between the middle two, so only half are
        // computed, and t starts at 0.5 and never makes the division one by zero.
        const float t = static_cast<float>(k) + 0.5f;
        const float high = std::sin(2.0f * kPi * t * r * static_cast<float>(high_edge)) / (kPi * t);
        const float low = std::sin(2.0f * kPi * t * r * static_cast<float>(low_edge)) / (kPi * t);
        const float band = high - low;
        const float window = 0.54f + 0.46f * std::cos(2.0f * kPi * t / static_cast<float>(kPrefilterTaps));
        h[k] = static_cast<int32_t>(std::lround(band * window * 100000.0f));
    }
    return h;
}

void Init_detecteur(Station& s)
{
    ToneDetector& t = s.detector;
    const EngineParameters& p = s.params;
    t.samples_per_ms = static_cast<uint16_t>(kRateConstant / 1000);
    t.mark.virtual_rate = kOversampling * p.mark;
    t.space.virtual_rate = kOversampling * p.space;
    t.sample_counter = 0;
    for (Correlator* c : {&t.mark, &t.space}) {
        // This has to come before N and the sums change, and N is still 0 at the first set-up,
        // when energy could not divide by it.
        if (c->N > 0) energy(*c);  // the energy of the old sums stands until the first virtual sample
        c->previous_number = 0;
        c->current_number = 0;
        c->N = window_length(p.window_ms, c->virtual_rate);
        c->last_index = c->N - 1;
        clear_correlator(*c);
    }
    build_references(t.space, p.space);
    build_references(t.mark, p.mark);

    t.taps = kPrefilterTaps;
    // Tones of 2125 and 2295 Hz at speed 45 give a centre of 2210 and a band from 2060 to 2360 Hz.
    t.centre = (int32_t{p.mark} + int32_t{p.space}) / 2;
    t.low_edge = t.centre - half_width(p.speed);
    t.high_edge = t.centre + half_width(p.speed);
    t.ring.fill(0);
    t.newest = 0;
    t.h = Calcul_filtre(t.low_edge, t.high_edge);
    t.previous_output = 0;
    t.current_output = 0;
}

void Pas_detecteur(Station& s)
{
    ToneDetector& t = s.detector;
    ++t.sample_counter;
    t.phase = t.phase == 3 ? 0 : static_cast<uint8_t>(t.phase + 1);
    t.history[t.phase] = t.sample;

    if (t.phase == 0) {
        // 510 is four times the mid-scale value 127.5.
        const int32_t v = (t.history[0] + t.history[1] + t.history[2] + t.history[3] - 510) / 2;
        // The old output is saved before the filter overwrites it, as the next three steps
        // interpolate between the two.
        t.previous_output = t.current_output;
        // From 0 the position goes to 29; the value is then stored at 29 and 59, and the filter
        // reads 29 to 58 without wrapping.
        t.newest = t.newest == 0 ? kPrefilterTaps - 1 : t.newest - 1;
        const int32_t entering = s.params.speed == 45 ? v * 100 / 73 : v;
        t.ring[static_cast<std::size_t>(t.newest)] = entering;
        t.ring[static_cast<std::size_t>(t.newest + kPrefilterTaps)] = entering;
        const int32_t* d = t.ring.data() + t.newest;
        int32_t acc = 0;
        // Entries equally far from the middle share a coefficient, so they are added first and 15
        // products do for 30 taps.
        for (int k = 0; k < 15; ++k) acc += (d[14 - k] + d[15 + k]) * t.h[static_cast<std::size_t>(k)];
        t.current_output = acc / 100000;
        t.x = t.previous_output;
    } else {
        // With outputs 0 then 40, phases 0 to 3 give 0, 10, 20 and 30, and the next phase 0 gives
        // 40.
        t.x = t.previous_output + ((t.current_output - t.previous_output) * t.phase) / 4;
    }

    clock_correlator(t.mark, t.sample_counter, t.x);
    clock_correlator(t.space, t.sample_counter, t.x);
}

}  // namespace kavolin
