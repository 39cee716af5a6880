#include "console/sound_speaker.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/alsa_home.h"

namespace kavolin {
namespace {

using namespace std::chrono_literals;

// Time that moves only when the tone sleeps: how long the tone waited, without waiting.
class SteppedToneTime final : public ToneTime {
public:
    Point now() override { return t; }
    void sleep_until(Point when) override { t = std::max(t, when); }
    Point t{};
};

TEST(SoundCardSpeaker, PlaysASineOfTheAskedPitchAndLength)
{
    test::AlsaFileHome home;
    SoundCardSpeaker speaker("kvplay");
    speaker.tone(1000, 20);
    const auto out = home.output();
    // 20 ms at 22050 samples per second, then whatever the device padded its last period with.
    ASSERT_GE(out.size(), 441u);
    const std::vector<uint8_t> tone(out.begin(), out.begin() + 441);
    int rises = 0;
    for (std::size_t i = 1; i < tone.size(); ++i) rises += tone[i - 1] < 128 && tone[i] >= 128;
    EXPECT_NEAR(rises, 20, 1);  // 1000 Hz for 20 ms: twenty cycles
    EXPECT_GT(*std::max_element(tone.begin(), tone.end()), 200);
    EXPECT_LT(*std::min_element(tone.begin(), tone.end()), 56);
}

// The file PCM swallows the whole tone at once; the missing one plays nothing; a pitch the rate
// cannot carry is not played. Each still lasts the asked duration, no more than its grace longer.
TEST(SoundCardSpeaker, EveryToneLastsItsDuration)
{
    test::AlsaFileHome home;
    struct Case {
        const char* device;
        uint16_t hz;
        bool sounds;
    } cases[] = {{"kvplay", 1000, true},
                 {"kavolin_no_such_pcm", 1000, false},
                 {"kvplay", 12000, false},
                 // Our own WAV playback: ALSA's file plugin must not write the tone over it.
                 {"file:out.raw", 1000, false}};
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(home.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.hz));
        std::filesystem::remove(home.path() / "out.raw");
        SteppedToneTime time;
        SoundCardSpeaker speaker(c.device, time);
        speaker.tone(c.hz, 300);
        EXPECT_GE(time.t - ToneTime::Point{}, 300ms);
        EXPECT_LE(time.t - ToneTime::Point{}, 800ms);
        EXPECT_EQ(std::filesystem::exists(home.path() / "out.raw"), c.sounds);
        speaker.stop();
    }
    std::filesystem::current_path(here);
}

}  // namespace
}  // namespace kavolin
