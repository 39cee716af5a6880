// The real program's first start on a virtual display with a window manager, its message boxes
// counted and each closed with Enter as a newcomer closes them.
#include "support/program_run.h"

namespace kavolin::test {
namespace {

// Prints "boxes=N main=yes|no": the boxes titled "KAVOLIN" met before and after the main window
// came up, each answered with Enter, until none has come for three seconds after the main window.
constexpr const char* kCountBoxes = R"(
openbox >/dev/null 2>&1 & wm=$!
for i in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q '#' && break; sleep 0.1; done
"$K" $START_ARGS & pid=$!
boxes=0; main=no; quiet=0
for i in $(seq 600); do
  id=$(timeout 5 xdotool search --onlyvisible --name '^KAVOLIN$' 2>/dev/null | head -1)
  if [ -n "$id" ]; then
    boxes=$((boxes + 1)); quiet=0
    timeout 5 xdotool windowactivate --sync "$id" >/dev/null 2>&1; timeout 5 xdotool key Return >/dev/null 2>&1
    for j in $(seq 50); do xwininfo -id "$id" 2>/dev/null | grep -q IsViewable || break; sleep 0.1; done
    continue
  fi
  if timeout 5 xdotool search --onlyvisible --name '^KAVOLIN - VERSION' >/dev/null 2>&1; then main=yes; fi
  if [ "$main" = yes ]; then quiet=$((quiet + 1)); [ "$quiet" -ge 30 ] && break; fi
  sleep 0.1
done
kill -TERM $pid; for i in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -KILL $pid 2>/dev/null; kill $wm
echo "boxes=$boxes main=$main"
)";

class FirstStartProgram : public ProgramRun {};

TEST_F(FirstStartProgram, OwnNewFolderGivesOneWelcomeAndAnExistingOneABoxPerFile)
{
    if (sh("command -v xvfb-run && command -v xdotool && command -v openbox && command -v xwininfo").status != 0)
        GTEST_SKIP() << "xvfb, xdotool, openbox or x11-utils missing";
    const std::string sample = (source_directory() / "data/samples/cq_45_baud.wav").string();
    struct Case {
        const char* what;
        const char* prepare;
        const char* args;
        const char* seen;
    };
    const Case cases[] = {
        {"its own folder, not there yet", "", "", "boxes=1 main=yes"},
        {"its own folder, made empty beforehand", "mkdir -p xdg/kavolin", "", "boxes=1 main=yes"},
        // Every missing file reported: the settings, the log, the personal data, 16 sequences.
        {"a folder named with --dir", "mkdir given", "--dir given", "boxes=19 main=yes"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string here = "case" + std::to_string(++n);
        const Outcome r = sh("mkdir " + here + " && cd " + here + " && " + c.prepare + (*c.prepare ? "; " : "") +
                                 "export XDG_DATA_HOME=\"$PWD/xdg\" KAVOLIN_CAPTURE=file:" + quoted(sample) +
                                 " KAVOLIN_PLAYBACK=file:out.wav START_ARGS=" + quoted(std::string(c.args)) +
                                 " K; timeout 180 xvfb-run -a -s '-screen 0 1024x768x24' sh -c " + quoted(std::string(kCountBoxes)));
        EXPECT_NE(r.out.find(c.seen), std::string::npos) << c.what << "\n" << r.out << r.err;
    }
}

}  // namespace
}  // namespace kavolin::test
