/*
 * Plays small sound files, written into a temporary folder, through WaveFileDevice and checks the
 * bytes that come out as 8-bit mono samples. Capture does the opening calls in order and queues
 * one buffer; each poll may then fill it, and drain collects and re-queues until a buffer comes
 * back short. Pacing is chosen before Capture is built, because its constructor already starts the
 * device. Expected bytes follow from 128 + 128 * level, so 0.5 reads 192 and silence 128.
 */
#include "sound/wave_file_device.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdio>

#include "support/fakes.h"
#include "support/fsk_generator.h"
#include "support/temp_dir.h"

namespace kavolin::test {
namespace {

// Opens and starts the device as the capture sequence does, with one buffer of `block` bytes.
struct Capture {
    // The default block of 7350 bytes is a third of a second at 22050 Hz, 8 bits, mono.
    explicit Capture(WaveFileDevice& d, uint32_t rate = 22050, uint16_t bits = 8, std::size_t block = 7350) : device(d)
    {
        buffer.data.assign(block, 0);
        // EXPECT rather than ASSERT: a fatal assertion returns from the function, which gtest does
        // not allow in a constructor.
        EXPECT_EQ(device.open(WaveFormat::pcm(bits, rate, 1)), 0);
        device.prepare(buffer);
        device.add_buffer(buffer);
        device.start();
    }
    // Everything delivered, one buffer at a time, until the device gives nothing more.
    std::vector<uint8_t> drain()
    {
        std::vector<uint8_t> all;
        for (;;) {
            device.poll();
            all.insert(all.end(), buffer.data.begin(), buffer.data.begin() + buffer.bytes_recorded);
            // A short buffer marks the end. 1300 bytes in blocks of 512 come as 512, 512 and 276;
            // a total that is an exact multiple of the block takes one more round that records 0.
            // A closed gate also gives a short buffer, so pacing must let data through before
            // draining.
            if (buffer.bytes_recorded < buffer.data.size()) return all;
            // Without this, a poll that delivers nothing would leave the old count and the same
            // bytes would be appended again.
            buffer.bytes_recorded = 0;
            device.add_buffer(buffer);
        }
    }
    WaveFileDevice& device;
    // The device writes into this object during later polls, so it must stay alive and in place
    // while it is queued.
    WaveHeader buffer;
};

// `frames` holds interleaved samples, so its size must be a multiple of `channels`. A failed open
// ends only this helper; the calling test goes on.
void write_constant(const std::filesystem::path& p, int rate, int format, const std::vector<double>& frames, int channels)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(p.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    sf_writef_double(f, frames.data(), static_cast<sf_count_t>(frames.size() / channels));
    sf_close(f);
}

TEST(WaveFileDeviceTest, DeliversTheFileAsAnEightBitCardThenIdle)
{
    TempDir dir;
    std::vector<double> frames;
    for (int i = 0; i < 1000; ++i) frames.push_back(i < 500 ? 0.5 : -1.0);
    write_constant(dir / "a.wav", 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_16, frames, 1);
    WaveFileDevice device((dir / "a.wav").string());
    // The idle stretch follows the file's 1000 samples as 300 bytes of 128, which makes the 1300
    // expected below.
    device.set_idle(300);
    device.pace_on_demand([] { return true; });
    Capture c(device, 22050, 8, 512);
    const auto all = c.drain();
    ASSERT_EQ(all.size(), 1300u);
    EXPECT_EQ(all[0], 192);
    EXPECT_EQ(all[499], 192);
    EXPECT_EQ(all[500], 0);
    EXPECT_EQ(all[999], 0);
    EXPECT_TRUE(std::all_of(all.begin() + 1000, all.end(), [](uint8_t v) { return v == 128; }));
    EXPECT_TRUE(device.finished());
}

TEST(WaveFileDeviceTest, ResamplesTheFirstChannelOfAStereoFile)
{
    TempDir dir;
    FskTones t;
    t.amplitude = 0.8;
    {
        FskWriter w(dir / "s.wav", 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT, t, 2);  // channel 2 at half amplitude
        w.tone(1000, 1.0);
        ASSERT_TRUE(w.close());
    }
    WaveFileDevice device((dir / "s.wav").string());
    device.set_idle(0);
    device.pace_on_demand([] { return true; });
    Capture c(device);
    const auto all = c.drain();
    EXPECT_NEAR(static_cast<double>(all.size()), 22050, 50);
    // Away from the resampler's edges the peak is that of the first channel.
    const auto [lo, hi] = std::minmax_element(all.begin() + 2000, all.end() - 2000);
    // The peaks should be near 230.4 and 25.6. Channel 2 alone would peak near 179 and an average
    // of both near 205, so a tolerance of 3 tells them apart.
    EXPECT_NEAR(*hi, 128 + 0.8 * 128, 3);
    EXPECT_NEAR(*lo, 128 - 0.8 * 128, 3);
}

TEST(WaveFileDeviceTest, ExtremeRateRatioStillGivesTheWholeDuration)
{
    // At the lowest rate a chunk of input becomes more output than one resampler call gives
    // out: the rest must come from later calls, not be lost.
    TempDir dir;
    // 20000 samples at 4000 Hz last 5 s, which is 110250 samples at 22050 Hz; the check allows 441
    // either way.
    write_constant(dir / "slow.wav", 4000, SF_FORMAT_WAV | SF_FORMAT_PCM_16, std::vector<double>(20000, 0.5), 1);
    WaveFileDevice device((dir / "slow.wav").string());
    device.set_idle(0);
    device.pace_on_demand([] { return true; });
    Capture c(device);
    const auto all = c.drain();
    EXPECT_NEAR(static_cast<double>(all.size()), 5 * 22050, 22050 * 0.02);
    EXPECT_NEAR(all[all.size() / 2], 192, 2);
}

TEST(WaveFileDeviceTest, OnDemandWaitsForTheGateAndRealTimeForTheClock)
{
    TempDir dir;
    write_constant(dir / "z.wav", 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, std::vector<double>(22050, 0.0), 1);
    {
        WaveFileDevice device((dir / "z.wav").string());
        bool open = false;
        device.pace_on_demand([&] { return open; });
        Capture c(device);
        device.poll();
        EXPECT_EQ(c.buffer.bytes_recorded, 0u);
        open = true;
        device.poll();
        EXPECT_EQ(c.buffer.bytes_recorded, 7350u);
    }
    {
        WaveFileDevice device((dir / "z.wav").string());
        ManualClock clock;
        // Starting away from zero shows that time counts from the start of the capture: 100 ms
        // later 2205 bytes are due, not 5.1 s worth.
        clock.ms = 5000;
        device.pace_by_clock(clock);
        Capture c(device);
        device.poll();
        EXPECT_EQ(c.buffer.bytes_recorded, 0u);
        clock.ms = 5100;
        device.poll();
        EXPECT_EQ(c.buffer.bytes_recorded, 2205u);
    }
}

TEST(WaveFileDeviceTest, ReopenedCaptureGoesOnWhereItStopped)
{
    TempDir dir;
    std::vector<double> frames;
    for (int i = 0; i < 200; ++i) frames.push_back(i < 100 ? 0.5 : -0.5);
    write_constant(dir / "r.wav", 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_16, frames, 1);
    WaveFileDevice device((dir / "r.wav").string());
    device.pace_on_demand([] { return true; });
    {
        Capture c(device, 22050, 8, 100);
        device.poll();
        EXPECT_EQ(c.buffer.data[99], 192);
        // Both calls come before the closing brace, where the buffer given to the device is
        // destroyed.
        device.reset();
        device.close();
    }
    Capture again(device, 22050, 8, 100);
    device.poll();
    // Frames 100 to 199 hold -0.5, which reads 64; a device that rewound on opening would give 192
    // again.
    EXPECT_EQ(again.buffer.data[0], 64);
}

TEST(WaveFileDeviceTest, ErrorsNameTheProblem)
{
    TempDir dir;
    {
        WaveFileDevice device((dir / "missing.wav").string());
        EXPECT_NE(device.error().find("missing.wav: No such file"), std::string::npos) << device.error();
        EXPECT_NE(device.open(WaveFormat::pcm(8, 22050, 1)), 0);
    }
    std::FILE* f = std::fopen((dir / "text.wav").c_str(), "w");
    std::fputs("this is not a recording\n", f);
    std::fclose(f);
    WaveFileDevice device((dir / "text.wav").string());
    EXPECT_NE(device.error().find("not an audio file"), std::string::npos) << device.error();
}

}  // namespace
}  // namespace kavolin::test
