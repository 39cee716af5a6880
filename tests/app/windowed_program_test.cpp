// The program as it is installed and as a desktop starts it.
#include <fstream>

#include "settings/data_files.h"
#include "support/program_run.h"

namespace kavolin::test {
namespace {

class InstalledProgramTest : public ProgramRun {};

TEST_F(InstalledProgramTest, HelpIsFoundFromTheBuildTree)
{
    const Outcome en = sh("$K help");
    EXPECT_EQ(en.status, 0) << en.err;
    EXPECT_EQ(en.out, slurp(source_directory() / "data/help/HELP_RTT.HLP"));
    const Outcome fr = sh("$K help fr");
    EXPECT_EQ(fr.out, slurp(source_directory() / "data/help/AIDE_RTT.HLP"));
    EXPECT_EQ(sh("$K help de").status, 2);
}

TEST_F(InstalledProgramTest, HelpOnATerminalIsPlainTextAndMarkdownWhenAsked)
{
    if (sh("command -v script").status != 0) GTEST_SKIP() << "script (bsdutils) not installed";
    // A terminal as tall as the text is long, so that no pager comes in.
    const Outcome plain = at_terminal("stty rows 1000 cols 100; TERM=dumb $K help fr");
    EXPECT_EQ(plain.status, 0);
    EXPECT_TRUE(plain.out.starts_with("Aide de KAVOLIN\r\n===============\r\n")) << plain.out.substr(0, 200);
    EXPECT_EQ(plain.out.find("**"), std::string::npos);
    EXPECT_EQ(plain.out.find("\033["), std::string::npos);
    EXPECT_NE(plain.out.find("\r\n  \u2022 "), std::string::npos);
    const Outcome styled = at_terminal("stty rows 1000 cols 100; TERM=xterm $K help");
    EXPECT_NE(styled.out.find("\033[1mRX/TX\033[0m"), std::string::npos) << styled.out.substr(0, 2000);
    const Outcome markdown = at_terminal("stty rows 1000 cols 100; $K help --markdown fr");
    EXPECT_TRUE(markdown.out.starts_with("# Aide de KAVOLIN\r\n")) << markdown.out.substr(0, 200);
}

// A help longer than the terminal is high goes through $PAGER, as man pages do; one that fits
// and one that goes to a pipe do not.
TEST_F(InstalledProgramTest, HelpTallerThanTheTerminalGoesThroughThePager)
{
    if (sh("command -v script && command -v stty").status != 0) GTEST_SKIP() << "script or stty missing";
    const Outcome paged = at_terminal("stty rows 24 cols 80; PAGER='cat >paged.txt' TERM=dumb $K help");
    EXPECT_EQ(paged.status, 0) << paged.err;
    EXPECT_TRUE(slurp(dir / "paged.txt").starts_with("KAVOLIN help\n============\n")) << slurp(dir / "paged.txt");
    EXPECT_EQ(paged.out.find("KAVOLIN help"), std::string::npos) << "the pager has it, not the terminal";

    const Outcome fits = at_terminal("stty rows 1000 cols 80; PAGER='cat >fits.txt' $K help");
    EXPECT_FALSE(std::filesystem::exists(dir / "fits.txt"));
    EXPECT_NE(fits.out.find("KAVOLIN help"), std::string::npos);

    // A pager that is not there leaves the text to the terminal.
    const Outcome missing = at_terminal("stty rows 24 cols 80; PAGER=/no/such/pager $K help");
    EXPECT_EQ(missing.status, 0);
    EXPECT_NE(missing.out.find("KAVOLIN help"), std::string::npos);
}

TEST_F(InstalledProgramTest, InstallGivesAProgramThatFindsItsOwnFiles)
{
    const std::filesystem::path build = std::filesystem::path(kavolin_binary()).parent_path();
    const std::filesystem::path prefix = dir / "pre fix";  // a space, which the desktop entry must quote
    // What an earlier install left in share/kavolin, the windows' data folder under ~/.local.
    std::filesystem::create_directories(prefix / "share/kavolin/help");
    std::ofstream(prefix / "share/kavolin/help/HELP_RTT.HLP") << "EARLIER COPY\n";
    std::ofstream(prefix / "share/kavolin/LOG_RTTY.LO") << "the operator's log";
    const Outcome install = sh("cmake --install " + quoted(build) + " --prefix " + quoted(prefix) + " >/dev/null");
    ASSERT_EQ(install.status, 0) << install.err;
    for (const char* f : {"bin/kavolin", "share/kavolin-data/help/HELP_RTT.HLP", "share/kavolin-data/help/AIDE_RTT.HLP",
                          "share/kavolin-data/samples/cq_45_baud.wav", "share/kavolin-data/kavolin.svg",
                          "share/applications/kavolin.desktop", "share/icons/hicolor/scalable/apps/kavolin.svg",
                          "share/man/man1/kavolin.1.gz", "share/doc/kavolin/command-line.md"})
        EXPECT_TRUE(std::filesystem::exists(prefix / f)) << f;
    EXPECT_FALSE(std::filesystem::exists(prefix / "share/kavolin/help")) << "the earlier copy and its folder go";
    EXPECT_EQ(slurp(prefix / "share/kavolin/LOG_RTTY.LO"), "the operator's log");

    // A desktop that has not got PREFIX/bin on its PATH still starts it.
    const std::string entry = slurp(prefix / "share/applications/kavolin.desktop");
    EXPECT_NE(entry.find("\nExec=\"" + (prefix / "bin/kavolin").string() + "\"\n"), std::string::npos) << entry;
    if (sh("command -v desktop-file-validate").status == 0) {
        const Outcome v = sh("desktop-file-validate " + quoted(prefix / "share/applications/kavolin.desktop"));
        EXPECT_EQ(v.status, 0) << v.out << v.err;
    }

    // The installed copy is the one read, not the source tree's.
    std::ofstream(prefix / "share/kavolin-data/help/AIDE_RTT.HLP", std::ios::app) << "INSTALLED COPY\n";
    const Outcome fr = sh("'pre fix'/bin/kavolin help --markdown fr");
    EXPECT_EQ(fr.status, 0) << fr.err;
    EXPECT_NE(fr.out.find("INSTALLED COPY"), std::string::npos);
    const Outcome decode = sh("'pre fix'/bin/kavolin decode 'pre fix'/share/kavolin-data/samples/cq_45_baud.wav");
    EXPECT_EQ(decode.status, 0) << decode.err;
    EXPECT_NE(decode.out.find("CQ"), std::string::npos);
}

TEST_F(InstalledProgramTest, DesktopEntryIsValid)
{
    if (sh("command -v desktop-file-validate").status != 0) GTEST_SKIP() << "desktop-file-utils not installed";
    const Outcome v = sh("desktop-file-validate " + quoted(source_directory() / "data/kavolin.desktop"));
    EXPECT_EQ(v.status, 0) << v.out << v.err;
    EXPECT_NE(slurp(source_directory() / "data/kavolin.desktop").find("HamRadio"), std::string::npos);
}

TEST_F(InstalledProgramTest, WithoutADisplayItSaysSoAndFails)
{
    const Outcome r = sh("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $K --dir .");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the windows need a display"), std::string::npos) << r.err;
}

// The real program on a virtual display: its main window comes up with its title, and SIGTERM
// ends it cleanly; also with the station's options, which give it a rig keyed by its command.
TEST_F(InstalledProgramTest, MainWindowAppearsUnderXvfbAndSigtermEndsIt)
{
    if (sh("command -v xvfb-run && command -v xwininfo").status != 0) GTEST_SKIP() << "xvfb or x11-utils missing";
    // The data files exist already, so that no first-start message waits for a click.
    ASSERT_EQ(sh("mkdir data && $K --dir data check >/dev/null").status, 0);
    const std::string sample = (source_directory() / "data/samples/cq_45_baud.wav").string();
    for (const char* options : {"", " --rig 1 --ptt cat"}) {
        const Outcome run = sh(
            "export KAVOLIN_CAPTURE=file:" + quoted(sample) + " KAVOLIN_PLAYBACK=file:out.wav; "
            "xvfb-run -a sh -c '\"$0\" --dir data" + options + " & pid=$!; found=no; "
            "for i in $(seq 200); do "
            "  if xwininfo -root -tree | grep -q \"KAVOLIN - VERSION 2.12 of 15/06/2002\"; then found=yes; break; fi; "
            "  sleep 0.05; "
            "done; kill -TERM $pid; wait $pid; echo \"found=$found status=$?\"' \"$K\"");
        EXPECT_NE(run.out.find("found=yes status=0"), std::string::npos) << options << run.out << run.err;
    }
}

// A first start without --dir works in $XDG_DATA_HOME/kavolin, and a signal while its first
// message box waits still ends the program cleanly.
TEST_F(InstalledProgramTest, FirstStartMakesTheUserDataFolderAndEndsOnSigterm)
{
    if (sh("command -v xvfb-run && command -v xwininfo").status != 0) GTEST_SKIP() << "xvfb or x11-utils missing";
    const std::string sample = (source_directory() / "data/samples/cq_45_baud.wav").string();
    const Outcome run = sh(
        "export XDG_DATA_HOME=\"$PWD/xdg\" KAVOLIN_CAPTURE=file:" + quoted(sample) + " KAVOLIN_PLAYBACK=file:out.wav; "
        "xvfb-run -a sh -c '\"$0\" & pid=$!; found=no; "
        "for i in $(seq 200); do "
        "  if xwininfo -root -tree | grep -q \"KAVOLIN\"; then found=yes; break; fi; "
        "  sleep 0.05; "
        "done; kill -TERM $pid; wait $pid; echo \"found=$found status=$?\"' \"$K\"");
    EXPECT_NE(run.out.find("found=yes status=0"), std::string::npos) << run.out << run.err;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "xdg/kavolin"));
    EXPECT_EQ(slurp(dir / "xdg/kavolin/CONFTYER.SER").size(), 20u);
}

}  // namespace
}  // namespace kavolin::test
