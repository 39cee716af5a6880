/*
 * Checks how the recording gain reacts to the level meter, to clipped input and to the gain
 * buttons. Most tests set a level by hand and call the control once per simulated block, then read
 * the gain back from the station and from what the recording mixer and view noted.
 * `press_gain_button` comes first where a test needs a known starting gain and AGC setting. The
 * last test goes through `Timer` with scripted audio instead, to pin down when the control runs
 * relative to the intake of a block.
 */
#include "receive/gain_control.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "receive_fixture.h"
#include "station/station.h"
#include "support/fakes.h"
#include "support/recording_mixer.h"
#include "support/recording_view.h"

namespace kavolin::test {
namespace {

// Keeps the latest text of each label. The optional stays empty until the station reports a mode,
// so "not called" differs from "called with false".
class GainView final : public RecordingView {
public:
    void show_gain_controls(bool software) override { software_mixer_groups = software; }
    void show_level(LevelLabel l, const std::string& t) override { labels[l] = t; }
    std::optional<bool> software_mixer_groups;
    std::map<LevelLabel, std::string> labels;
};

class GainControlTest : public ::testing::Test {
protected:
    GainControlTest()
    {
        // The tests start from the software mixer with the left line, which is why the gain is
        // expected in the first of the two mixer levels.
        s.view = &view;
        s.config.mixer = &mixer;
        s.config.software_mixer = true;
        s.config.line_left = true;
    }
    // One block of buffer 2 with the meter at `level`.
    void block(int32_t level, bool saturated = false)
    {
        // Written straight into the receiver, bypassing the peak meter, so the control sees
        // exactly this level.
        s.receiver.level = level;
        Controle_niveau(s, saturated);
    }

