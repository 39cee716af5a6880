// `kavolin skim` run as the program: spot lines for the stations calling CQ in a recording of a
// passband and of an I/Q span, the summary on standard error, the spots served to a telnet
// client while a recording plays, and the command lines it refuses.
#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>

#include <regex>
#include <string>
#include <vector>

#include "support/band_mix.h"
#include "support/channel.h"
#include "support/iq_mix.h"
#include "support/line_client.h"
#include "support/program_run.h"

extern char** environ;

namespace kavolin::test {
namespace {

constexpr int kRate = 22050;
constexpr double k45 = 10000.0 / 220;

// The spot lines printed, each checked against the columns a cluster client reads.
struct Printed {
    std::string spotter, call, comment;
    double khz;
};
std::vector<Printed> spot_lines(const std::string& out)
{
    static const std::regex line(R"(DX de ([A-Z0-9/]+)-#: +(\d+\.\d)  ([A-Z0-9/]+) +(RTTY +-?\d+ dB +\d+ BPS  CQ) +(\d{4})Z)");
    std::vector<Printed> got;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t end = out.find('\n', at);
        const std::string l = out.substr(at, end - at);
        at = end == std::string::npos ? out.size() : end + 1;
        std::smatch m;
        EXPECT_TRUE(std::regex_match(l, m, line)) << l;
        if (m.empty()) continue;
        EXPECT_EQ(l.find(m[2].str()) + m[2].length(), 24u) << l;  // the frequency ends at column 24
        EXPECT_EQ(l.find(m[3].str(), 24), 26u) << l;               // the call from column 26
        EXPECT_EQ(l.size(), 75u) << l;                              // the time at columns 70-74
        got.push_back({m[1], m[3], m[4], std::stod(m[2])});
    }
    return got;
}

class SkimCommand : public ProgramRun {
protected:
    void SetUp() override
    {
        const std::vector<BandSource> sources = {
            {Sender::Generator, "CQ CQ DE F6ABC F6ABC K CQ CQ DE F6ABC F6ABC K", 700, 870, k45, 0, 0.5},
            {Sender::Generator, "CQ TEST DL1XYZ DL1XYZ", 1500, 1925, 75, -6, 1},
            {Sender::Generator, "F6ABC DE EA3XX EA3XX UR 599 599 K", 2100, 2270, k45, -3, 0.5},
        };
        const std::vector<float> x = band_mix(sources, 11, 0.4, 30, 3, dir / "sources");
        ASSERT_TRUE(write_audio(dir / "band.wav", x, kRate, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    }
};

TEST_F(SkimCommand, PrintsASpotForEachStationCallingCq)
{
    const Outcome r = sh("$K skim --dial 14080 --spotter g4klm band.wav");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<Printed> got = spot_lines(r.out);
    // As they were found: the one at 75 Bd called first.
    ASSERT_EQ(got.size(), 2u) << r.out;
    for (const Printed& p : got) EXPECT_EQ(p.spotter, "G4KLM");
    EXPECT_EQ(got[0].call, "DL1XYZ");
    EXPECT_DOUBLE_EQ(got[0].khz, 14081.5);
    EXPECT_NE(got[0].comment.find("75 BPS"), std::string::npos);
    EXPECT_EQ(got[1].call, "F6ABC");
    EXPECT_DOUBLE_EQ(got[1].khz, 14080.7);
    // The summary: three signals, the one in a contact with no call.
    EXPECT_NE(r.err.find("3 signals heard, 2 spots"), std::string::npos) << r.err;
    EXPECT_TRUE(std::regex_search(r.err, std::regex(R"(14082\.1 kHz +45\.45 Bd +\d+ dB  -)"))) << r.err;

    // The dial typed in MHz, as the log takes a frequency: the same spots, not spots at 15 kHz.
    for (const char* dial : {"14.080", "14,080", "14.08MHz"}) {
        const Outcome mhz = sh(std::string("$K skim --dial ") + dial + " --spotter g4klm band.wav");
        const std::vector<Printed> same = spot_lines(mhz.out);
        ASSERT_EQ(same.size(), 2u) << dial << ": " << mhz.out << mhz.err;
        EXPECT_DOUBLE_EQ(same[1].khz, 14080.7) << dial;
    }

    // Lower sideband: the mark below the dial; the spotter from the personal data.
    std::string perso = "F6XYZ\r\n";
    for (int i = 1; i < 14; ++i) perso += "\r\n";
    std::ofstream(dir / "PERSO_RT.TXT", std::ios::binary) << perso;
    const Outcome lsb = sh("$K skim --dial 7045 --lsb - < band.wav");
    EXPECT_EQ(lsb.status, 0) << lsb.err;
    const std::vector<Printed> below = spot_lines(lsb.out);
    ASSERT_EQ(below.size(), 2u) << lsb.out;
    EXPECT_EQ(below[0].spotter, "F6XYZ");
    EXPECT_DOUBLE_EQ(below[0].khz, 7043.5);
}

TEST_F(SkimCommand, RefusesWhatItCannotSpotWith)
{
    struct Case {
        const char* args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"--dial 14080 band.wav", 2, "--spotter CALL"},
        {"--spotter F6ABC band.wav", 2, "--dial KHZ"},
        {"--dial 14080 --spotter F6ABC", 2, "no FILE given"},
        {"--dial 14080 --spotter F6ABC --capture null band.wav", 2, "one or the other"},
        {"--dial abc --spotter F6ABC band.wav", 2, "--dial wants a frequency"},
        {"--dial 14080 --spotter 599 band.wav", 2, "--spotter wants a callsign"},
        {"--dial 14080 --spotter F6ABC --serve 99999 band.wav", 2, "--serve wants"},
        {"--dial 14080 --spotter F6ABC --swap-iq band.wav", 2, "--swap-iq goes with --iq"},
        {"--dial 14080 --spotter F6ABC --decoder classic band.wav", 2, "deep decoder"},
        {"--dial 14080 --spotter F6ABC missing.wav", 1, "missing.wav"},
        {"--iq --dial 14080 --spotter F6ABC band.wav", 1, "two channels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = sh(std::string("$K skim ") + c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(SkimCommand, SpotsTheCallersOfAnIqSpanAroundItsCentre)
{
    const std::vector<IqSource> sources = {
        {"CQ CQ DE OH2BH OH2BH K ", -15000, -14830, k45, 20, 0.5, 0.5, true},
        {"QRZ DE VK2DX VK2DX K", 3000, 2575, 75, 10, 0.2},   // mark above space
        {"UR 599 599 TU", 9000, 9170, 50, 25, 0.2},
    };
    ASSERT_TRUE(write_iq_wav(dir / "span.wav", iq_mix(sources, 48000, 12, 4), 48000));
    const Outcome r = sh("$K skim --iq --dial 14080 --spotter F6ABC span.wav");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<Printed> got = spot_lines(r.out);
    ASSERT_EQ(got.size(), 2u) << r.out;
    EXPECT_EQ(got[0].call, "VK2DX");
    EXPECT_DOUBLE_EQ(got[0].khz, 14083.0);
    EXPECT_EQ(got[1].call, "OH2BH");
    EXPECT_DOUBLE_EQ(got[1].khz, 14065.0);
    // Swapped, the span is mirrored: every tone on the other side of the centre, and the band
    // scan reads each signal in the other sense.
    const Outcome swapped = sh("$K skim --iq --swap-iq --dial 14080 --spotter F6ABC span.wav");
    const std::vector<Printed> mirrored = spot_lines(swapped.out);
    ASSERT_EQ(mirrored.size(), 2u) << swapped.out;
    EXPECT_DOUBLE_EQ(mirrored[0].khz, 14077.0);
    EXPECT_DOUBLE_EQ(mirrored[1].khz, 14095.0);
}

TEST_F(SkimCommand, ServesItsSpotsToATelnetClientWhileTheRecordingPlays)
{
    // A free port, let go just before the program takes it.
    uint16_t port = 0;
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        socklen_t length = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
        port = ntohs(a.sin_port);
        close(fd);
    }
    const std::string binary = kavolin_binary(), wav = (dir / "band.wav").string();
    const std::string serve = "127.0.0.1:" + std::to_string(port);
    std::vector<const char*> argv = {binary.c_str(), "skim", "--dial", "14080", "--spotter", "G4KLM", "--serve", serve.c_str(), wav.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, const_cast<char**>(argv.data()), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    std::unique_ptr<LineClient> c;
    for (int tries = 0; tries < 50 && !(c && c->connected()); ++tries) {
        usleep(100000);
        c = std::make_unique<LineClient>(port);
    }
    ASSERT_TRUE(c->connected());
    ASSERT_TRUE(c->log_in("EA3XX"));
    // As the recording plays: the second within seconds of the first.
    EXPECT_TRUE(c->read_until("DL1XYZ       RTTY", 15000));
    EXPECT_TRUE(c->read_until("F6ABC        RTTY", 15000));
    EXPECT_TRUE(c->closed_by_server(12000));  // at the end of the recording, which may be seconds away
    int raw = 0;
    waitpid(pid, &raw, 0);
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
}

}  // namespace
}  // namespace kavolin::test
