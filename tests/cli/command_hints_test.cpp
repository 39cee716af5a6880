// The lines of our own that follow the program's messages on a terminal, so that a newcomer
// knows what happened and what to try next.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "support/fsk_generator.h"
#include "support/program_run.h"

namespace kavolin::test {
namespace {

using CommandHints = ProgramRun;

// Runs the real program through the shell and checks the hint lines it puts on standard error
// beside its messages. Commands share the test's folder, so a recording or data file made by one
// is there for the next. Where a failed decode proposes options, the test reads them out of the
// message and runs them, so the advice itself is tested and not just its wording. Several checks
// compare the whole text or its end, which also catches a line too many.
std::size_t count_of(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    // The search resumes after the whole match, so overlapping matches count once. The part must
    // not be empty, or the position would never move on.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

TEST_F(CommandHints, VersionIsTheProjectsVersion)
{
    const std::string cmake = slurp(source_directory() / "CMakeLists.txt");
    std::smatch m;
    // m only points into cmake, which therefore has to stay alive and unchanged while m is read.
    // The number comes from the build file, so a new version needs no change here.
    ASSERT_TRUE(std::regex_search(cmake, m, std::regex(R"(project\(kavolin VERSION ([0-9.]+))"))) << cmake;
    const Outcome r = sh("$K --version");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "kavolin " + m[1].str() + "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_NE(sh("$K --help").out.find("kavolin --help | --version\n"), std::string::npos);
}

TEST_F(CommandHints, AFirstStartSaysSoOnceAfterTheMessages)
{
    // The folder is there but empty, and that already counts as a first start.
    const Outcome first = sh("mkdir data && $K --dir data check");
    EXPECT_EQ(first.status, 0) << first.err;
    // The messages stay as they are; our line comes last, once.
    EXPECT_NE(first.err.find("kavolin: No presence of the file CONFTYER.SER, so standard parameters.\n"),
              std::string::npos);
    // canonical needs an existing path, so this line is built after the run that makes the folder;
    // the program is expected to print the path with symbolic links resolved.
    const std::string line = "kavolin: first start in " + std::filesystem::canonical(dir / "data").string() +
                             ": the data files above have been created\n";
    EXPECT_EQ(count_of(first.err, "first start"), 1u) << first.err;
    EXPECT_TRUE(first.err.ends_with(line)) << first.err;

    EXPECT_EQ(sh("$K --dir data check").err, "") << "the second start finds everything in place";

    // A folder that lost one file is no first start: its message stands alone.
    const Outcome repaired = sh("rm data/F9.SER && $K --dir data check");
    EXPECT_EQ(repaired.err, "kavolin: No presence of the file F9.SER, so reinitialization of this file.\n");
}

TEST_F(CommandHints, AFailedSoundCheckNamesTheDevicesTriedAndHowToNameOthers)
{
    struct Case {
        const char* command;
        const char* tried;
    };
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
        for (const char* hint : {"--capture DEVICE", "--playback DEVICE", "arecord -l", "aplay -l", "file:PATH.wav"})
            EXPECT_NE(r.err.find(hint), std::string::npos) << hint << " in\n" << r.err;
    }
}

TEST_F(CommandHints, ADecodeThatFindsNothingNamesTheTonesAndOptionsThatDecode)
{
    struct Case {
        const char* what;
        double mark, space;  // Hz, as recorded
        bool higher_mark;    // the suggestion that decodes is the one for a higher mark
        bool press_fits;     // the pair has the shift of 45 baud, which a press keeps
    };
    // The first two pairs are 170 Hz apart (2295 - 2125, 1585 - 1415), the shift a press keeps;
    // the third is 425 Hz apart, so no --tune may be offered for it.
    const Case cases[] = {
        {"high tones, normal sense", 2125, 2295, false, true},
        {"reversed sense", 1585, 1415, true, true},
        {"the shift of the faster speeds", 2000, 2425, false, false},
    };
    const std::string text = "THE QUICK BROWN FOX 0123456789 JUMPS OVER THE LAZY DOG";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            FskTones tones;
            tones.mark_hz = c.mark;
            tones.space_hz = c.space;
            FskWriter w(dir / "in.wav", 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_16, tones);
            ASSERT_TRUE(w.ok());
            // A start bit is a change from mark to space, so the line rests on mark before the
            // first character.
            w.mark(0.4);
            w.characters(ita2_codes(text));
            ASSERT_TRUE(w.close());
        }
        // Told the pair, it listens there only (untold, it would look for the signal itself).
        const Outcome nothing = sh("$K decode --mark 1275 --space 1445 in.wav");
        EXPECT_EQ(nothing.status, 0) << "nothing decoded is no failure";
        EXPECT_EQ(nothing.out, "");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(nothing.err, m,
                                      std::regex("^kavolin: no character was decoded from in.wav\n"
                                                 "kavolin: its strongest tones were (\\d+) Hz and (\\d+) Hz; the "
                                                 "receiver listened on 1275 Hz and 1445 Hz\n")))
            << nothing.err;
        // The message names the lower tone first, whichever is the mark: for 1585 and 1415 it says
        // about 1415, then about 1585.
        const double lower = std::min(c.mark, c.space), higher = std::max(c.mark, c.space);
        EXPECT_NEAR(std::stoi(m[1]), lower, 8);
        EXPECT_NEAR(std::stoi(m[2]), higher, 8);

