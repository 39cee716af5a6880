/*
 * Generated 8-bit blocks check the level formula first; then the level display is driven tick by
 * tick without real time or a real card. After start_level_display, a tick opens a recording for
 * the input in turn, and a later one closes it and returns the read-out. The station in the
 * fixture ties together a scripted capture that hands out queued samples, a mixer that logs what
 * was applied, and a clock that moves only when a test adds to it.
 */
#include "sound/input_level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "station/station.h"
#include "support/fakes.h"
#include "support/recording_mixer.h"
#include "support/scripted_wave.h"

namespace kavolin {
namespace {

// Samples are unsigned, so the centre is 127.5 and an amplitude of 127.5 just fills 0 to 255.
// Offset plus or minus amplitude must stay in that range, or the cast to uint8_t would spoil the
// wave. Half scale, 63.75, runs between 64 and 191.
std::vector<uint8_t> sine(double amplitude, double hz = 1000, double offset = 127.5)
{
    std::vector<uint8_t> b(kLevelBlock);
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<uint8_t>(std::lround(offset + amplitude * std::sin(2 * std::numbers::pi * hz * i / kLevelRate)));
    return b;
}

TEST(InputLevel, FormulaOnGeneratedBlocks)
{
    // Takes the block by value, so the caller's stays as it was. The ends get opposite extremes,
    // 255 and 0, which would shift the result visibly if they were measured.
    auto with_ends = [](std::vector<uint8_t> b) {
        // Only positions 10 to 1111 count.
        std::fill(b.begin(), b.begin() + kLevelSkipped, 255);
        std::fill(b.begin() + kLevelSkipped + kLevelMeasured, b.end(), 0);
        return b;
    };
    // Bounds are inclusive. Constant blocks of 128 and of 200 must both read exactly 0: the level
    // follows the swing of the signal, not its distance from the centre.
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
        float low, high;
    } const cases[] = {
        {"full-scale sine", sine(127.5), 99, 101},
        {"half-scale sine", sine(63.75), 49, 51},
        {"silence", std::vector<uint8_t>(kLevelBlock, 128), 0, 0},
        {"constant offset", std::vector<uint8_t>(kLevelBlock, 200), 0, 0},
        {"all zero", std::vector<uint8_t>(kLevelBlock, 0), 0, 0.01f},
        {"half-scale sine, ends ignored", with_ends(sine(63.75)), 49, 51},
    };
    for (const Case& c : cases) {
        const float level = Niveau_entree(c.block.data());
        EXPECT_GE(level, c.low) << c.what;
        EXPECT_LE(level, c.high) << c.what;
    }
}

class LevelDisplayTest : public ::testing::Test {
protected:
    LevelDisplayTest()
    {
        s.capture = &capture;
        s.Langue = 1;
        s.config.mixer = &mixer;
        s.config.software_mixer = true;
        s.config.input_level_percent = 40;
    }
    // Ticks until a read-out comes, at most `ticks` of 10 ms.
    std::optional<LevelReadout> tick_until_shown(int ticks = 200)
    {
        // Time moves on only after a tick without a read-out, so 200 ticks cover at most two
        // seconds of the manual clock.
        for (int i = 0; i < ticks; ++i) {
            if (auto r = level_display_tick(s)) return r;
            clock.ms += 10;
        }
        return std::nullopt;
    }

