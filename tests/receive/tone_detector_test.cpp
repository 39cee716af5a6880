/*
 * Drives the tone detector one sample at a time and checks its prefilter, correlator windows,
 * reference tables and mark and space energies. The fixture derives the speed settings and tones
 * before Init_detecteur builds the detector from them, then passes samples through Pas_detecteur.
 * Some tests use synthetic tones, while others write correlator sums or counters directly to reach
 * states that ordinary input would take long to produce.
 */
#include "receive/tone_detector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "receive/receive_control.h"
#include "station/station.h"
#include "support/fakes.h"

namespace kavolin::test {
namespace {

class ToneDetectorTest : public ::testing::Test {
protected:
    void set_up(uint16_t speed, uint8_t reversed = 0)
    {
        s.params.speed = speed;
        s.params.reversed = reversed;
        // Order matters: window length and tones must be settled before Init_detecteur computes
        // the filter and the correlator lengths from them.
        Parametres_vitesse(s);
        Frequences_defaut(s);
        Init_detecteur(s);
    }
    void feed(uint8_t sample)
    {
        s.detector.sample = sample;
        Pas_detecteur(s);
    }
    // A steady tone of `amplitude` sample units around 128 for `count` samples.
    void feed_tone(double hz, double amplitude, int count)
    {
        // n_ runs on between calls, so feeding the same frequency again continues its phase
        // instead of starting a new burst.
        for (int i = 0; i < count; ++i, ++n_)
            feed(static_cast<uint8_t>(std::lround(128 + amplitude * std::sin(2 * std::numbers::pi * hz * n_ / 22050))));
    }

