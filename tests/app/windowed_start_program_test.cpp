// How the windowed program starts where a newcomer meets trouble or nothing yet: a display that
// does not answer, no sound card, a first start in a folder of its own.
#include "support/program_run.h"

namespace kavolin::test {
namespace {

class WindowedStartTest : public ProgramRun {
protected:
    bool have_xvfb() { return sh("command -v xvfb-run && command -v xwininfo").status == 0; }
    // Runs the windowed program on a virtual display until a window titled `title` shows, then
    // ends it with SIGTERM; "found=yes|no status=N" and the list of its windows on stdout.
    Outcome run_until_window(const std::string& environment, const std::string& title,
                             const std::string& arguments = "--dir data")
    {
        return sh("export " + environment + "; xvfb-run -a sh -c '\"$0\" " + arguments + " & pid=$!; found=no; "
                  "for i in $(seq 200); do "
                  "  if xwininfo -root -tree | grep -q \"" + title + "\"; then found=yes; break; fi; sleep 0.05; "
                  "done; sleep 0.5; xwininfo -root -tree | grep KAVOLIN; kill -TERM $pid; wait $pid; "
                  "echo \"found=$found status=$?\"' \"$K\"");
    }
};

TEST_F(WindowedStartTest, ADisplayThatDoesNotAnswerIsSaidPlainly)
{
    const Outcome r = sh("env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY=:65000 $K --dir .");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("kavolin: the display DISPLAY=':65000' cannot be reached"), std::string::npos) << r.err;
}

// The box the Parts give, in French before any language is known, then on standard error what
// was tried and how to use a recording instead.
TEST_F(WindowedStartTest, WithoutASoundCardTheBoxIsFollowedByTheDevicesTriedAndHowToNameOthers)
{
    if (!have_xvfb()) GTEST_SKIP() << "xvfb or x11-utils missing";
    ASSERT_EQ(sh("mkdir data").status, 0);
    const Outcome r =
        run_until_window("KAVOLIN_CAPTURE=kavolin_no_card KAVOLIN_PLAYBACK=kavolin_no_card ALSA_CONFIG_PATH=/dev/null",
                         "KAVOLIN");
    EXPECT_NE(r.out.find("found=yes status=1"), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.err.find("the devices tried were 'kavolin_no_card' for capture and 'kavolin_no_card' for playback"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("KAVOLIN_CAPTURE=DEVICE and KAVOLIN_PLAYBACK=DEVICE in the environment"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("KAVOLIN_CAPTURE=file:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("samples/cq_45_baud.wav KAVOLIN_PLAYBACK=file:sent.wav kavolin"), std::string::npos) << r.err;
    EXPECT_EQ(sh("ls data | wc -l").out, "0\n") << "no file touched";
}

// Never locked out: once the box is answered the station setup opens, to choose another device;
// its end without a choice (here SIGTERM, as Cancel) ends the program with no file touched.
TEST_F(WindowedStartTest, AfterTheSoundCardBoxTheStationSetupOpens)
{
    if (!have_xvfb() || sh("command -v xdotool").status != 0) GTEST_SKIP() << "xvfb, x11-utils or xdotool missing";
    ASSERT_EQ(sh("mkdir data").status, 0);
    const Outcome r = sh(
        "export KAVOLIN_CAPTURE=kavolin_no_card KAVOLIN_PLAYBACK=kavolin_no_card ALSA_CONFIG_PATH=/dev/null; "
        "xvfb-run -a sh -c '\"$0\" --dir data & pid=$!; "
        "for i in $(seq 200); do xwininfo -root -tree | grep -q \"\\\"KAVOLIN\\\": (\" && break; sleep 0.05; done; "
        "sleep 0.3; xdotool search --name \"^KAVOLIN$\" windowfocus --sync key Return 2>/dev/null; found=no; "
        "for i in $(seq 200); do if xwininfo -root -tree | grep -q \"Station setup\"; then found=yes; break; fi; "
        "sleep 0.05; done; kill -TERM $pid; wait $pid; echo \"found=$found status=$?\"' \"$K\"");
    EXPECT_NE(r.out.find("found=yes status=1"), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.err.find("the devices tried were 'kavolin_no_card'"), std::string::npos) << r.err;
    EXPECT_EQ(sh("ls data | wc -l").out, "0\n") << "no file touched";
}

// Its own folder made just now: the main window comes up at once, with one welcome box over it
// instead of a box for each file it did not find.
TEST_F(WindowedStartTest, AFirstStartInItsOwnNewFolderShowsTheMainWindowAndOneWelcome)
{
    if (!have_xvfb()) GTEST_SKIP() << "xvfb or x11-utils missing";
    const std::string sample = (source_directory() / "data/samples/cq_45_baud.wav").string();
    const Outcome r = run_until_window("XDG_DATA_HOME=\"$PWD/xdg\" KAVOLIN_CAPTURE=file:" + quoted(sample) +
                                           " KAVOLIN_PLAYBACK=file:out.wav",
                                       "KAVOLIN - VERSION 2.12 of 15/06/2002", "");
    EXPECT_NE(r.out.find("found=yes status=0"), std::string::npos) << r.out << r.err;
    // The main window, and one box: the application's name is its title.
    EXPECT_NE(r.out.find("\"KAVOLIN\": (\"kavolin\" \"KAVOLIN\")"), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::exists(dir / "xdg/kavolin/PERSO_RT.TXT"));
}

}  // namespace
}  // namespace kavolin::test