    // Declared ahead of the station because its constructor takes both.
    RecordingMessages messages;
    ManualClock clock;
    Station s{messages, clock};
    GainView view;
    RecordingMixer mixer;
};

TEST_F(GainControlTest, AgcStepsDownOnALoudSignalAndBackUpWhenQuiet)
{
    press_gain_button(s, 100, true);
    std::vector<int> gains;
    for (int i = 0; i < 13; ++i) {
        block(90);
        gains.push_back(s.gain.current_gain);
    }
    // Ten moves in 13 blocks: nine steps of 10 take 100 down to 10, a shorter one reaches the
    // floor of 5, and the last three blocks change nothing. The climb back also takes ten, hence
    // 20 mixer writes below; blocks that leave the gain alone write nothing.
    EXPECT_EQ(gains, (std::vector<int>{90, 80, 70, 60, 50, 40, 30, 20, 10, 5, 5, 5, 5}));

    gains.clear();
    for (int i = 0; i < 13; ++i) {
        block(10);
        gains.push_back(s.gain.current_gain);
    }
    // The first quiet block follows a loud one: only two quiet steps in a row raise the gain.
    EXPECT_EQ(gains, (std::vector<int>{5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100, 100}));
    // Every move reached the card, on the left channel for the left line.
    ASSERT_EQ(mixer.levels.size(), 20u);
    EXPECT_EQ(mixer.levels.front(), (std::pair{90, 0}));
    EXPECT_EQ(mixer.levels.back(), (std::pair{100, 0}));
}

TEST_F(GainControlTest, SaturationLightsTheLampAndLowers)
{
    press_gain_button(s, 100, true);
    block(90, true);  // saturated and loud: lowered twice in one step
    EXPECT_EQ(s.gain.current_gain, 80);
    EXPECT_EQ(view.lamps[Lamp::Saturation], Colour::Red);
    // A level of 50 is neither loud nor quiet: the lamp goes out and the gain holds at 80.
    block(50);
    EXPECT_EQ(view.lamps[Lamp::Saturation], Colour::ButtonFace);
    EXPECT_EQ(s.gain.current_gain, 80);

    s.gain.current_gain = 5;
    block(90, true);
    EXPECT_EQ(s.gain.current_gain, 5) << "5 is the floor";
}

TEST_F(GainControlTest, TheRightLineGetsTheGainOnTheRight)
{
    s.config.line_left = false;
    s.config.line_right = true;
    press_gain_button(s, 100, true);
    block(90);
    EXPECT_EQ(mixer.levels.back(), (std::pair{0, 90}));
    EXPECT_EQ(s.config.recording_left, 0);
    EXPECT_EQ(s.config.recording_right, 90);
}

TEST_F(GainControlTest, AgcActsOnlyWithAllThreeConditions)
{
    // Each case switches off one condition and leaves the other two on. A loud, saturated block
    // would otherwise bring 100 down to 80.
    struct Case {
        bool agc, software, adjustable;
    } const cases[] = {{false, true, true}, {true, false, true}, {true, true, false}};
    for (const Case& c : cases) {
        press_gain_button(s, 100, c.agc);
        s.config.software_mixer = c.software;
        mixer.adjustable = c.adjustable;
        mixer.levels.clear();
        block(90, true);
        EXPECT_EQ(s.gain.current_gain, 100) << c.agc << c.software << c.adjustable;
        EXPECT_TRUE(mixer.levels.empty());
        EXPECT_EQ(view.lamps[Lamp::Saturation], Colour::Red) << "the lamp lights in any case";
        s.config.software_mixer = true;
    }
}

TEST_F(GainControlTest, LabelsFollowTheMixerMode)
{
    press_gain_button(s, 60, false);
    block(37);
    EXPECT_EQ(view.labels[LevelLabel::Niveau], "37");
    EXPECT_EQ(view.labels[LevelLabel::Gain], "60");
    EXPECT_FALSE(view.labels.count(LevelLabel::Le_niveau));

    // The map keeps old entries, so without this the comparison of the whole map would still find
    // the labels of the software mode.
    view.labels.clear();
    s.config.software_mixer = false;
    block(37);
    EXPECT_EQ(view.labels, (std::map<LevelLabel, std::string>{{LevelLabel::Le_niveau, "37 %"}}));
}

TEST_F(GainControlTest, ButtonsSetTheRunNotTheRecord)
{
    struct Case {
        uint8_t percent;
        bool automatic;
    } const cases[] = {{20, false}, {40, false}, {60, false}, {80, false}, {100, false}, {100, true}};
    const std::string record = s.config.record;
    for (const Case& c : cases) {
        // Set again in each round, so that the press has to clear the stale gain of 7 and route
        // the level for the microphone every time.
        s.config.line_left = false;
        s.config.microphone = true;
        s.config.recording_gain = 7;
        view.focused.clear();
        press_gain_button(s, c.percent, c.automatic);
        EXPECT_EQ(s.config.agc, c.automatic);
        EXPECT_EQ(s.config.input_level_percent, c.percent);
        EXPECT_EQ(s.config.recording_gain, 0);
        EXPECT_EQ(s.gain.current_gain, c.percent);
        ASSERT_FALSE(mixer.applied.empty());
        EXPECT_TRUE(mixer.applied.back().microphone);
        EXPECT_EQ(mixer.applied.back().recording_left, c.percent) << "the microphone records on the left";
        EXPECT_EQ(mixer.applied.back().recording_right, 0);
        EXPECT_EQ(view.focused, std::vector<Control>{Control::Editor});
    }
    EXPECT_EQ(s.config.record, record);
}

// At 100 percent the AGC flag decides between two buttons: `GainAuto` with it, `GainX1` without.
// The other percentages map straight to their button.
TEST_F(GainControlTest, DisplaySetUpFocusesTheSettingInForce)
{
    struct Case {
        uint8_t percent;
        bool agc;
        Control focused;
    } const cases[] = {
        {20, false, Control::GainX02}, {40, false, Control::GainX04}, {60, false, Control::GainX06},
        {80, false, Control::GainX08}, {100, false, Control::GainX1},  {100, true, Control::GainAuto},
    };
    for (const Case& c : cases) {
        s.config.input_level_percent = c.percent;
        s.config.agc = c.agc;
        view.focused.clear();
        set_up_gain_display(s);
        EXPECT_EQ(view.software_mixer_groups, true);
        EXPECT_EQ(view.focused, std::vector<Control>{c.focused});
        EXPECT_EQ(s.gain.current_gain, c.percent);
        EXPECT_EQ(s.config.recording_left, c.percent);
    }

    // Without the software mixer no gain button takes the focus.
    s.config.software_mixer = false;
    view.focused.clear();
    set_up_gain_display(s);
    EXPECT_EQ(view.software_mixer_groups, false);
    EXPECT_TRUE(view.focused.empty());
}

// The driver runs the control on each block of the second buffer, before taking it in.
class GainDriverTest : public ReceiveFixture {
protected:
    class SpyView final : public RecordingView {
    public:
        explicit SpyView(Station& s) : s_(s) {}
        void paint_lamp(Lamp l, Colour c) override
        {
            // The base class records first, so `lamp_history` stays complete for the test to
            // filter.
            RecordingView::paint_lamp(l, c);
            if (l == Lamp::Saturation) counts_at_sat.push_back(s_.receiver.sample_count);
        }
        // Length of the receive string at each painting of the saturation lamp, which shows
        // whether the block being checked was already in it.
        std::vector<int32_t> counts_at_sat;

    private:
        Station& s_;
    };
    SpyView spy{s};
};

TEST_F(GainDriverTest, EveryBlockOfTheSecondBufferBeforeItIsAppended)
{
    // Replaces the fixture's view before reception starts.
    s.view = &spy;
    start();
    std::vector<uint8_t> zero_block(7350, 128);
    // A single 0 among 7350 samples is enough to count as saturation.
    zero_block[5000] = 0;
    for (int i = 0; i < 4; ++i) {
        // Blocks alternate between the buffers: rounds 0 and 2 fill the first, 1 and 3 the second.
        // The first tick takes the block in, the second decodes it.
        arrive(i == 1 ? zero_block : std::vector<uint8_t>(7350, i == 0 ? 0 : 128));
        Timer(s);
        Timer(s);
    }
    // Buffer 1's zeros count for nothing; buffer 2's light the lamp until its next clean block.
    std::vector<std::pair<Lamp, Colour>> sat;
    // Reception may paint other lamps too, so they are filtered out.
    for (const auto& change : spy.lamp_history)
        if (change.first == Lamp::Saturation) sat.push_back(change);
    EXPECT_EQ(sat, (std::vector<std::pair<Lamp, Colour>>{{Lamp::Saturation, Colour::Red},
                                                          {Lamp::Saturation, Colour::ButtonFace}}));
    // In round 1 the string holds just the first block, 7350 samples; a check after the append
    // would see 14700. By round 3 it has settled at two blocks.
    EXPECT_EQ(spy.counts_at_sat, (std::vector<int32_t>{7350, 14700}));
}

}  // namespace
}  // namespace kavolin::test
