/*
 * Checks that Attente_ms blocks for at least the time asked, and that Son_haut_parleur and
 * Arret_haut_parleur reach the speaker attached to the station with values that fit sixteen bits.
 */
#include "console/delay.h"

#include <gtest/gtest.h>

#include <chrono>

#include "station/station.h"
#include "support/fakes.h"

namespace kavolin {
namespace {

struct DelayTest : ::testing::Test {
    test::RecordingMessages messages;
};

TEST_F(DelayTest, AWaitLastsItsMilliseconds)
{
    const auto start = std::chrono::steady_clock::now();
    Attente_ms(30);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

TEST_F(DelayTest, TheToneReachesTheSpeakerWithinItsSixteenBits)
{
    test::ManualClock clock;
    Station s(messages, clock);
    test::RecordingSpeaker speaker;
    s.speaker = &speaker;
    Son_haut_parleur(s, 1000, 300);
    // The duration wraps modulo 65536, so 65556 reaches the speaker as 20, whereas a pitch above
    // the range is held at 65535.
    Son_haut_parleur(s, 1000, 65536 + 20);
    Son_haut_parleur(s, 65536 + 1000, 20);  // a pitch too high for 16 bits must not come out as 1000 Hz
    Arret_haut_parleur(s);
    EXPECT_EQ(speaker.tones,
              (std::vector<test::RecordingSpeaker::Tone>{{1000, 300}, {1000, 20}, {UINT16_MAX, 20}}));
    EXPECT_EQ(speaker.stops, 1);
}

}  // namespace
}  // namespace kavolin