    RecordingMessages messages;
    ManualClock clock;
    Station s{messages, clock};
    long n_ = 0;
};

TEST_F(ToneDetectorTest, PrefilterCoefficientsMatchBothDefaultBands)
{
    const std::array<int32_t, 15> narrow = {7747, -7209, -7355, 5915, 6136, -4235, -4435, 2594,
                                            2707, -1315, -1342, 529,  525,  -174, -197};
    const std::array<int32_t, 15> wide = {15246, -17825, -8637, 14418, 2566, -7591, 96, 1790,
                                          -37,   694,    -515,  -763,  495,  297,   -258};
    set_up(45);
    EXPECT_EQ(s.detector.centre, 1360);
    EXPECT_EQ(s.detector.low_edge, 1210);
    EXPECT_EQ(s.detector.high_edge, 1510);
    EXPECT_EQ(s.detector.h, narrow);
    // These speeds share 1275 and 1700 Hz, so the centre is 2975 / 2 = 1487 and the band reaches
    // 320 Hz either side, against 150 Hz for the narrow pair.
    for (uint16_t speed : {50, 75, 100}) {
        set_up(speed);
        EXPECT_EQ(s.detector.centre, 1487);
        EXPECT_EQ(s.detector.low_edge, 1167);
        EXPECT_EQ(s.detector.high_edge, 1807);
        EXPECT_EQ(s.detector.h, wide) << speed;
    }
}

TEST_F(ToneDetectorTest, WindowLengthsFollowSpeedAndTone)
{
    struct Case {
        uint16_t speed;
        uint16_t window_ms;
        int32_t mark_n, space_n;
    };
    // Lengths fit eight steps per tone cycle, rounded up to whole cycles: 1275 * 8 * 9 / 1000 is
    // 91, which becomes 96, while 1445 gives 104, already a multiple of 8.
    for (const Case c : {Case{45, 9, 96, 104}, Case{50, 8, 88, 112}, Case{75, 6, 64, 88}, Case{100, 3, 32, 40}}) {
        set_up(c.speed);
        EXPECT_EQ(s.params.window_ms, c.window_ms);
        EXPECT_EQ(s.detector.mark.N, c.mark_n) << c.speed;
        EXPECT_EQ(s.detector.space.N, c.space_n) << c.speed;
        EXPECT_EQ(s.detector.mark.last_index, c.mark_n - 1);
    }
}

TEST_F(ToneDetectorTest, ReferencesArePeriodEightWhateverTheTone)
{
    // One cycle in 45 degree steps, scaled by 100. It sums to zero, so a constant offset cancels
    // over a window of whole cycles.
    const int32_t sin8[8] = {0, 71, 100, 71, 0, -71, -100, -71};
    const int32_t cos8[8] = {100, 71, 0, -71, -100, -71, 0, 71};
    s.params.tuned = 1;
    s.params.mark = 2207;  // an odd tone, as click-to-tune may leave
    s.params.space = 1991;
    set_up(45);
    for (const Correlator* c : {&s.detector.mark, &s.detector.space}) {
        for (int32_t i = 0; i < c->N; ++i) {
            ASSERT_EQ(c->sin[i], sin8[i % 8]) << i;
            ASSERT_EQ(c->cos[i], cos8[i % 8]) << i;
        }
    }
}

TEST_F(ToneDetectorTest, SilenceGivesNoEnergy)
{
    set_up(45);
    for (int i = 0; i < 5000; ++i) feed(128);
    EXPECT_EQ(mark_energy(s.detector), 0);
    EXPECT_EQ(space_energy(s.detector), 0);
}

TEST_F(ToneDetectorTest, WeakMarkToneStandsOutOfTheSpaceCorrelator)
{
    set_up(45);
    feed_tone(1275, 3, 2205);  // 100 ms, well beyond the 9 ms window
    EXPECT_GT(mark_energy(s.detector), 316);
    EXPECT_LT(space_energy(s.detector) * 10, mark_energy(s.detector));
}

// Space is fed before mark, so the second comparison also requires the old tone's energy to have
// left the window; 2205 samples are 100 ms, far longer than any window here.
TEST_F(ToneDetectorTest, EachTonesCorrelatorAnswersOnlyItsOwnTone)
{
    for (uint16_t speed : {45, 50, 75, 100}) {
        set_up(speed);
        feed_tone(s.params.space, 40, 2205);
        EXPECT_GT(space_energy(s.detector), 10 * mark_energy(s.detector)) << speed;
        feed_tone(s.params.mark, 40, 2205);
        EXPECT_GT(mark_energy(s.detector), 10 * space_energy(s.detector)) << speed;
    }
}

TEST_F(ToneDetectorTest, LargestCorrelationsDoNotWrapTheEnergy)
{
    // Both components near the bound a full-scale input can reach: their squares sum past 2^31.
    set_up(50);
    Correlator& m = s.detector.mark;
    // The sums are scaled by N because the energy divides it out again: 35000 squared twice is
    // 2.45e9, above the int32_t limit of about 2.147e9.
    m.S = 35000 * m.N;
    m.C = -35000 * m.N;
    // A correlator does not step on every input sample, so samples are fed until the index moves
    // and the energy is computed from the planted sums.
    const int32_t index = m.index;
    while (m.index == index) feed(128);  // silence: the sums stay as they are
    EXPECT_EQ(mark_energy(s.detector), 51041666);  // (35000^2 + 35000^2) / 48
}

TEST_F(ToneDetectorTest, CounterWrapStillClocksEachCorrelatorOnce)
{
    set_up(45);
    s.detector.sample_counter = 65535;
    // Sets the step numbers that belong to counter 65535, so the wrap to 0 is the one change seen.
    // The number then falls to 0, which must count as a single step, not as none or as many.
    s.detector.mark.current_number = 65535 * s.detector.mark.virtual_rate / 22050;
    s.detector.space.current_number = 65535 * s.detector.space.virtual_rate / 22050;
    const int32_t mark_index = s.detector.mark.index, space_index = s.detector.space.index;
    feed(200);
    EXPECT_EQ(s.detector.sample_counter, 0);
    EXPECT_EQ(s.detector.mark.current_number, 0);
    EXPECT_EQ(s.detector.mark.index, mark_index + 1);
    EXPECT_EQ(s.detector.space.index, space_index + 1);
}

TEST_F(ToneDetectorTest, ReinitialisingRestartsTheSumsButKeepsTablesAndPhase)
{
    set_up(45);
    feed_tone(1275, 40, 2205);
    const auto h = s.detector.h;
    // A copy, not a reference; otherwise the later comparison would check the table against
    // itself.
    const auto references = s.detector.mark.sin;
    const uint8_t phase = s.detector.phase;
    Init_detecteur(s);
    EXPECT_EQ(s.detector.h, h);
    EXPECT_EQ(s.detector.mark.sin, references);
    EXPECT_EQ(s.detector.phase, phase);
    EXPECT_EQ(s.detector.mark.S, 0);
    EXPECT_EQ(s.detector.mark.C, 0);
    // Energy comes back only as the window fills again.
    feed_tone(1275, 40, 22);
    // 22 samples are about 1 ms, a small part of the 9 ms window, while the 441 that follow last
    // 20 ms and fill it.
    const int32_t early = mark_energy(s.detector);
    feed_tone(1275, 40, 441);
    EXPECT_LT(early * 4, mark_energy(s.detector));
}

}  // namespace
}  // namespace kavolin::test
