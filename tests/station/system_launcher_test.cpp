/*
 * Runs SystemLauncher against a temporary folder of small shell scripts named after the real
 * programs and checks which one is started and with what arguments. The folder is given as the
 * search path, so what is installed on the machine does not affect the choice. Each test installs
 * its scripts, launches, then reads the ARGS file they append to.
 */
#include "station/system_launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "station/language.h"
#include "support/temp_dir.h"

namespace kavolin::test {
namespace {

// A folder of stand-in programs, each writing its arguments to ARGS when run.
class LauncherTest : public ::testing::Test {
protected:
    void install(const char* name)
    {
        const auto path = bin / name;
        // The stream is a temporary, closed at the end of this statement; Linux refuses to execute
        // a file that is still open for writing.
        std::ofstream(path) << "#!/bin/sh\necho \"$(basename \"$0\") $*\" >> " << (bin / "ARGS").string() << "\n";
        chmod(path.c_str(), 0755);
    }
    std::string recorded()
    {
        // The program runs on its own; give it a bounded while to write.
        for (int i = 0; i < 200 && !std::filesystem::exists(bin / "ARGS"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // After about 2 s without the file the read gives an empty string, so the caller's
        // comparison fails instead of hanging.
        std::ifstream in(bin / "ARGS");
        return {std::istreambuf_iterator<char>(in), {}};
    }

    TempDir bin;
};

TEST_F(LauncherTest, PavucontrolOpensOnTheAskedPanel)
{
    install("pavucontrol");
    install("alsamixer");
    install("xterm");
    SystemLauncher launcher(bin.path().string());
    std::string why_not;
    ASSERT_TRUE(launcher.open_volume_control(MixerPanel::Recording, kEnglish, why_not));
    EXPECT_EQ(recorded(), "pavucontrol --tab=4\n");
    EXPECT_EQ(launcher.volume_control_command(MixerPanel::Playback),
              (std::vector<std::string>{(bin / "pavucontrol").string(), "--tab=3"}));
}

TEST_F(LauncherTest, WithoutPavucontrolAlsamixerRunsInATerminal)
{
    install("alsamixer");
    install("xterm");
    // The folder that does not exist comes first, so the search must pass over it and go on after
    // the colon.
    SystemLauncher launcher("/nonexistent:" + bin.path().string());
    std::string why_not;
    ASSERT_TRUE(launcher.open_volume_control(MixerPanel::Playback, kEnglish, why_not));
    // The xterm script only records its arguments and does not run alsamixer, hence the single
    // line.
    EXPECT_EQ(recorded(), "xterm -e " + (bin / "alsamixer").string() + " -V playback\n");
}

TEST_F(LauncherTest, WithNothingInstalledItSaysWhatToInstall)
{
    install("alsamixer");  // but no terminal to show it in
    SystemLauncher launcher(bin.path().string());
    std::string why_not;
    EXPECT_FALSE(launcher.open_volume_control(MixerPanel::Recording, kFrench, why_not));
    EXPECT_NE(why_not.find("installez pavucontrol"), std::string::npos) << why_not;
    EXPECT_FALSE(std::filesystem::exists(bin / "ARGS"));
}

}  // namespace
}  // namespace kavolin::test
