#include "receive/receive_driver.h"

#include <gtest/gtest.h>

#include "receive/demodulator.h"
#include "receive_fixture.h"

namespace kavolin::test {
namespace {

using ReceiveDriverTest = ReceiveFixture;

TEST_F(ReceiveDriverTest, StringSettlesAtTwoBlocks)
{
    start();
    const int32_t expected[] = {7350, 14700, 14700, 14700};
    for (int32_t count : expected) {
        arrive(128);
        Timer(s);  // takes the block in and ends the run
        EXPECT_EQ(s.receiver.sample_count, count);
        EXPECT_EQ(s.receiver.samples.size(), static_cast<std::size_t>(count));
        Timer(s);  // decodes the waiting samples
        EXPECT_GT(s.receiver.read_position, s.receiver.sample_count);
    }
    EXPECT_EQ(s.receiver.blocks_taken, 4u);
}

TEST_F(ReceiveDriverTest, ZeroBytesAreOrdinarySamples)
{
    start();
    std::vector<uint8_t> block(7350, 128);
    block[100] = 0;
    block[101] = 0;
    block[7349] = 77;
    arrive(block);
    Timer(s);
    ASSERT_EQ(s.receiver.sample_count, 7350);
    EXPECT_EQ(s.receiver.samples[100], 0);
    EXPECT_EQ(s.receiver.samples[102], 128);
    EXPECT_EQ(s.receiver.samples[7349], 77);
}

TEST_F(ReceiveDriverTest, FallingBehindDropsTheOlderBlockAndLightsPbPc)
{
    start();
    arrive(128);
    Timer(s);
    arrive(128);
    Timer(s);  // the second block comes in before the first was read
    ASSERT_EQ(s.receiver.read_position, 3);  // each intake's pass still steps once
    std::vector<uint8_t> third(7350, 128);
    third[0] = 11;
    arrive(third);
    Timer(s);
    EXPECT_EQ(view.lamps[Lamp::Overload], Colour::Red);
    EXPECT_EQ(s.receiver.read_position, 2);  // the start of the newer held block, stepped once
    EXPECT_EQ(s.receiver.samples[7350], 11);
    Timer(s);
    arrive(128);
    Timer(s);
    EXPECT_EQ(view.lamps[Lamp::Overload], Colour::ButtonFace);
}

// "At most one block": a demodulator on the last sample of the older block still falls behind.
TEST_F(ReceiveDriverTest, PbPcLightsUpToTheLastSampleOfTheOlderBlock)
{
    struct Case {
        int32_t read_position;
        Colour lamp;
    } cases[] = {{7350, Colour::Red}, {7351, Colour::ButtonFace}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read_position);
        start();
        arrive(128);
        Timer(s);
        arrive(128);
        Timer(s);
        s.receiver.read_position = c.read_position;
        arrive(128);
        Timer(s);
        EXPECT_EQ(view.lamps[Lamp::Overload], c.lamp);
    }
}

TEST_F(ReceiveDriverTest, PositionsFollowTheCutOfTheString)
{
    start();
    for (int i = 0; i < 2; ++i) {
        arrive(128);
        Timer(s);
        Timer(s);
    }
    s.demodulator.current_position = s.demodulator.end_of_advance = 9000;
    const int32_t position = s.receiver.read_position;
    arrive(128);
    Timer(s);
    EXPECT_EQ(s.receiver.read_position, position - 7350 + 1);
    EXPECT_EQ(s.demodulator.current_position, 9000 - 7350);
    EXPECT_EQ(s.demodulator.end_of_advance, 9000 - 7350);
}

TEST_F(ReceiveDriverTest, MouseTickProcessesNothing)
{
    start();
    arrive(128);
    view.pending_mouse = 1;
    Timer(s);
    EXPECT_EQ(s.receiver.sample_count, 0);
    EXPECT_EQ(s.Bloc_traite, 1);
    Timer(s);
    EXPECT_EQ(s.receiver.sample_count, 7350);
}

TEST_F(ReceiveDriverTest, TickWithoutBlockRunsOneEmptyStep)
{
    start();
    arrive(128);
    Timer(s);
    Timer(s);
    const int32_t position = s.receiver.read_position;
    Timer(s);
    EXPECT_EQ(s.receiver.read_position, position);
    EXPECT_EQ(s.Bloc_traite, 1);
}

TEST_F(ReceiveDriverTest, NothingRunsUntilStartedOrWhileARunIsOn)
{
    arrive(128);
    Timer(s);
    EXPECT_EQ(s.receiver.sample_count, 0);
    start();  // its own first run takes the block in
    EXPECT_EQ(s.receiver.sample_count, 7350);
    arrive(128);
    s.Bloc_traite = 0;  // a run in progress (a message box inside it keeps ticking)
    Timer(s);
    EXPECT_EQ(s.receiver.sample_count, 7350);
}

TEST_F(ReceiveDriverTest, AWaitingRunEndsAtOnceAndTheNextTickLooksAgain)
{
    start();
    arrive(128);
    Timer(s);
    // The demodulator is inside a character and wants more audio than the string holds.
    s.demodulator.state = 3;
    s.receiver.read_position = 7000;
    clock.step = 1;
    const uint32_t before = clock.ms;
    Timer(s);
    EXPECT_EQ(s.Bloc_traite, 1);
    EXPECT_LT(clock.ms - before, 5u) << "the run polled instead of ending";
    EXPECT_EQ(s.receiver.read_position, 7000);
    arrive(128);
    Timer(s);  // a later tick finds the block
    EXPECT_EQ(s.receiver.sample_count, 14700);
}

TEST_F(ReceiveDriverTest, AWaitingRunShowsEveryLampChangeThatIsDue)
{
    start();
    arrive(128);
    Timer(s);
    s.demodulator.state = 3;
    s.receiver.read_position = 7000;
    s.receiver.block_time = 100;
    s.receiver.samples_since_block = 0;
    Note_led(s.receiver, 2);
    s.receiver.samples_since_block = 441;  // 20 ms on
    Note_led(s.receiver, 1);
    s.receiver.samples_since_block = 4410;  // 200 ms on
    Note_led(s.receiver, 2);
    view.lamp_history.clear();
    clock.ms = 125;
    Timer(s);
    // Not the 200 service calls a spinning run would have made: the two that are due show.
    EXPECT_EQ(view.lamps[Lamp::Space], Colour::Red);
    EXPECT_EQ(view.lamps[Lamp::Mark], Colour::ButtonFace);
    clock.ms = 300;
    Timer(s);
    EXPECT_EQ(view.lamps[Lamp::Mark], Colour::Green);
    EXPECT_FALSE(s.receiver.pending_flag);
}

// After a hold-up longer than a block both buffers are full, and the one refilled at once
// behind the first intake holds the newest audio: the blocks must enter in the order heard.
TEST_F(ReceiveDriverTest, BlocksEnterInTheOrderTheyWereCapturedAfterAHoldUp)
{
    start();
    for (uint8_t value : {10, 20, 30, 40, 50}) arrive(value);
    for (int i = 0; i < 20 && s.receiver.blocks_taken < 5; ++i) Timer(s);
    ASSERT_EQ(s.receiver.blocks_taken, 5u);
    EXPECT_EQ(s.receiver.samples[0], 40);
    EXPECT_EQ(s.receiver.samples[7350], 50);
    arrive(60);
    for (int i = 0; i < 5 && s.receiver.blocks_taken < 6; ++i) Timer(s);
    EXPECT_EQ(s.receiver.samples[0], 50);
    EXPECT_EQ(s.receiver.samples[7350], 60);
}

TEST_F(ReceiveDriverTest, PeakMeterMeasuresOneSampleInTenAndDecays)
{
    start();
    hold(std::vector<uint8_t>(30, 255));
    uint8_t sample;
    for (int i = 0; i < 10; ++i) Lit_echantillon(s, sample);
    EXPECT_EQ(s.receiver.peak, 5100);
    EXPECT_EQ(s.receiver.level, 100);
    hold(std::vector<uint8_t>(30, 128));
    for (int i = 0; i < 20; ++i) Lit_echantillon(s, sample);
    EXPECT_EQ(s.receiver.peak, 5098);
    EXPECT_EQ(s.receiver.level, 99);
    EXPECT_FALSE(Lit_echantillon(s, sample) && (hold({}), Lit_echantillon(s, sample)));
}

TEST_F(ReceiveDriverTest, LampsFollowTheAudioNotTheProcessing)
{
    start();
    s.receiver.block_time = 1000;
    s.receiver.samples_since_block = 2205;  // 100 ms into the block
    Note_led(s.receiver, 2);
    Note_led(s.receiver, 2);  // unchanged: not queued again
    s.receiver.samples_since_block = 4410;
    Note_led(s.receiver, 1);
    ASSERT_EQ(s.receiver.led_count, 2);
    EXPECT_EQ(s.receiver.leds[0].time, 1100);
    EXPECT_EQ(s.receiver.leds[1].time, 1200);

    auto service = [&](int calls) {
        for (int i = 0; i < calls; ++i) Service_leds(s);
    };
    clock.ms = 1099;
    s.receiver.service_divider = 0;
    view.lamp_history.clear();
    service(400);
    EXPECT_TRUE(view.lamp_history.empty());  // not yet time
    clock.ms = 1100;
    service(199);
    EXPECT_TRUE(view.lamp_history.empty());  // only every 200th call looks
    service(1);
    EXPECT_EQ(view.lamps[Lamp::Mark], Colour::Green);
    EXPECT_EQ(view.lamps[Lamp::Space], Colour::ButtonFace);
    clock.ms = 5000;
    service(200);
    EXPECT_EQ(view.lamps[Lamp::Space], Colour::Red);
    EXPECT_EQ(view.lamps[Lamp::Mark], Colour::ButtonFace);
    EXPECT_FALSE(s.receiver.pending_flag);
}

TEST_F(ReceiveDriverTest, PaneIsTrimmedOnceItReachesTheLimit)
{
    s.receiver.pane.assign(19999, 'E');
    Affiche_recu(s, 13);  // a line break counts two characters
    EXPECT_EQ(s.receiver.pane.size(), 20001u);
    EXPECT_EQ(view.pane_replacements, 0);
    Affiche_recu(s, 'A');
    EXPECT_EQ(view.pane_replacements, 1);
    EXPECT_EQ(s.receiver.pane.size(), 5000u);
    EXPECT_EQ(s.receiver.pane.substr(4996), "E\r\nA");
    EXPECT_EQ(view.received, s.receiver.pane.substr(0, 4999) + "A");
}

TEST_F(ReceiveDriverTest, BellSoundsAndShows)
{
    Affiche_recu(s, '*');
    ASSERT_EQ(speaker.tones.size(), 1u);
    EXPECT_EQ(speaker.tones[0], (RecordingSpeaker::Tone{1000, 20}));
    EXPECT_EQ(view.received, "*");
}

}  // namespace
}  // namespace kavolin::test
