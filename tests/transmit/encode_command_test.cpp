// `kavolin encode` as the operator runs it, and what `kavolin decode` makes of its recordings.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace kavolin {
namespace {

struct Outcome {
    int status;
    std::string out, err;
};

std::string slurp(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class EncodeCommand : public ::testing::Test {
protected:
    // Runs `sh -c script` with $K the program; the exit status of the script.
    Outcome sh(const std::string& script)
    {
        const char* bin = std::getenv("KAVOLIN_BIN");
        if (!bin) ADD_FAILURE() << "KAVOLIN_BIN is not set";
        const std::string line = "K=" + quoted(bin ? bin : "kavolin") + "; cd " + quoted(dir.path().string()) +
                                 "; (" + script + ") >" + quoted((dir / "stdout").string()) + " 2>" +
                                 quoted((dir / "stderr").string());
        const int raw = std::system(("sh -c " + quoted(line)).c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "stdout"), slurp(dir / "stderr")};
    }

    test::TempDir dir;
};

TEST_F(EncodeCommand, BadInputIsRefusedWithAMessage)
{
    struct Case {
        const char* args;
        const char* message;
    } cases[] = {
        {"--bogus AB", "unknown option '--bogus'"},
        {"--mark 1275 --space 1275 AB", "must differ"},
        {"--mark 1275 AB", "--mark and --space go together"},
        {"--mark 9000 --space 1445 AB", "--mark wants a frequency"},
        {"-o", "-o needs a file name"},
        {"-o missing/out.wav AB", "missing/out.wav: No such file or directory"},
        {"-o /dev/full AB", "No space left on device"},
    };
    for (const Case& c : cases) {
        Outcome r = sh(std::string("$K encode ") + c.args + " >/dev/null");
        EXPECT_NE(r.status, 0) << c.args;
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
}

}  // namespace
}  // namespace kavolin