        // What is suggested decodes the recording.
        ASSERT_TRUE(std::regex_search(nothing.err, m,
                                      std::regex("to tune to them: (--mark \\d+ --space \\d+), or "
                                                 "(--mark \\d+ --space \\d+) when the higher one is the mark")))
            << nothing.err;
        // Group 1 takes the lower tone as the mark, group 2 the higher; with a mark of 1585 and a
        // space of 1415 only group 2 has the right sense. The next search overwrites m, so this
        // command is built first.
        const Outcome tuned = sh("$K decode " + m[c.higher_mark ? 2 : 1].str() + " in.wav");
        EXPECT_EQ(tuned.out, text) << m[0];
        EXPECT_EQ(tuned.err, "");

        // m now holds the --tune option, or nothing when none is offered, hence the continue
        // before m[1] is read.
        const bool press_offered = std::regex_search(
            nothing.err, m, std::regex("kavolin: or (--tune \\d+), with --reverse when the higher one is the mark\n"));
        ASSERT_EQ(press_offered, c.press_fits) << nothing.err;
        if (!press_offered) continue;
        // What came before the press goes by unheard, and the press may land amid a figures group.
        const Outcome pressed = sh("$K decode " + std::string(c.higher_mark ? "--reverse " : "") + m[1].str() + " in.wav");
        // Only the end after the digits is compared. The letters shift before JUMPS sets the
        // receiver right even if it missed the shift to figures.
        EXPECT_TRUE(pressed.out.ends_with(" JUMPS OVER THE LAZY DOG")) << pressed.out;
    }
}

TEST_F(CommandHints, ADecodeOfOneToneOffersItAsTheMark)
{
    struct Case {
        double hz;
        const char* offered;  // with the tone as measured in place of X
    };
    // From 1700 Hz both 1870 and 1530 are offered as the space. From 2400 Hz the upper one would
    // be 2570, and only the lower one, 2230, is offered.
    const Case cases[] = {
        {1700, "kavolin: if it is the mark: --mark X --space X+170, or --mark X --space X-170 when the space is the "
               "lower tone\n"},
        {2400, "kavolin: if it is the mark: --mark X --space X-170 when the space is the lower tone\n"},
    };
    for (const Case& c : cases) {
        {
            FskWriter w(dir / "in.wav", 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_16, FskTones{});
            ASSERT_TRUE(w.ok());
            w.tone(c.hz, 3);
            ASSERT_TRUE(w.close());
        }
        const Outcome r = sh("$K decode in.wav");
        EXPECT_EQ(r.status, 0);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(r.err, m, std::regex("its one strong tone was (\\d+) Hz \\(a carrier, or a "
                                                           "transmitter idling on its mark\\)")))
            << r.err;
        // The expected line is filled in with the tone as the program measured it, since the
        // suggestions are worked out from that and it may be a few hertz off c.hz.
        const int hz = std::stoi(m[1]);
        EXPECT_NEAR(hz, c.hz, 3);
        std::string offered = c.offered;
        // The longer patterns go first: replacing a bare X at once would leave '1700+170' where
        // 1870 is expected. A pattern the text lacks is passed over, and the inner loop ends
        // because the numbers put in contain no X.
        for (const auto& [from, to] : {std::pair<std::string, int>{"X+170", hz + 170}, {"X-170", hz - 170}, {"X", hz}})
            for (std::size_t at; (at = offered.find(from)) != std::string::npos;)
                offered.replace(at, from.size(), std::to_string(to));
        EXPECT_TRUE(r.err.ends_with(offered)) << r.err;
    }
}

TEST_F(CommandHints, ADecodeOfSilenceSaysNoToneStandsOut)
{
    // Three seconds of silence. sox must be installed, or the && ends the command before the
    // decode.
    const Outcome r = sh("sox -n -r 22050 -c 1 -b 8 in.wav trim 0 3 && $K decode in.wav");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    // The whole text is compared, so no tuning advice may follow when there is no tone to tune to.
    EXPECT_EQ(r.err, "kavolin: no character was decoded from in.wav\n"
                     "kavolin: no tone between 200 and 2500 Hz stands out of the noise\n");
}

