/*
 * Tests the two checks that decide whether the sound card can be used. The short one looks only at
 * the devices and their formats; the full one goes on to open the recording input, then the
 * playback output, and closes what it opened. Scripted devices supply the capabilities and the
 * results of opening, and the tests read messages, beeps and open counts afterwards. A refusal is
 * expected to show one message and sound one beep.
 */
#include "sound/sound_check.h"

#include <gtest/gtest.h>

#include "station/language.h"
#include "station/station.h"
#include "support/fakes.h"
#include "sound/wave_file_output.h"
#include "support/scripted_wave.h"

namespace kavolin {
namespace {

using test::RecordingSpeaker;

constexpr uint32_t kBoth = kFormat11025Mono8 | kFormat22050Mono8;

// Messages and clock come before the station because its constructor takes them. The devices are
// only pointed to, so a test may put another in their place.
struct SoundCheckTest : ::testing::Test {
    test::RecordingMessages messages;
    test::ManualClock clock;
    Station s{messages, clock};
    test::ScriptedCapture capture;
    test::ScriptedPlayback playback;
    RecordingSpeaker speaker;

    void SetUp() override
    {
        s.capture = &capture;
        s.playback = &playback;
        s.speaker = &speaker;
        s.Langue = kEnglish;
    }
};

// `usable` is the result of the full check only; the short check is expected to pass exactly when
// it has no message. A non-zero open value makes that device refuse to open.
struct CheckCase {
    const char* what;
    WaveCapabilities input, output;
    int input_open, output_open;
    bool usable;
    const char* short_message;  // nullptr: none
    const char* full_message;
};

// One suitable format is enough: 22050 on the recording side or 11025 on the playback side. With
// the two bits the wrong way round, as in the "neither" case, the card is refused although each
// device offers something.
const CheckCase kCases[] = {
    {"a usable card", {1, kBoth}, {1, kBoth}, 0, 0, true, nullptr, nullptr},
    {"playback but no recording device", {0, 0}, {1, kBoth}, 0, 0, false,
     "Impossible working because there is no sound card.", "Impossible working because there is no sound card."},
    {"recording but no playback device", {1, kBoth}, {0, 0}, 0, 0, false,
     "Impossible working because there is no sound card.", "Impossible working because there is no sound card."},
    {"neither format bit", {1, kFormat11025Mono8}, {1, kFormat22050Mono8}, 0, 0, false,
     "Impossible working because the minimum format required for the sound card is not available.",
     "Impossible working because the minimum format required for the sound card is not available."},
    {"only the recording bit passes", {1, kFormat22050Mono8}, {1, 0}, 0, 0, true, nullptr, nullptr},
    {"only the playback bit passes", {1, 0}, {1, kFormat11025Mono8}, 0, 0, true, nullptr, nullptr},
    {"another program recording", {1, kBoth}, {1, kBoth}, 16, 0, false, nullptr,
     "Impossible working because the Line in of the sound card is yet used by another application."},
    {"another program playing", {1, kBoth}, {1, kBoth}, 0, 16, false, nullptr,
     "Impossible working because the speaker out of the sound card is yet used by another application."},
};

TEST_F(SoundCheckTest, OutcomesOfBothChecks)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        capture.caps = c.input;
        playback.caps = c.output;
        capture.open_result = c.input_open;
        playback.open_result = c.output_open;
        for (bool full : {false, true}) {
            SCOPED_TRACE(full ? "full" : "short");
            // The devices and logs are shared by all cases, so whatever the previous check left
            // would be counted again.
            messages.shown.clear();
            speaker.tones.clear();
            capture.opens = capture.closes = playback.opens = playback.closes = 0;
            const bool result = full ? full_sound_check(s) : short_sound_check(s);
            const char* expected = full ? c.full_message : c.short_message;
            // The short check opens nothing and so cannot notice another program: the last two
            // cases pass it and fail only the full one.
            EXPECT_EQ(result, full ? c.usable : c.short_message == nullptr);
            if (expected) {
                EXPECT_EQ(messages.texts(), std::vector<std::string>{expected});
                EXPECT_EQ(speaker.tones, (std::vector<RecordingSpeaker::Tone>{{1000, 300}}));
            } else {
                EXPECT_TRUE(messages.shown.empty());
                EXPECT_TRUE(speaker.tones.empty());
            }
            // Must read 1 again after a check, passed or failed, so that later opening errors are
            // shown to the user.
            EXPECT_EQ(s.wave.report_open_errors, 1);
            // What the full check opens, it closes; the short one opens nothing.
            if (full) {
                // A refused opening is counted in opens but has nothing to close. With input
                // result 16 that is one opening, no closing and the 1 added here.
                EXPECT_EQ(capture.closes + (c.input_open ? 1 : 0), capture.opens);
                EXPECT_EQ(playback.closes + (c.output_open ? 1 : 0), playback.opens);
            } else {
                EXPECT_EQ(capture.opens + playback.opens, 0);
            }
        }
    }
}

TEST_F(SoundCheckTest, ALineInHeldElsewhereStopsTheCheckBeforeTheOutputIsTried)
{
    capture.open_result = 16;
    EXPECT_FALSE(full_sound_check(s));
    EXPECT_EQ(capture.opens, 1);
    EXPECT_EQ(playback.opens, 0);
}

TEST_F(SoundCheckTest, FrenchTextsWhenTheLanguageIsNotYetSet)
{
    s.Langue = 0;  // before the configuration: French
    struct Case {
        WaveCapabilities input;
        bool full;
        const char* text;
    } cases[] = {
        {{0, 0}, false, "Fonctionnement impossible car il n'y a pas de carte son."},
        {{1, 0}, false,
         "Fonctionnement impossible car le format minimum requis pour la carte son n'est pas disponible."},
        {{1, 0}, true, "Fonctionnement impossible car format minimum non disponible."},
    };
    // Playback exists but offers no format, so the outcome depends on the recording side: no
    // device in the first case, no usable format in the others.
    playback.caps = {1, 0};
    for (const auto& c : cases) {
        messages.shown.clear();
        capture.caps = c.input;
        // The last two cases have the same cause but different wording, because the French text of
        // the full check is not that of the short one.
        EXPECT_FALSE(c.full ? full_sound_check(s) : short_sound_check(s));
        EXPECT_EQ(messages.texts(), std::vector<std::string>{c.text});
    }
}

TEST_F(SoundCheckTest, OpeningErrorsAreReportedAgainAfterACheck)
{
    capture.open_result = 16;
    EXPECT_FALSE(full_sound_check(s));
    // Removes the check's own message, so that the one compared below comes from open_input alone.
    messages.shown.clear();
    s.Langue = kEnglish;
    open_input(s, true, 22050, false);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Error in opening sound input n°:16"});
}

// A file in place of the speaker out that cannot take a recording is no other program's: the
// system's reason follows the specified text.
TEST_F(SoundCheckTest, AFilePlaybackThatFailsSaysWhy)
{
    capture.caps = {1, kBoth};
    // On Linux this device can be opened but refuses every write for lack of space, which gives a
    // predictable system error without filling a disk.
    WaveFileOutputDevice full("/dev/full");
    s.playback = &full;
    EXPECT_FALSE(full_sound_check(s));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Impossible working because the speaker out of the sound card "
                                                         "is yet used by another application.\n"
                                                         "No space left on device: /dev/full"});
}

}  // namespace
}  // namespace kavolin
