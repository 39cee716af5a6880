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
        // A build that makes a program saying how it was started. Like ninja, it always checks
        // the source folders, and compiles only the first time or after a change ($CHANGED),
        // which may break it ($FAIL).
        stand_in(dir / "bin/cmake",
                 "case \"$*\" in\n"
                 "  -S*) mkdir -p \"$4\"; echo '-- Configuring done';;\n"
                 "  --build*) echo '[0/2] Re-checking globbed directories...'\n"
                 "     if [ -x \"$2/kavolin\" ] && [ -z \"$CHANGED$FAIL\" ]; then echo 'ninja: no work to do.'; exit 0; fi\n"
                 "     echo '[1/2] Building CXX object src/x.cpp.o'\n"
                 "     [ -z \"$FAIL\" ] || { echo 'error: it broke'; exit 1; }\n"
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

    const Outcome changed = run("check", "CHANGED=1");
    EXPECT_EQ(changed.err, "scripts/run: bringing the build of KAVOLIN up to date...\n");
    EXPECT_EQ(changed.out, "kavolin --dir " + data + " check\n");

    const Outcome failed = run("check", "FAIL=1");
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("scripts/run: bringing the build of KAVOLIN up to date...\n"), std::string::npos)
        << failed.err;
    EXPECT_NE(failed.err.find("error: it broke\nscripts/run: the build failed (above)\n"), std::string::npos)
        << failed.err;
    EXPECT_EQ(failed.out, "");
}

// The windows start as the desktop entry starts them, so that the program makes its own data
// folder at the first start and welcomes the user once, instead of a box per missing file.
TEST_F(RunScript, TheWindowsMakeTheirOwnDataFolder)
{
    stand_in(dir / "bin/xdpyinfo", "exit 0");
    const Outcome r = run("", "DISPLAY=:97 KAVOLIN_CAPTURE=default");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "kavolin \n") << "no --dir";
    EXPECT_FALSE(std::filesystem::exists(dir / "home/.local/share/kavolin"));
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
