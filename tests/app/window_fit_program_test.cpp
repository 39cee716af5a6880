// The real program on a 1024 x 768 screen with a window manager, driven from the keyboard:
// the main window and the reception/transmission window each lie wholly on the screen, frame
// included, in both languages.
#include <sstream>

#include "settings/configuration.h"
#include "support/program_run.h"

namespace kavolin::test {
namespace {

struct Frame {
    int x = -1, y = -1, width = 0, height = 0;
};

// "NAME X Y WIDTH HEIGHT" lines of the script below.
Frame frame_of(const std::string& out, const std::string& name)
{
    std::istringstream lines(out);
    std::string line;
    Frame f;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string first;
        if (words >> first && first == name) words >> f.x >> f.y >> f.width >> f.height;
    }
    return f;
}

// The shown window titled $1 with the window manager's frame around it, as "X Y WIDTH HEIGHT",
// once it holds still.
constexpr const char* kFrameOf = R"(frame_of() {
  last=; for i in $(seq 100); do
    g=; id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    if [ -n "$id" ]; then
      e=$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ,)
      g=$(xwininfo -id "$id" | awk -v e="$e" 'BEGIN { n = split(e, f, " ") }
          /Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } /Width:/ { w = $2 } /Height:/ { h = $2 }
          END { if (w && n == 4) print x - f[1], y - f[3], w + f[1] + f[2], h + f[3] + f[4] }')
    fi
    [ -n "$g" ] && [ "$g" = "$last" ] && { echo "$g"; return; }
    last=$g; sleep 0.1
  done; echo "-1 -1 0 0"; }
)";

struct Language {
    uint8_t flag;
    const char* main_title;
    const char* rxtx_title;
    const char* keys;  // from the main window to the Actions menu's first entry
};

class WindowFitProgramTest : public ProgramRun, public ::testing::WithParamInterface<Language> {};

TEST_P(WindowFitProgramTest, BothWindowsLieWhollyOnA1024x768ScreenFrameIncluded)
{
    if (sh("command -v xvfb-run && command -v xwininfo && command -v openbox && command -v xdotool").status != 0)
        GTEST_SKIP() << "xvfb, x11-utils, openbox or xdotool missing";
    const Language& l = GetParam();
    ASSERT_EQ(sh("mkdir data && $K --dir data check >/dev/null 2>&1").status, 0);
    ASSERT_EQ(sh("printf '\\00" + std::to_string(l.flag) + "' | dd of=data/CONFTYER.SER bs=1 seek=" +
                 std::to_string(kLanguageByte) + " conv=notrunc 2>/dev/null")
                  .status,
              0);
    const std::string sample = (source_directory() / "data/samples/cq_45_baud.wav").string();
    const std::string script = std::string(kFrameOf) +
                               "openbox >/dev/null 2>&1 & wm=$!\n"
                               "for i in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q '#' && break; sleep 0.1; done\n"
                               "\"$K\" --dir data & pid=$!\n"
                               "echo main $(frame_of '" + l.main_title + "')\n"
                               "xdotool search --sync --name '" + l.main_title + "' windowactivate --sync >/dev/null 2>&1\n"
                               "xdotool key --delay 200 " + l.keys + " Return\n"
                               "echo rxtx $(frame_of '" + l.rxtx_title + "')\n"
                               "xdotool key alt+F4\n"  // the window manager closes it
                               "sleep 0.5; echo back $(frame_of '" + l.main_title + "')\n"
                               "kill -TERM $pid; wait $pid; echo status=$?; kill $wm\n";
    const Outcome run = sh("export KAVOLIN_CAPTURE=file:" + quoted(sample) +
                           " KAVOLIN_PLAYBACK=file:out.wav K; "
                           "xvfb-run -a -s '-screen 0 1024x768x24' sh -c " + quoted(script));
    ASSERT_NE(run.out.find("status=0"), std::string::npos) << run.out << run.err;
    for (const char* name : {"main", "rxtx"}) {
        const Frame f = frame_of(run.out, name);
        EXPECT_GE(f.x, 0) << name << "\n" << run.out;
        EXPECT_GE(f.y, 0) << name;
        EXPECT_GT(f.width, 0) << name;
        EXPECT_LE(f.x + f.width, 1024) << name << " is cut at the right";
        EXPECT_LE(f.y + f.height, 768) << name << " is cut at the bottom";
    }
    // Opened maximized, the reception/transmission window takes the whole screen.
    EXPECT_GE(frame_of(run.out, "rxtx").height, 740) << run.out;
    // Once it is closed, the main window is back where it was.
    const Frame main = frame_of(run.out, "main"), back = frame_of(run.out, "back");
    EXPECT_EQ(back.x, main.x) << run.out;
    EXPECT_EQ(back.y, main.y) << run.out;
    EXPECT_EQ(back.width, main.width) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Languages, WindowFitProgramTest,
    ::testing::Values(Language{1, "KAVOLIN - VERSION 2.12 of 15/06/2002", "RTTY RECEPTION / TRANSMISSION", "alt+a"},
                      // "&Aide" comes before "&Actions": a second Alt+A moves on to it.
                      Language{2, "KAVOLIN - VERSION 2.12 du 15/06/2002", "KAVOLIN", "alt+a alt+a Down"}),
    [](const auto& info) { return info.param.flag == 1 ? "English" : "French"; });

}  // namespace
}  // namespace kavolin::test
