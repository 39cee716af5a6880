#include "sound/alsa_device_list.h"

#include <gtest/gtest.h>

namespace kavolin {
namespace {

// Only names that convert to 8-bit mono at any rate are offered, the standard one first.
TEST(AlsaDeviceList, TheStandardDeviceFirstAndOnlyConvertingOnes)
{
    const std::vector<SoundDeviceChoice> devices = alsa_sound_devices();
    ASSERT_FALSE(devices.empty());
    EXPECT_EQ(devices.front().name, "default");
    for (const SoundDeviceChoice& d : devices) {
        EXPECT_TRUE(d.name == "default" || d.name == "pulse" || d.name == "pipewire" ||
                    d.name.rfind("plughw:", 0) == 0 || d.name.rfind("sysdefault:", 0) == 0)
            << d.name;
        EXPECT_TRUE(d.capture || d.playback) << d.name;
    }
}

}  // namespace
}  // namespace kavolin
