// Decoding audio made by an independent generator, through the `kavolin decode` program.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/fsk_generator.h"
#include "support/temp_dir.h"

namespace kavolin::test {
namespace {

struct RunResult {
    int status = -1;
    std::string out;
};

// Runs the program with its standard output captured and its standard error to `err`.
RunResult run_kavolin(const std::string& arguments, const std::filesystem::path& err = "/dev/null")
{
    const char* bin = std::getenv("KAVOLIN_BIN");
    RunResult r;
    if (!bin) return r;
    const std::string command = std::string("'") + bin + "' " + arguments + " 2>'" + err.string() + "'";
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int w = pclose(p);
    r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
    return r;
}

std::string read_text(const std::filesystem::path& p)
{
    std::string s;
    if (std::FILE* f = std::fopen(p.c_str(), "rb")) {
        std::array<char, 4096> buf;
        std::size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) s.append(buf.data(), n);
        std::fclose(f);
    }
    return s;
}

// The text as the terminal shows it: CR as a new line.
std::string shown(std::string text)
{
    for (char& c : text)
        if (c == '\r') c = '\n';
    return text;
}

constexpr const char* kText = "CQ CQ DE F6XYZ 73 = 599 + QRM? (12/3) 'A&B' $4.50 ,: #7 K\rRYRY -- END!";

struct SpeedCase {
    const char* speed;
    double bit_seconds;
    double mark, space;  // normal sense
};

const SpeedCase kSpeeds[] = {
    {"45", 0.022, 1275, 1445},
    {"50", 0.020, 1275, 1700},
    {"75", 1.0 / 75, 1275, 1700},
    {"100", 0.010, 1275, 1700},
};

class DecodeEndToEnd : public ::testing::TestWithParam<std::tuple<SpeedCase, bool>> {};

TEST_P(DecodeEndToEnd, RecoversTextAtEverySpeedAndSense)
{
    const auto [speed, reversed] = GetParam();
    TempDir dir;
    FskTones tones;
    tones.bit_seconds = speed.bit_seconds;
    tones.mark_hz = reversed ? speed.space : speed.mark;
    tones.space_hz = reversed ? speed.mark : speed.space;
    {
        FskWriter w(dir / "in.wav", 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, tones);
        ASSERT_TRUE(w.ok());
        w.silence(0.2);
        w.mark(0.5);
        w.characters(ita2_codes(kText));
        ASSERT_TRUE(w.close());
    }
    const RunResult r = run_kavolin(std::string("decode --speed ") + speed.speed + (reversed ? " --reverse " : " ") +
                                    "'" + (dir / "in.wav").string() + "'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, shown(kText));
}

INSTANTIATE_TEST_SUITE_P(Speeds, DecodeEndToEnd, ::testing::Combine(::testing::ValuesIn(kSpeeds), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string("baud") + std::get<0>(info.param).speed +
                                    (std::get<1>(info.param) ? "_reversed" : "_normal");
                         });

}  // namespace
}  // namespace kavolin::test
