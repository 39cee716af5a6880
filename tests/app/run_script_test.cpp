// scripts/run as a newcomer meets it: what it says while it builds, and what it starts. A copy
// of the script runs in a tree of its own, with stand-ins for the setup, CMake and the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/program_run.h"

namespace kavolin::test {
namespace {

class RunScript : public ProgramRun {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir / "tree/scripts");
        std::filesystem::copy_file(source_directory() / "scripts/run", dir / "tree/scripts/run");
        stand_in(dir / "tree/scripts/setup", "exit 0");
        std::filesystem::create_directory(dir / "bin");
        // A build that makes a program saying how it was started; a dry run finds nothing to do
        // once it is there, unless a change ($FAIL) breaks the build.
        stand_in(dir / "bin/cmake",
                 "case \"$*\" in\n"
                 "  *' -- -n') [ -x \"$2/kavolin\" ] && [ -z \"$FAIL\" ] && echo 'ninja: no work to do.';;\n"
                 "  -S*) mkdir -p \"$4\"; echo configuring;;\n"
                 "  --build*) [ -z \"$FAIL\" ] || { echo 'error: it broke'; exit 1; }\n"
                 "     printf '#!/bin/sh\\necho \"kavolin $*\"\\n' >\"$2/kavolin\"; chmod +x \"$2/kavolin\";;\n"
                 "esac");
    }
    Outcome run(const std::string& arguments, const std::string& environment = "")
    {
        return sh("env -u XDG_DATA_HOME -u KAVOLIN_BUILD_DIR -u DISPLAY -u WAYLAND_DISPLAY HOME=\"$PWD/home\" PATH=\"$PWD/bin:$PATH\" " +
                  environment + " tree/scripts/run " + arguments);
    }
};

TEST_F(RunScript, SaysWhenItBuildsAndStartsTheProgramInTheDataFolder)
{
    const std::string data = (dir / "home/.local/share/kavolin").string();
    const Outcome first = run("log list");
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "scripts/run: building KAVOLIN (the first time takes about a minute)...\n");
    EXPECT_EQ(first.out, "kavolin --dir " + data + " log list\n") << "the build's own output is kept out of sight";
    EXPECT_TRUE(std::filesystem::is_directory(data));

    const Outcome again = run("--version");
    EXPECT_EQ(again.err, "") << "nothing to build, nothing to say";
    EXPECT_EQ(again.out, "kavolin --dir " + data + " --version\n");

    const Outcome failed = run("check", "FAIL=1");
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("scripts/run: bringing the build of KAVOLIN up to date...\n"), std::string::npos)
        << failed.err;
    EXPECT_NE(failed.err.find("error: it broke\nscripts/run: the build failed (above)\n"), std::string::npos)
        << failed.err;
    EXPECT_EQ(failed.out, "");
}

TEST_F(RunScript, WithoutADisplayItOffersTheCommandLine)
{
    const Outcome r = run("");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the windows need a display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("kavolin decode "), std::string::npos) << r.err;
}

TEST_F(RunScript, ADisplayThatDoesNotAnswerIsSaidPlainly)
{
    stand_in(dir / "bin/xdpyinfo", "exit 1");
    const Outcome r = run("", "DISPLAY=:97");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("DISPLAY=:97 names no X server that answers"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("kavolin decode "), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << "the windowed program is not started";
}

}  // namespace
}  // namespace kavolin::test
