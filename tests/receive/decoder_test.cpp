// The driver's decoder step with our own decoder: its lamps come from its own tone decisions,
// timed by the audio as the classic's are, and a change of decoder starts it afresh.
#include "receive/decoder.h"

#include <gtest/gtest.h>

#include "receive_fixture.h"
#include "support/fsk_generator.h"

namespace kavolin::test {
namespace {

using DeepDecoderStep = ReceiveFixture;

TEST_F(DeepDecoderStep, LampsFollowItsToneDecisionsInStepWithTheAudio)
{
    s.decoding.kind = DecoderKind::Deep;
    start(45);
    std::vector<uint8_t> samples;
    {
        FskWriter w(samples, 22050, FskTones{});
        w.mark(0.2);
        w.tone(FskTones{}.space_hz, 0.1);
        w.mark(0.1);
    }
    hold(samples);
    decoder_step(s);
    EXPECT_GT(s.receiver.read_position, s.receiver.sample_count);  // every sample taken

    // Mark from the start, space once the window has mostly passed the change at 200 ms, mark
    // again after 300 ms; a window is 22 ms, so each change shows within it.
    const ReceiveDriver& r = s.receiver;
    std::vector<LedEvent> changes(r.leds.begin(), r.leds.begin() + r.led_count);
    ASSERT_GE(changes.size(), 3u);
    const auto at = [&](const LedEvent& e) { return e.time - static_cast<int32_t>(r.block_time); };
    EXPECT_EQ(changes[changes.size() - 3].state, 2);
    EXPECT_EQ(changes[changes.size() - 2].state, 1);
    EXPECT_EQ(changes.back().state, 2);
    EXPECT_GE(at(changes[changes.size() - 2]), 200);
    EXPECT_LE(at(changes[changes.size() - 2]), 222);
    EXPECT_GE(at(changes.back()), 300);
    EXPECT_LE(at(changes.back()), 322);
}

TEST_F(DeepDecoderStep, SilenceLightsNoLamp)
{
    s.decoding.kind = DecoderKind::Deep;
    start(45);
    hold(std::vector<uint8_t>(22050, 128));
    decoder_step(s);
    for (uint8_t i = 0; i < s.receiver.led_count; ++i) EXPECT_EQ(s.receiver.leds[i].state, 0);
}

TEST_F(DeepDecoderStep, AChoiceDuringReceptionTakesTheNextSamples)
{
    start(45);
    std::vector<uint8_t> samples;
    {
        FskWriter w(samples, 22050, FskTones{});
        w.mark(0.5);
        w.characters(ita2_codes("CQ DE F6XYZ"));
        w.mark(0.3);
    }
    DecoderChoice deep;
    deep.kind = DecoderKind::Deep;
    choose_decoder(s, deep);
    hold(samples);
    decoder_step(s);
    EXPECT_EQ(s.receiver.pane, "CQ DE F6XYZ");

    s.receiver.pane.clear();
    choose_decoder(s, DecoderChoice{});  // back to the classic, from nothing
    hold(samples);
    while (s.receiver.read_position <= s.receiver.sample_count) decoder_step(s);
    EXPECT_EQ(s.receiver.pane, "CQ DE F6XYZ");
}

}  // namespace
}  // namespace kavolin::test
