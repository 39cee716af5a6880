/*
 * Drives the wave layer's functions on a Station whose sound devices are scripted, and checks
 * return values, buffer contents and the messages shown to the operator. Tests set a result code,
 * a data source or the room left in the device, call the layer, then read what reached the station
 * or the device. The layer's functions return 0 or 1, while the device's own code appears only in
 * the message text. Buffers are numbered 1 and 2 in calls but sit at index 0 and 1 in s.wave.
 */
#include "sound/wave.h"

#include <gtest/gtest.h>

#include <numeric>

#include "station/language.h"
#include "station/station.h"
#include "support/fakes.h"
#include "support/scripted_wave.h"

namespace kavolin {
namespace {

using test::ManualClock;
using test::RecordingMessages;
using test::ScriptedCapture;
using test::ScriptedPlayback;

// gtest builds a new fixture for each test, so scripted results and shown messages do not carry
// over. `messages` and `clock` are declared before `s` because members are constructed in that
// order and the station is built from them.
struct WaveLayerTest : ::testing::Test {
    RecordingMessages messages;
    ManualClock clock;
    Station s{messages, clock};
    ScriptedCapture capture;
    ScriptedPlayback playback;

    void SetUp() override
    {
        s.capture = &capture;
        s.playback = &playback;
        s.Langue = kEnglish;
    }
};

struct FailureCase {
    const char* what;
    uint8_t langue;
    int code;
    // A plain function pointer, so the lambdas in the table cannot capture; the station reaches
    // them as the argument.
    int (*call)(Station&);
    const char* shown;
};

TEST_F(WaveLayerTest, FailuresShowTheirTextFollowedByTheCode)
{
    const FailureCase cases[] = {
        {"input open", kEnglish, 4, [](Station& s) { return open_input(s, true, 22050, false); },
         "Error in opening sound input n°:4"},
        {"input open, French", kFrench, 4, [](Station& s) { return open_input(s, true, 22050, false); },
         "Erreur ouverture entree son n°:4"},
        {"output open, French", kFrench, 11, [](Station& s) { return open_output(s, true, 11025); },
         "Erreur ouverture sortie son n°:11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so the texts of the case before must go, or the exact
        // comparison below would fail from the second case on.
        messages.shown.clear();
        s.Langue = c.langue;
        // Both devices get the code, so a case may open either one without the table saying which.
        capture.open_result = playback.open_result = c.code;
        EXPECT_EQ(c.call(s), 1);
        ASSERT_EQ(messages.texts(), std::vector<std::string>{c.shown});
        EXPECT_EQ(messages.shown[0].kind, "error");
    }
}

TEST_F(WaveLayerTest, WriteOnAClosedOutputReportsTheWriteTextAndCode)
{
    ASSERT_EQ(allocate_output_pair(s, 1, 3675), 0);
    ASSERT_EQ(allocate_output_pair(s, 2, 3675), 0);
    // Nothing opened: the device answers "not open", code 5.
    EXPECT_EQ(write_output_block(s, 1), 1);
    // The two expected texts have no common separator before the 5 ("datas." and "n°"), so each
    // must be kept to the letter.
    s.Langue = kFrench;
    EXPECT_EQ(write_output_block(s, 2), 1);
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"Error when writing datas.5", "Erreur de restitution des données bis n°5"}));
}

