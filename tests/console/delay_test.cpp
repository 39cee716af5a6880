#include "console/delay.h"

#include <gtest/gtest.h>

#include "shell/station.h"
#include "support/fakes.h"

namespace kavolin {
namespace {

// A millisecond clock that moves on by one every `reads_per_ms` readings, so that the
// calibration's readings, not real time, decide what it measures.
class SteppingClock final : public Clock {
public:
    explicit SteppingClock(uint32_t reads_per_ms) : per_ms_(reads_per_ms) {}
    uint32_t milliseconds() override { return 1000 + reads_++ / per_ms_; }
    std::chrono::system_clock::time_point utc_now() override { return {}; }

private:
    uint32_t per_ms_;
    uint32_t reads_ = 0;
};

struct DelayTest : ::testing::Test {
    test::RecordingMessages messages;
};

TEST_F(DelayTest, CalibrationDividesThePassesByTheElapsedTicksAndAddsAThirtieth)
{
    SteppingClock clock(1);
    Station s(messages, clock);
    Calibre_attente(s);
    // One tick per reading: 279 rounds of 200 increments fit in the 280 ms, n = 55800; the
    // measured loop runs n + 1 passes in one tick: 55801 + 55801 / 30.
    EXPECT_EQ(s.delay.loops_per_ms, 55801 + 1860);
}

TEST_F(DelayTest, AMeasurementThatSeesNoTickIsTakenAgainThenCountsAsOneMillisecond)
{
    // Two readings per tick: the reading after the measured loop always equals the one before.
    SteppingClock clock(2);
    Station s(messages, clock);
    Calibre_attente(s);
    // 559 rounds of 200 before 280 ticks have passed: n = 111800, n + 1 passes "in" 1 ms.
    EXPECT_EQ(s.delay.loops_per_ms, 111801 + 3726);
}

TEST_F(DelayTest, AWaitRunsMillisecondsTimesLoopsPlusOnePasses)
{
    test::ManualClock clock;
    Station s(messages, clock);
    struct Case {
        int32_t loops_per_ms;
        uint16_t ms;
        int64_t passes;
    } cases[] = {
        {1000, 0, 1},              // a zero wait still makes one pass
        {1000, 3, 3001},
        {0, 50, 1},                // before calibration
        {715827883, 3, 2147483650},  // past 32 bits, where a 1000 ms wait lands at 2.2 million loops
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        s.delay.loops_per_ms = c.loops_per_ms;
        s.delay.counter = -1;
        Attente_ms(s, c.ms);
        EXPECT_EQ(s.delay.counter, c.passes);
    }
}

TEST_F(DelayTest, TheToneReachesTheSpeakerWithinItsSixteenBits)
{
    test::ManualClock clock;
    Station s(messages, clock);
    test::RecordingSpeaker speaker;
    s.speaker = &speaker;
    Son_haut_parleur(s, 1000, 300);
    Son_haut_parleur(s, 1000, 65536 + 20);
    Son_haut_parleur(s, 65536 + 1000, 20);  // a pitch too high for 16 bits must not come out as 1000 Hz
    Arret_haut_parleur(s);
    EXPECT_EQ(speaker.tones,
              (std::vector<test::RecordingSpeaker::Tone>{{1000, 300}, {1000, 20}, {UINT16_MAX, 20}}));
    EXPECT_EQ(speaker.stops, 1);
}

}  // namespace
}  // namespace kavolin