// What a newcomer types wrong in the first hour: the program's message stays as it is, and a
// line of ours says what is wrong and what to type.
TEST_F(CommandHints, ANewcomersMistakeIsFollowedByWhatToType)
{
    const std::string here = std::filesystem::canonical(dir.path()).string();
    // With XDG_DATA_HOME removed, the windows' folder follows from HOME, which is set below to a
    // folder inside the test's own.
    const std::string windows = here + "/home/.local/share/kavolin";
    struct Case {
        const char* command;
        std::string message, hint;
    };
    const Case cases[] = {
        {"$K log list", "kavolin: Input/output error on the file LOG_RTTY.LO.\nNo such file or directory: " + here + "/LOG_RTTY.LO\n",
         "kavolin: there is no log book LOG_RTTY.LO in " + here + " yet: 'kavolin log add --call CALL' records a "
         "first contact, 'kavolin log check' makes an empty one\nkavolin: the windows keep theirs in " + windows +
         ": kavolin --dir " + windows + " log list\n"},
        {"$K log export-adif MYLOG", "kavolin: Input/output error on the file LOG_RTTY.LO.\nNo such file or directory: " + here + "/LOG_RTTY.LO\n",
         "kavolin --dir " + windows + " log export-adif NAME\n"},
        {"$K encode -o in.wav CQ && $K receive --capture file:in.wav --playback no-such-pcm",
         "kavolin: Impossible working because there is no sound card.\n",
         "with a recording to receive from, add --playback file:OUT.wav or name a sound device\n"},
        {"$K transmit --playback file:out.wav --capture no-such-pcm CQ",
         "kavolin: Impossible working because there is no sound card.\n",
         "with a recording to send into, add --capture file:IN.wav or name a sound device\n"},
    };
    for (const Case& c : cases) {
        // env covers just the command up to the first &&. In the row that encodes and then
        // receives, the receive part runs with the usual environment, and its expected texts name
        // no home folder.
        const Outcome r = sh(std::string("env -u XDG_DATA_HOME HOME=\"$PWD/home\" ") + c.command + " </dev/null");
        EXPECT_EQ(r.status, 1) << c.command;
        EXPECT_TRUE(r.err.starts_with(c.message)) << c.command << ":\n" << r.err;
        EXPECT_NE(r.err.find(c.hint), std::string::npos) << c.command << ":\n" << r.err;
    }
    // In the folder the windows use, that folder is not offered again.
    const Outcome there = sh("mkdir -p home/.local/share/kavolin && cd home/.local/share/kavolin && "
                             "env -u XDG_DATA_HOME HOME=" + quoted(dir / "home") + " $K log list");
    // The error and one hint make two. In the first row above the same search would find four: the
    // hint about the windows adds its own prefix and the folder's path, which ends in 'kavolin: '.
    EXPECT_EQ(count_of(there.err, "kavolin: "), 2u) << there.err;
}

TEST_F(CommandHints, DecodingFromTheTerminalItselfSaysWhatDashIsFor)
{
    if (sh("command -v script").status != 0) GTEST_SKIP() << "script (bsdutils) not installed";
    const Outcome r = at_terminal("$K decode -");
    // On a terminal, messages and output arrive as one stream, so the errors are looked for in
    // out.
    EXPECT_NE(r.out.find("kavolin: standard input: not an audio file that can be read"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("kavolin: standard input is the terminal: '-' reads a recording piped in, as in "
                         "'kavolin encode CQ | kavolin decode -'; or name the FILE"),
              std::string::npos)
        << r.out;
}

// The shell's prompt must not join the last decoded line; a pipe gets the text exactly.
TEST_F(CommandHints, DecodedTextEndsItsLastLineOnATerminalOrInAFileButNotInAPipe)
{
    ASSERT_EQ(sh("$K encode -o cq.wav CQ DE F6ABC").status, 0);
    EXPECT_EQ(sh("$K decode cq.wav | cat").out, "CQ DE F6ABC");
    EXPECT_EQ(sh("$K decode cq.wav >text && cat text").out, "CQ DE F6ABC\n");
    EXPECT_EQ(sh("$K receive --capture file:cq.wav --playback file:out.wav | cat").out, "CQ DE F6ABC");
    EXPECT_EQ(sh("$K receive --capture file:cq.wav --playback file:out.wav >text && cat text").out, "CQ DE F6ABC\n");
    // A line already ended gets no empty one after it.
    ASSERT_EQ(sh("printf 'CQ\\n' | $K encode -o line.wav").status, 0);
    EXPECT_EQ(sh("$K decode line.wav >text && cat text").out, "CQ\n");
    // The skip stands here so that the checks for a pipe and a file still run on a machine without
    // script.
    if (sh("command -v script").status != 0) GTEST_SKIP() << "script (bsdutils) not installed";
    EXPECT_EQ(at_terminal("$K decode cq.wav").out, "CQ DE F6ABC\r\n");
}

}  // namespace
}  // namespace kavolin::test
