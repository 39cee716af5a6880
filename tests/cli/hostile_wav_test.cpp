// Recordings whose header or samples lie, through every way `decode` reads a file.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "support/fsk_generator.h"
#include "support/program_run.h"

namespace kavolin::test {
namespace {

// A WAV written byte by byte, so that the header may claim what no library would write.
struct RawWav {
    // The cases fill these fields by position, rate first, so a field moved or inserted changes
    // what their headers say.
    uint32_t rate = 8000;
    uint16_t channels = 1;
    uint16_t format_tag = 1;  // 1 integer PCM, 3 IEEE float
    // Integer samples are written as 16 bits whatever stands here; with IEEE float, 32 writes
    // floats and any other value 8-byte doubles.
    uint16_t bits = 16;
    // 1.0 is full scale. Values are written one after another without regard to channels, so 8000
    // of them make 4000 stereo frames.
    std::vector<double> samples;

    // The samples are packed first, because the data and RIFF sizes depend on them. Numbers are
    // copied as they lie in memory, which is WAV's order on a little-endian machine.
    void write(const std::filesystem::path& p) const
    {
        std::string data;
        for (double v : samples) {
            if (format_tag == 3 && bits == 32) {
                const float f = static_cast<float>(v);
                data.append(reinterpret_cast<const char*>(&f), 4);
            } else if (format_tag == 3) {
                data.append(reinterpret_cast<const char*>(&v), 8);
            } else {
                const auto s = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
                data.append(reinterpret_cast<const char*>(&s), 2);
            }
        }
        const uint16_t block = static_cast<uint16_t>(channels * bits / 8);
        std::string fmt;
        // The argument's type sets the width of the field, hence the casts: two bytes for a
        // uint16_t, four for a uint32_t. The six format fields come to 16 bytes.
        const auto put = [](std::string& to, auto value) { to.append(reinterpret_cast<const char*>(&value), sizeof value); };
        put(fmt, format_tag);
        put(fmt, channels);
        put(fmt, rate);
        // Multiplied in 64 bits, then cut to the field's 32: 2147483647 Hz in 4-byte stereo frames
        // is 8589934588, stored as 4294967292.
        put(fmt, static_cast<uint32_t>(uint64_t{rate} * block));
        put(fmt, block);
        put(fmt, bits);
        std::string body = "WAVEfmt ";
        put(body, static_cast<uint32_t>(fmt.size()));
        body += fmt + "data";
        put(body, static_cast<uint32_t>(data.size()));
        body += data;
        std::string file = "RIFF";
        // The RIFF size leaves out the 8 bytes of tag and size: 8000 16-bit samples give 16000
        // bytes of data and a body of 16036.
        put(file, static_cast<uint32_t>(body.size()));
        std::ofstream(p, std::ios::binary) << file << body;
    }
};

// The pitch is relative to the sample rate: 0.1 gives ten samples a cycle whatever rate the header
// then claims.
std::vector<double> tone(std::size_t n, double cycles_per_sample)
{
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = 0.5 * std::sin(2 * M_PI * cycles_per_sample * i);
    return v;
}

using HostileWav = ProgramRun;

TEST_F(HostileWav, RefusedOrExplainedOnEveryPath)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        RawWav wav;
        int status;
        const char* said;  // part of standard error on every path
    };
    // Rates outside the limits, by one step or by far, are refused with status 1; samples that are
    // not numbers still end with status 0, and a message says why no text came out.
    const Case cases[] = {
        {"1hz", {1, 1, 1, 16, tone(8000, 0.1)}, 1, "its sample rate, 1 Hz, is too low to decode (4000 Hz at least)"},
        {"3999hz", {3999, 1, 1, 16, tone(8000, 0.1)}, 1, "3999 Hz, is too low"},
        {"384001hz", {384001, 1, 1, 16, tone(8000, 0.1)}, 1, "384001 Hz, is too high to decode (384000 Hz at most)"},
        {"int_max_hz", {2147483647, 1, 1, 16, tone(8000, 0.1)}, 1, "2147483647 Hz, is too high"},
        {"stereo_int_max_hz", {2147483647, 2, 1, 16, tone(8000, 0.1)}, 1, "2147483647 Hz, is too high"},
        {"nan", {8000, 1, 3, 32, std::vector<double>(8000, nan)}, 0, "8000 of its 8000 samples are not numbers"},
        {"inf", {8000, 1, 3, 32, std::vector<double>(8000, inf)}, 0, "8000 of its 8000 samples are not numbers"},
        {"minus_inf_double", {8000, 1, 3, 64, std::vector<double>(8000, -inf)}, 0, "are not numbers"},
    };
    for (const Case& c : cases) {
        const std::string file = std::string(c.name) + ".wav";
        c.wav.write(dir / file);
        // The file name is appended directly, so the last form reads the recording through
        // standard input.
        for (const std::string how : {"decode ", "decode --all ", "decode --decoder classic ", "decode - <"}) {
            const Outcome r = sh("$K " + how + file);
            const std::string where = how + file + ": " + r.err;
            EXPECT_EQ(r.status, c.status) << where;
            EXPECT_EQ(r.out, "") << where;
            EXPECT_NE(r.err.find(c.said), std::string::npos) << where;
            // Samples that are not numbers hold no tone to tune to.
            EXPECT_EQ(r.err.find("--mark"), std::string::npos) << where;
            EXPECT_EQ(r.err.find("strongest"), std::string::npos) << where;
        }
    }
}

