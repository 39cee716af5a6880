// The lines of our own that follow the program's messages on a terminal, so that a newcomer
// knows what happened and what to try next.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "program_run.h"

namespace kavolin::test {
namespace {

using CommandHints = ProgramRun;

// Counts occurrences that do not overlap, since each search resumes after the last match: "aa" is
// found twice in "aaaa". The part must not be empty, or the search would find the same place for
// ever.
std::size_t count_of(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

TEST_F(CommandHints, VersionIsTheProjectsVersion)
{
    const std::string cmake = slurp(source_directory() / "CMakeLists.txt");
    std::smatch m;
    // The expected version is read from the project line of CMakeLists.txt, so a new release needs
    // no change here. The group takes digits and dots and stops at the first other character.
    // Without a match m[1] would be empty, hence the ASSERT.
    ASSERT_TRUE(std::regex_search(cmake, m, std::regex(R"(project\(kavolin VERSION ([0-9.]+))"))) << cmake;
    const Outcome r = sh("$K --version");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "kavolin " + m[1].str() + "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_NE(sh("$K --help").out.find("kavolin --help | --version\n"), std::string::npos);
}

TEST_F(CommandHints, AFirstStartSaysSoOnceAfterTheMessages)
{
    // mkdir is chained with && so that the program starts on a folder that exists but is empty,
    // which is what makes this a first start.
    const Outcome first = sh("mkdir data && $K --dir data check");
    EXPECT_EQ(first.status, 0) << first.err;
    // The messages stay as they are; our line comes last, once.
    EXPECT_NE(first.err.find("kavolin: No presence of the file CONFTYER.SER, so standard parameters.\n"),
              std::string::npos);
    // The message gives the resolved path, so the expected one goes through canonical too; a
    // temporary folder reached through a symbolic link would otherwise differ. canonical needs the
    // folder to exist, so this comes after the first run.
    const std::string line = "kavolin: first start in " + std::filesystem::canonical(dir / "data").string() +
                             ": the data files above have been created\n";
    // Only the two words are counted, so a second notice in another wording would be caught as
    // well. The next check then pins the full line to the end of the output.
    EXPECT_EQ(count_of(first.err, "first start"), 1u) << first.err;
    EXPECT_TRUE(first.err.ends_with(line)) << first.err;

    EXPECT_EQ(sh("$K --dir data check").err, "") << "the second start finds everything in place";

    // A folder that lost one file is no first start: its message stands alone.
    const Outcome repaired = sh("rm data/F9.SER && $K --dir data check");
    // The whole error output is compared, so a first-start line added after the message would fail
    // here.
    EXPECT_EQ(repaired.err, "kavolin: No presence of the file F9.SER, so reinitialization of this file.\n");
}

TEST_F(CommandHints, AFailedSoundCheckNamesTheDevicesTriedAndHowToNameOthers)
{
    struct Case {
        const char* command;
        const char* tried;
    };
    // The two cases name the devices in the two ways there are here, by option and by environment
    // variable, and the hint has to quote the names that were in force either way. Standard input
    // comes from /dev/null so that no run waits for typing.
    const Case cases[] = {
        {"$K receive --capture no-such-pcm --playback no-such-pcm </dev/null",
         "kavolin: the devices tried were 'no-such-pcm' for capture and 'no-such-pcm' for playback\n"},
        {"KAVOLIN_CAPTURE=no-such-in KAVOLIN_PLAYBACK=no-such-out $K transmit CQ </dev/null",
         "kavolin: the devices tried were 'no-such-in' for capture and 'no-such-out' for playback\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = sh(c.command);
        EXPECT_EQ(r.status, 1) << c.command;
        // The message itself comes first, unchanged.
        EXPECT_TRUE(r.err.starts_with("kavolin: Impossible working because there is no sound card.\n" +
                                      std::string(c.tried)))
            << r.err;
        // The wording around these is free: each must merely occur somewhere after or in the
        // message.
        for (const char* hint : {"--capture DEVICE", "--playback DEVICE", "arecord -l", "aplay -l", "file:PATH.wav"})
            EXPECT_NE(r.err.find(hint), std::string::npos) << hint << " in\n" << r.err;
    }
}

}  // namespace
}  // namespace kavolin::test