TEST_F(WaveLayerTest, OpenFailuresAreSilentWhileReportingIsOff)
{
    // Only the message is switched off: both opens still return 1, so callers can see the failure.
    s.wave.report_open_errors = 0;
    capture.open_result = 16;
    playback.open_result = 16;
    EXPECT_EQ(open_input(s, true, 22050, false), 1);
    EXPECT_EQ(open_output(s, true, 11025), 1);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(WaveLayerTest, CapabilitiesLeaveTheMaskOfAMissingDeviceUntouched)
{
    capture.caps = {1, kFormat22050Mono8};
    playback.caps = {0, 0xFFFF};
    // 0xABCD differs from both zero and the 0xFFFF scripted for the absent device, so clearing the
    // mask and copying it would each be noticed.
    WaveCapabilities in{}, out{0, 0xABCD};
    EXPECT_EQ(Capacites(s, in, out), 0);
    EXPECT_EQ(in.device_count, 1u);
    EXPECT_EQ(in.formats, kFormat22050Mono8);
    EXPECT_EQ(out.device_count, 0u);
    EXPECT_EQ(out.formats, 0xABCDu);
}

TEST_F(WaveLayerTest, AFailedCapabilityQueryIsReportedAndItsMaskCountsAsZero)
{
    playback.caps_result = 6;
    playback.caps = {1, 0};
    WaveCapabilities in{}, out{};
    EXPECT_EQ(Capacites(s, in, out), 1);
    // Unlike the open errors, this text carries no device code, so the scripted 6 appears nowhere.
    // The single message also shows that the capture query went through.
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Error in output capacity determination."});
    EXPECT_EQ(out.formats, 0u);
}

// The device fills buffer 1, then 2; the driver re-queues 1, which then gets the third block.
TEST_F(WaveLayerTest, CaptureBuffersFillInTurn)
{
    s.params.rate = 22050;
    s.params.Taille_bloc = 4;
    capture.source = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Three does not divide the block of four, so deliveries straddle the end of a buffer and the
    // change to the next one is exercised.
    capture.per_read = 3;
    Ouvre_capture(s);
    ASSERT_TRUE(messages.shown.empty()) << messages.shown[0].text;
    EXPECT_EQ(s.wave.capture_open, 1);
    EXPECT_EQ(capture.opened_format.samples_per_second, 22050u);
    EXPECT_EQ(capture.opened_format.bits_per_sample, 8);
    EXPECT_EQ(capture.opened_format.channels, 1);

    // recorded_bytes does more than read a count: it also lets the device deliver, which is why
    // the same call further down gives 3 and then 4. An extra call would shift the numbers after
    // it.
    EXPECT_EQ(recorded_bytes(s, 1), 3u);  // the device had three bytes ready
    EXPECT_EQ(recorded_bytes(s, 2), 3u);  // one more completes buffer 1, the next three go to 2
    EXPECT_EQ(s.wave.input[0]->data, (std::vector<uint8_t>{1, 2, 3, 4}));

    // Re-queue buffer 1 as the driver does; buffer 2 completes first, then 1 gets 9..12.
    s.wave.input[0]->bytes_recorded = 0;
    // The header is unprepared and prepared again before the buffer is queued, and the count was
    // cleared first, so that the new round starts from 0.
    ASSERT_EQ(unprepare_input_header(s, 1), 0);
    ASSERT_EQ(prepare_input_header(s, 1), 0);
    ASSERT_EQ(queue_input_buffer(s, 1), 0);
    EXPECT_EQ(recorded_bytes(s, 1), 3u);  // byte 8 completes buffer 2, then 9..11
    EXPECT_EQ(recorded_bytes(s, 1), 4u);
    EXPECT_EQ(s.wave.input[1]->data, (std::vector<uint8_t>{5, 6, 7, 8}));
    EXPECT_EQ(s.wave.input[0]->data, (std::vector<uint8_t>{9, 10, 11, 12}));

    Ferme_capture(s);
    EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
    EXPECT_EQ(capture.closes, 1);
    EXPECT_EQ(s.wave.capture_open, 0);
    // Closing empties the optional buffers, so their contents have to be compared before
    // Ferme_capture.
    EXPECT_FALSE(s.wave.input[0].has_value());
}

TEST_F(WaveLayerTest, ABufferQueuedTwiceIsRefused)
{
    s.params.rate = 22050;
    s.params.Taille_bloc = 4;
    Ouvre_capture(s);
    // Ouvre_capture has already queued buffer 1, so this second queueing is refused with code 33.
    EXPECT_EQ(queue_input_buffer(s, 1), 1);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Error when preparing sampling buffer n°:33"});
    Ferme_capture(s);
}

TEST_F(WaveLayerTest, AFailedCaptureOpenStillMakesTheLaterCallsWhichReportTheirOwnErrors)
{
    s.params.rate = 22050;
    s.params.Taille_bloc = 4;
    capture.open_result = 2;
    Ouvre_capture(s);
    // The texts stand in the order of the calls. Only the first has the scripted 2; the 5 in the
    // others is the answer of a device that is not open.
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Error in opening sound input n°:2",
                                                          "Error when preparing sampling header n°:5",
                                                          "Error when sampling n°5"}));
}

