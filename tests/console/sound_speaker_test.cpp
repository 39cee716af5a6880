#include "console/sound_speaker.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/alsa_home.h"

namespace kavolin {
namespace {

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

TEST(SoundCardSpeaker, WithoutADeviceTheToneIsASilentWait)
{
    test::AlsaFileHome home;
    SoundCardSpeaker speaker("kavolin_no_such_pcm");
    speaker.tone(1000, 5);
    speaker.stop();
    EXPECT_FALSE(std::filesystem::exists(home.path() / "out.raw"));
}

}  // namespace
}  // namespace kavolin
