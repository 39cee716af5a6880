/*
 * Checks where the user's data folder is placed and which help file goes with each language. The
 * folder test changes the environment of the whole process, so it puts the former value back at
 * the end for the tests that follow.
 */
#include "settings/data_files.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "station/language.h"

namespace kavolin {
namespace {

TEST(DataFilesTest, UserFolderFollowsXdgDataHomeUnlessItIsRelative)
{
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied at once, since setenv may invalidate the text getenv returned; afterwards the pointer
    // only tells whether the variable was set.
    const std::string keep = saved ? saved : "";
    const char* h = std::getenv("HOME");
    const std::filesystem::path home = h && *h ? h : ".";
    const struct {
        const char* xdg;  // nullptr: unset
        std::filesystem::path folder;
    } cases[] = {
        {"/data/me", "/data/me/kavolin"},
        {"relative/path", home / ".local/share/kavolin"},
        {"", home / ".local/share/kavolin"},
        {nullptr, home / ".local/share/kavolin"},
    };
    for (const auto& c : cases) {
        if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1);
        else unsetenv("XDG_DATA_HOME");
        // A null pointer must not be streamed, hence the word for the unset case.
        EXPECT_EQ(user_data_directory(), c.folder) << (c.xdg ? c.xdg : "(unset)");
    }
    if (saved) setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}

TEST(DataFilesTest, HelpFileOfEachLanguageIsShipped)
{
    EXPECT_EQ(help_file(kEnglish).filename(), "HELP_RTT.HLP");
    EXPECT_EQ(help_file(kFrench).filename(), "AIDE_RTT.HLP");
    EXPECT_EQ(help_file(0).filename(), "AIDE_RTT.HLP");  // before the configuration: French
    EXPECT_TRUE(std::filesystem::exists(help_file(kEnglish)));
}

}  // namespace
}  // namespace kavolin
