// The ALSA devices on PCMs of ALSA's file plugin, defined in a temporary HOME: the real code
// path without a sound card.
#include "sound/alsa_wave_device.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <string>

#include "sound/wave.h"
#include "station/language.h"
#include "station/station.h"
#include "support/alsa_home.h"
#include "support/fakes.h"

namespace kavolin {
namespace {

// Test bytes in which a shifted or swapped block shows. i * 7 alone repeats every 256 bytes; the i
// / 251 term breaks that. With seed 1, byte 0 is 31 and byte 256 is 32, where it would otherwise
// be 31 again.
std::vector<uint8_t> pattern(std::size_t n, unsigned seed)
{
    std::vector<uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>((i * 7 + seed * 31 + i / 251) & 0xFF);
    return v;
}

class AlsaDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { s.Langue = kEnglish; }
    void write_input(const std::vector<uint8_t>& bytes) { home_.write_input(bytes); }

    test::AlsaFileHome home_;
    test::RecordingMessages messages;
    test::ManualClock clock;
    Station s{messages, clock};
};

// The pacing of a capture: a block in hand at the start, then the clock and 1 % lead. A long run
// must not overflow into a small allowance, which would stop the capture for good.
TEST(CaptureAllowance, ABlockInHandThenTheClockWithItsLead)
{
    // At 22050 frames a second the block in hand is 7350, a third of a second. After one second 1
    // % adds 220, the half frame cut off, which makes 29620. At 200 days, 1.728e13 microseconds
    // times 22050 times 101 is about 3.8e19, more than 64 bits hold, so multiplying everything
    // before dividing would wrap.
    constexpr uint64_t kDay = 86400ull * 1000000;
    struct Case {
        uint64_t elapsed_us;
        uint64_t frames;
    } cases[] = {
        {0, 7350},
        {1000000, 22050 + 220 + 7350},
        {200 * kDay, 22050ull * 86400 * 200 * 101 / 100 + 7350},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elapsed_us);
        EXPECT_EQ(capture_allowance(22050, c.elapsed_us), c.frames);
    }
}

TEST_F(AlsaDeviceTest, CapabilitiesComeFromAnOpenAndAParameterTest)
{
    write_input(pattern(100, 0));
    WaveCapabilities caps{};
    AlsaCaptureDevice capture("kvcap");
    EXPECT_EQ(capture.capabilities(caps), 0);
    EXPECT_EQ(caps.device_count, 1u);
    EXPECT_EQ(caps.formats, kFormat11025Mono8 | kFormat22050Mono8);

    AlsaPlaybackDevice missing("kavolin_no_such_pcm");
    // Filled with junk first, so the zero below must have been written by the call and not left
    // from before.
    caps = {7, 7};
    EXPECT_EQ(missing.capabilities(caps), 0);  // no device is an answer, not a failed query
    EXPECT_EQ(caps.device_count, 0u);
}

TEST_F(AlsaDeviceTest, APcmNameThatDoesNotExistFailsWithItsCode)
{
    AlsaCaptureDevice capture("kavolin_no_such_pcm");
    AlsaPlaybackDevice playback("kavolin_no_such_pcm");
    s.capture = &capture;
    s.playback = &playback;
    // The opening functions return just 1 for a failure; ALSA's own code, here ENOENT, goes into
    // the message.
    EXPECT_EQ(open_input(s, true, 22050, false), 1);
    // Changed between the two failures, so each message must take the language in force when it is
    // shown.
    s.Langue = kFrench;
    EXPECT_EQ(open_output(s, true, 11025), 1);
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Error in opening sound input n°:" + std::to_string(ENOENT),
                                                          "Erreur ouverture sortie son n°:" + std::to_string(ENOENT)}));
}

TEST_F(AlsaDeviceTest, CaptureFillsBothBuffersInOrder)
{
    // Three blocks for two buffers, so the input does not run out while the second is filling.
    const auto input = pattern(3 * 7350, 1);
    write_input(input);
    AlsaCaptureDevice capture("kvcap");
    s.capture = &capture;
    s.params.rate = 22050;
    s.params.Taille_bloc = 7350;
    Ouvre_capture(s);
    // GoogleTest evaluates the streamed text only when the check fails, so shown[0] is not touched
    // while the list is empty.
    ASSERT_TRUE(messages.shown.empty()) << messages.shown[0].text;
    // The device records at a card's pace: the second block comes a third of a second later.
    for (int i = 0; i < 5000 && recorded_bytes(s, 2) < 7350; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(recorded_bytes(s, 1), 7350u);
    ASSERT_EQ(recorded_bytes(s, 2), 7350u);
    // Buffers are numbered from 1 in the calls but from 0 in the array: buffer 1 is input[0] and
    // must hold the first 7350 bytes.
    EXPECT_TRUE(std::equal(input.begin(), input.begin() + 7350, s.wave.input[0]->data.begin()));
    EXPECT_TRUE(std::equal(input.begin() + 7350, input.begin() + 14700, s.wave.input[1]->data.begin()));
    Ferme_capture(s);
    EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
}

TEST_F(AlsaDeviceTest, PlaybackWritesBothBuffersInOrder)
{
    AlsaPlaybackDevice playback("kvplay");
    s.playback = &playback;
    ASSERT_EQ(open_output(s, true, 11025), 0);
    std::vector<uint8_t> expected;
    // Both blocks are allocated, filled and prepared before either is written, so the second is
    // ready to follow the first. A different seed for each makes a swap visible in the file.
    for (int k = 1; k <= 2; ++k) {
        ASSERT_EQ(allocate_output_pair(s, k, 3675), 0);
        s.wave.output[k - 1]->data = pattern(3675, static_cast<unsigned>(k));
        expected.insert(expected.end(), s.wave.output[k - 1]->data.begin(), s.wave.output[k - 1]->data.end());
        ASSERT_EQ(prepare_output_header(s, k), 0);
    }
    ASSERT_EQ(write_output_block(s, 1), 0);
    ASSERT_EQ(write_output_block(s, 2), 0);
    // The count only bounds the wait. If it runs out, the two checks that follow fail the test.
    for (int i = 0; i < 100000 && !(output_block_done(s, 1) && output_block_done(s, 2)); ++i) {
    }
    ASSERT_TRUE(output_block_done(s, 1));
    ASSERT_TRUE(output_block_done(s, 2));
    // Headers are released only once their blocks are done, and the device is closed after that;
    // the file is read last, when the device has finished with it.
    EXPECT_EQ(unprepare_output_header(s, 1), 0);
    EXPECT_EQ(unprepare_output_header(s, 2), 0);
    EXPECT_EQ(close_output(s), 0);
    EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
    auto out = home_.output();
    // Checked before the resize, which would pad a short output with zeros. The file may be longer
    // than the two blocks, so only its first 7350 bytes are compared.
    ASSERT_GE(out.size(), expected.size());
    out.resize(expected.size());
    EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace kavolin
