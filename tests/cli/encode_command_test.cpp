// `kavolin encode` as the operator runs it, and what `kavolin decode` makes of its recordings.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/program_run.h"

namespace kavolin::test {
namespace {

using EncodeCommand = ProgramRun;

TEST_F(EncodeCommand, BadInputIsRefusedWithAMessage)
{
    struct Case {
        const char* args;
        const char* message;
        int status;
    } cases[] = {
        {"--bogus AB", "unknown option '--bogus'", 2},
        {"--mark 1275 --space 1275 AB", "must differ", 2},
        {"--mark 1275 AB", "--mark and --space go together", 2},
        {"--mark 9000 --space 1445 AB", "--mark wants a frequency", 2},
        {"-o", "-o needs a file name", 2},
        {"-o missing/out.wav AB", "missing/out.wav: No such file or directory", 1},
        {"-o /dev/full AB", "No space left on device", 1},
    };
    for (const Case& c : cases) {
        Outcome r = sh(std::string("$K encode ") + c.args + " >/dev/null");
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
}

TEST_F(EncodeCommand, AFullDiskIsAFailureAndLeavesNoRecording)
{
    // A file size limit of 16 KiB: the recording of this text needs about 100.
    Outcome r = sh("ulimit -f 16; $K encode -o out.wav THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("out.wav: File too large"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.wav"));

    // A failed recording over an earlier one leaves that one as it was.
    ASSERT_EQ(sh("$K encode -o out.wav RY").status, 0);
    const std::string earlier = slurp(dir / "out.wav");
    r = sh("ulimit -f 16; $K encode -o out.wav THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG");
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(slurp(dir / "out.wav"), earlier);

    r = sh("$K encode ABC >/dev/full");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("standard output: No space left on device"), std::string::npos) << r.err;
}

TEST_F(EncodeCommand, AStreamThroughAPipeIsACompleteWav)
{
    ASSERT_EQ(sh("$K encode RYRY | cat > piped.wav").status, 0);
    ASSERT_EQ(sh("$K encode -o direct.wav RYRY").status, 0);
    EXPECT_EQ(slurp(dir / "piped.wav"), slurp(dir / "direct.wav"));

    SF_INFO info{};
    SNDFILE* f = sf_open((dir / "piped.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(info.samplerate, 11025);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
    // 7350 samples of mark, four frames in two blocks, then at most two blocks of idle.
    EXPECT_GE(info.frames, 4 * 3675);
    EXPECT_LE(info.frames, 6 * 3675);
    sf_close(f);
}

TEST_F(EncodeCommand, DecodeGivesBackEveryCharacter)
{
    // Letters, digits, every sign, shift changes both ways, a space in figures case, line ends
    // and the bell. Decode shows a carriage return as a new line and no line feed.
    const std::string text = "CQ CQ DE F6ABC\nRYRY 0123456789 73 DE K\n!#$&'()*+,-./:=? 5NN*\nQRZ?";
    std::string shown = text;
    struct Case {
        const char* encode;
        const char* decode;
    } cases[] = {
        {"", ""},
        {"--reverse", "--reverse"},
        {"--mark 1000 --space 1400", "--mark 1000 --space 1400"},
        {"--reverse --mark 2125 --space 2295", "--reverse --mark 2125 --space 2295"},
    };
    for (const Case& c : cases) {
        Outcome r = sh("printf '%s' " + quoted(text) + " | $K encode " + c.encode + " -o rt.wav && $K decode " +
                   c.decode + " rt.wav");
        ASSERT_EQ(r.status, 0) << c.encode << ": " << r.err;
        EXPECT_EQ(r.out, shown) << c.encode;
    }
    // Arguments are joined by single spaces; refused characters are dropped.
    Outcome r = sh("$K encode -o args.wav 'cq;de' '<ab>' \"x@y\" && $K decode args.wav");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "CQDE AB XY");
    // After "--" a word that looks like an option is text.
    r = sh("$K encode -o dash.wav -- -RY- && $K decode dash.wav");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "-RY-");
}

}  // namespace
// Text that is not valid UTF-8 loses only what cannot be sent: never the characters after a
// broken byte, and nothing goes out as "?" in its place.
// Sent with FIGS again after each space, figures read the same whatever the receiver does at a
// space; sent as the transmitter always has, a receiver that unshifts on space reads letters.
TEST_F(EncodeCommand, FiguresSentAgainAfterASpaceReadTheSameInEitherReceiveMode)
{
    const std::string text = "UR RST 599 599 NR 1 2 DE F6ABC 73";
    const std::string unshifted = "UR RST 599 TOO NR 1 W DE F6ABC 73";
    struct Case {
        const char* settings;  // kavolin.conf
        const char* encode;
        const char* decode;
        const std::string& expected;
    } cases[] = {
        {"", "", "--unshift-on-space on", unshifted},
        {"", "", "--unshift-on-space off", text},
        {"", "--tx-unshift-on-space", "--unshift-on-space on", text},
        {"", "--tx-unshift-on-space", "--unshift-on-space off", text},
        {"", "--tx-unshift-on-space", "--decoder classic --unshift-on-space", text},
        {"", "--tx-unshift-on-space", "--decoder classic", text},
        {"transmit_unshift_on_space = on\n", "", "--unshift-on-space on", text},
        {"transmit_unshift_on_space = on\n", "--no-tx-unshift-on-space", "--unshift-on-space on", unshifted},
    };
    for (const Case& c : cases) {
        std::ofstream(dir / "kavolin.conf") << c.settings;
        const Outcome r = sh("$K encode " + std::string(c.encode) + " -o rt.wav " + quoted(text) + " && $K decode " +
                             c.decode + " rt.wav");
        ASSERT_EQ(r.status, 0) << c.encode << ": " << r.err;
        EXPECT_EQ(r.out, c.expected) << c.settings << c.encode << " / " << c.decode;
    }
}

TEST_F(EncodeCommand, InvalidUtf8LosesOnlyItsOwnBytes)
{
    struct Case {
        const char* input;     // as printf writes it
        const char* decoded;
    } cases[] = {
        {"CAF\\351 OK 599", "CAF OK 599"},
        {"CQ \\303\\nK", "CQ \nK"},
        {"A\\300\\240B", "AB"},  // an overlong space is no space
    };
    for (const Case& c : cases) {
        ASSERT_EQ(sh(std::string("printf '") + c.input + "' | $K encode -o out.wav").status, 0) << c.input;
        const Outcome r = sh("$K decode out.wav");
        EXPECT_EQ(r.out, c.decoded) << c.input;
    }
}

}  // namespace kavolin::test