    test::RecordingMessages messages;
    test::ManualClock clock;
    Station s{messages, clock};
    test::ScriptedCapture capture;
    test::RecordingMixer mixer;
};

TEST_F(LevelDisplayTest, EachInputInTurnSelectedAtTheInputLevel)
{
    // One block for each input, in the order they are measured. Amplitude 0 gives a constant 128,
    // since lround takes 127.5 upwards.
    for (double amplitude : {127.5, 0.0, 63.75}) {
        const auto b = sine(amplitude);
        capture.source.insert(capture.source.end(), b.begin(), b.end());
    }
    start_level_display(s);
    std::vector<std::string> texts;
    for (LevelInput expected : {LevelInput::LineLeft, LevelInput::LineRight, LevelInput::Microphone}) {
        const auto r = tick_until_shown();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->input, expected);
        texts.push_back(r->text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"100 %", "0 %", "50 %"}));
    ASSERT_EQ(mixer.applied.size(), 3u);
    // The configured 40 goes to the channel being measured and 0 to the other; the microphone is
    // recorded on the left.
    const bool microphone[] = {false, false, true};
    const int left[] = {40, 0, 40}, right[] = {0, 40, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mixer.applied[i].microphone, microphone[i]);
        EXPECT_EQ(mixer.applied[i].recording_left, left[i]);
        EXPECT_EQ(mixer.applied[i].recording_right, right[i]);
    }
    EXPECT_EQ(capture.opened_format.samples_per_second, 11025u);
    EXPECT_EQ(capture.opened_format.bits_per_sample, 8);
    EXPECT_EQ(capture.opened_format.channels, 1);
    EXPECT_EQ(capture.opens, 3);
    EXPECT_EQ(capture.closes, 3);
    EXPECT_FALSE(s.wave.input[0]) << "the buffer is freed after each block";
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(LevelDisplayTest, ARecordingThatNeverCompletesIsGivenUp)
{
    capture.source.assign(500, 128);  // a card that stops before the block is full
    start_level_display(s);
    ASSERT_FALSE(level_display_tick(s));
    // The limit is inclusive: one millisecond short of it the tick still waits, and exactly on it
    // the recording is given up.
    clock.ms += kLevelRecordingLimitMs - 1;
    EXPECT_FALSE(level_display_tick(s));
    clock.ms += 1;
    const auto r = level_display_tick(s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->input, LevelInput::LineLeft);
    EXPECT_EQ(r->text, "No data");
    EXPECT_EQ(capture.closes, 1);
    // The display goes on with the next input.
    EXPECT_FALSE(level_display_tick(s));
    EXPECT_EQ(capture.opens, 2);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(LevelDisplayTest, ARecordingThatCannotStartStopsAfterOneMessage)
{
    // Any non-zero result is a failed opening; the number comes back at the end of the message.
    capture.open_result = 4;
    start_level_display(s);
    const auto r = level_display_tick(s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text, "Error");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Error in opening sound input n°:4"});
    // With the display no longer running, the next tick returns nothing, so the same message is
    // not repeated.
    EXPECT_FALSE(s.level.running);
    EXPECT_FALSE(level_display_tick(s));
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(LevelDisplayTest, TheButtonClosesARecordingUnderWay)
{
    start_level_display(s);
    level_display_tick(s);
    EXPECT_EQ(capture.opens, 1);
    stop_level_display(s);
    EXPECT_EQ(capture.closes, 1);
    EXPECT_FALSE(s.wave.input[0]);
    EXPECT_FALSE(level_display_tick(s));
    EXPECT_EQ(capture.opens, 1);
}

// A message box shown inside a tick keeps the timer ticking; those ticks do nothing.
TEST_F(LevelDisplayTest, ATickInsideATickDoesNothing)
{
    class ReenteringMessages final : public Messages {
    public:
        // Must be set before an error is reported, because calling an empty std::function throws.
        std::function<void()> during;
        void error(const std::string&) override { during(); }
        void warning(const std::string&) override {}
        void information(const std::string&) override {}
        bool confirm(const std::string&, bool) override { return true; }
    } boxes;
    Station st(boxes, clock);
    st.capture = &capture;
    capture.open_result = 4;
    std::optional<LevelReadout> inner;
    int inner_ticks = 0;
    boxes.during = [&] {
        ++inner_ticks;
        inner = level_display_tick(st);
    };
    start_level_display(st);
    EXPECT_TRUE(level_display_tick(st));
    // One call proves that the inner tick raised no box of its own, which would have called this
    // function again without end.
    EXPECT_EQ(inner_ticks, 1);
    EXPECT_FALSE(inner);
    EXPECT_EQ(capture.opens, 1);
}

}  // namespace
}  // namespace kavolin