// A playback buffer is done only once the device has played it, not when it has taken it:
// the output may then be closed without cutting off what is still sounding.
TEST_F(WaveLayerTest, PlaybackBuffersAreDoneOnlyWhenPlayed)
{
    playback.paced = true;
    ASSERT_EQ(open_output(s, true, 11025), 0);
    for (int k = 1; k <= 2; ++k) {
        ASSERT_EQ(allocate_output_pair(s, k, 3), 0);
        // Buffer 1 becomes 10, 11, 12 and buffer 2 becomes 20, 21, 22, so `taken` shows which
        // buffer each byte came from.
        std::iota(s.wave.output[k - 1]->data.begin(), s.wave.output[k - 1]->data.end(), uint8_t(10 * k));
        ASSERT_EQ(prepare_output_header(s, k), 0);
    }
    // Room for four bytes takes all of buffer 1 and one byte of buffer 2. With one byte unplayed,
    // 4 - 1 = 3 have sounded: the end of buffer 1, but short of buffer 2's end at 6.
    playback.room = 4;
    ASSERT_EQ(write_output_block(s, 1), 0);
    ASSERT_EQ(write_output_block(s, 2), 0);
    EXPECT_EQ(playback.taken, (std::vector<uint8_t>{10, 11, 12, 20}));
    EXPECT_FALSE(output_block_done(s, 1));  // taken, not played

    playback.unplayed = 1;  // all of buffer 1 has sounded, one byte of buffer 2 not yet
    EXPECT_TRUE(output_block_done(s, 1));
    EXPECT_FALSE(output_block_done(s, 2));

    playback.room = 10;
    playback.unplayed = 2;  // buffer 2 now all taken, but two bytes still to sound
    // Asking also moves data: this call hands over the two bytes of buffer 2 that had found no
    // room, as the next line shows.
    EXPECT_FALSE(output_block_done(s, 2));
    EXPECT_EQ(playback.taken, (std::vector<uint8_t>{10, 11, 12, 20, 21, 22}));
    playback.unplayed = 0;
    EXPECT_TRUE(output_block_done(s, 2));

    // Refill buffer 1 and write it again: the second round lands after the first.
    ASSERT_EQ(unprepare_output_header(s, 1), 0);
    s.wave.output[0]->data = {7, 7, 7};
    ASSERT_EQ(prepare_output_header(s, 1), 0);
    ASSERT_EQ(write_output_block(s, 1), 0);
    EXPECT_FALSE(output_block_done(s, 1));
    playback.unplayed = 0;
    EXPECT_TRUE(output_block_done(s, 1));
    EXPECT_EQ(playback.taken.size(), 9u);
    EXPECT_EQ(stop_output(s), 0);
    EXPECT_EQ(close_output(s), 0);
}

TEST_F(WaveLayerTest, StoppingPlaybackHandsEveryBufferBackSoTheOutputCanClose)
{
    playback.paced = true;
    playback.room = 0;  // a device that never takes anything
    ASSERT_EQ(open_output(s, true, 11025), 0);
    ASSERT_EQ(allocate_output_pair(s, 1, 3675), 0);
    ASSERT_EQ(prepare_output_header(s, 1), 0);
    ASSERT_EQ(write_output_block(s, 1), 0);
    // The refused close leaves the output open, so the stop and the second close below can still
    // succeed.
    EXPECT_EQ(close_output(s), 1);  // still holding a buffer: code 33
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Error when closing output device n°33"});
    EXPECT_EQ(stop_output(s), 0);
    // Stopping marks the buffer done although none of it was played, so "done" here means handed
    // back, not heard.
    EXPECT_TRUE(output_block_done(s, 1));
    EXPECT_EQ(unprepare_output_header(s, 1), 0);
    EXPECT_EQ(close_output(s), 0);
}

}  // namespace
}  // namespace kavolin