TEST_F(HostileWav, TheRatesAtTheLimitsStillDecode)
{
    // Both limits are inclusive: 3999 and 384001 Hz are refused above.
    for (const int rate : {4000, 384000}) {
        const auto file = dir / ("at" + std::to_string(rate) + ".wav");
        FskWriter w(file, rate, SF_FORMAT_WAV | SF_FORMAT_PCM_16, FskTones{});
        ASSERT_TRUE(w.ok());
        w.mark(0.4);
        w.characters(ita2_codes("RYRY DE F6XYZ"));
        ASSERT_TRUE(w.close());
        for (const std::string how : {"decode ", "decode --decoder classic "}) {
            const Outcome r = sh("$K " + how + quoted(file));
            EXPECT_EQ(r.status, 0) << how << rate << r.err;
            EXPECT_EQ(r.out, "RYRY DE F6XYZ") << how << rate << r.err;
        }
    }
}

// A NaN left in the samples would stay in the decoder's filters: nothing after it would decode.
TEST_F(HostileWav, NotNumbersInTheLeadInLeaveTheTextAfterThem)
{
    const auto file = dir / "holed.wav";
    {
        // Float samples, because integer PCM has no way to hold a NaN.
        FskWriter w(file, 8000, SF_FORMAT_WAV | SF_FORMAT_FLOAT, FskTones{});
        ASSERT_TRUE(w.ok());
        w.mark(0.8);
        w.characters(ita2_codes("RYRY DE F6XYZ"));
        ASSERT_TRUE(w.close());
    }
    {
        // 100 samples of the lead-in become NaN.
        const std::string bytes = slurp(file);
        // The chunk is searched for, as others may stand before it and move it from a fixed
        // offset.
        const std::size_t data = bytes.find("data");
        ASSERT_NE(data, std::string::npos);
        // Opened for reading as well, since output alone would empty the file.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // 8 bytes skip the chunk's tag and size, 4 * 500 the first 500 floats. Samples 500 to 599
        // are overwritten in place, 62.5 to 75 ms into the 0.8 s of mark.
        f.seekp(static_cast<std::streamoff>(data + 8 + 4 * 500));
        for (int i = 0; i < 100; ++i) f.write(reinterpret_cast<const char*>(&nan), 4);
    }
    for (const std::string how : {"decode ", "decode --decoder classic "}) {
        const Outcome r = sh("$K " + how + quoted(file));
        EXPECT_EQ(r.status, 0) << how << r.err;
        EXPECT_EQ(r.out, "RYRY DE F6XYZ") << how << r.err;
        EXPECT_NE(r.err.find("100 of its "), std::string::npos) << how << r.err;
    }
}

}  // namespace
}  // namespace kavolin::test
