/*
 * Drives the demodulator over generated or silent 8-bit audio and checks how far the read
 * position, the state and the shown text move. The audio tests set the speed, hold samples and
 * call Pas_decodage, where one call in state 3 can go through a whole character, give up at its
 * start bit, or wait for more audio. The last two tests pass codes straight to decode_character
 * and check the shift rules and what reaches the pane, transcript, view and speaker.
 */
#include "receive/demodulator.h"

#include <gtest/gtest.h>

#include "receive/baudot.h"
#include "receive/tone_detector.h"
#include "receive_fixture.h"
#include "support/fsk_generator.h"

namespace kavolin::test {
namespace {

class DemodulatorTest : public ReceiveFixture {
protected:
    // Speed, sense and detector as a start of reception sets them, without the capture.
    void set_speed(uint16_t speed)
    {
        s.params.speed = speed;
        Parametres_vitesse(s);
        Frequences_defaut(s);
        Init_detecteur(s);
        // A fresh state and an empty pane keep one speed's result out of the next when a test
        // loops over speeds.
        s.demodulator = {};
        s.receiver.pane.clear();
    }
    // Steps over the first `samples` while the correlators fill on the leading mark tone.
    void settle(int32_t samples)
    {
        while (s.receiver.read_position <= samples) Pas_decodage(s);
    }
    // Reads mark and space from the parameters at the time of the call, so call it after
    // set_speed.
    FskTones tones_for(double bit_seconds) const
    {
        FskTones t;
        t.mark_hz = s.params.mark;
        t.space_hz = s.params.space;
        t.bit_seconds = bit_seconds;
        return t;
    }
};

TEST_F(DemodulatorTest, OneCharacterConsumesTheStatedSamplesAtEachSpeed)
{
    struct Case {
        uint16_t speed;
        double bit_seconds;
        int32_t samples;  // start + five data bits + stop check
    };
    // At 45 baud this makes 3388 samples, 484 a bit where 22 ms lasts 485.1; the counts are exact,
    // so a rounded bit length can't replace them.
    for (const Case c : {Case{45, 0.022, 7 * 484}, Case{50, 0.020, 6 * 440 + 264}, Case{75, 1.0 / 75, 285 + 5 * 291 + 176},
                         Case{100, 0.010, 6 * 220 + 128}}) {
        set_speed(c.speed);
        std::vector<uint8_t> audio;
        FskWriter w(audio, 22050, tones_for(c.bit_seconds));
        w.mark(0.2);
        // Code 3 is 'A' only in letters; in figures it would show '-'.
        w.character(kCodeLetters);
        w.character(3);  // A
        w.mark(0.3);
        hold(audio);
        // 2205 samples are 100 ms, half of the leading mark.
        settle(2205);
        ASSERT_TRUE(step_to_character());
        const int32_t before = s.receiver.read_position;
        Pas_decodage(s);  // letters shift
        EXPECT_EQ(s.receiver.read_position - before, c.samples) << c.speed;
        ASSERT_TRUE(step_to_character());
        Pas_decodage(s);
        EXPECT_EQ(s.receiver.pane, "A") << c.speed;
        EXPECT_EQ(s.demodulator.state, 0);
    }
}

TEST_F(DemodulatorTest, CharacterWaitsForEightBitDurationsOfAudio)
{
    set_speed(45);
    // A character uses 3388 samples but starts only with 3880.8 at hand; until then position and
    // state must stay as they are, so that the step can be repeated.
    hold(std::vector<uint8_t>(3880, 128));  // 176 ms is 3880.8 samples: one short
    s.demodulator.state = 3;
    Pas_decodage(s);
    EXPECT_EQ(s.receiver.read_position, 1);
    EXPECT_EQ(s.demodulator.state, 3);
    hold(std::vector<uint8_t>(3882, 128));
    s.demodulator.state = 3;
    Pas_decodage(s);
    EXPECT_GT(s.receiver.read_position, 1);
}

TEST_F(DemodulatorTest, EqualSumsAcceptTheStartReadZerosAndRejectTheStop)
{
    set_speed(45);
    hold(std::vector<uint8_t>(5000, 128));  // no energy in either tone
    s.demodulator.state = 3;
    Pas_decodage(s);
    EXPECT_EQ(s.receiver.read_position, 1 + 7 * 484);  // went through the whole character
    EXPECT_EQ(s.demodulator.code, 0);
    EXPECT_EQ(s.demodulator.state, 0);
    EXPECT_TRUE(s.receiver.pane.empty());
}

TEST_F(DemodulatorTest, StartBitThatDoesNotHoldGoesBackToWaiting)
{
    set_speed(45);
    std::vector<uint8_t> audio;
    FskWriter w(audio, 22050, tones_for(0.022));
    w.mark(0.5);
    hold(audio);
    settle(2205);
    ASSERT_EQ(s.demodulator.state, 2);
    const int32_t before = s.receiver.read_position;
    // Forces the start bit check while mark is still sounding, so it has to fail; it gives up
    // after 363 samples, before the bit's 484 are over.
    s.demodulator.state = 3;
    Pas_decodage(s);
    EXPECT_EQ(s.receiver.read_position - before, 11 * 33);  // only the start bit's measurements
    EXPECT_EQ(s.demodulator.state, 0);
}

TEST_F(DemodulatorTest, NoiseBurstLeavesIdleButAnAlternatingToneIsNoCharacter)
{
    set_speed(45);
    std::vector<uint8_t> audio(2000, 128);
    FskWriter w(audio, 22050, tones_for(0.022));
    // Each tone lasts 2 ms, an eleventh of a bit, so no bit is filled by one tone.
    for (int i = 0; i < 40; ++i) w.tone(i % 2 ? s.params.mark : s.params.space, 0.002);
    // The silence is longer than the 3881 samples a character waits for, so one begun in the burst
    // can still run to its end.
    audio.resize(audio.size() + 8000, 128);
    hold(audio);
    bool left_idle = false;
    while (s.receiver.read_position <= s.receiver.sample_count) {
        Pas_decodage(s);
        // Latched, because the state may be back at 0 by the end of the audio.
        left_idle = left_idle || s.demodulator.state != 0;
    }
    EXPECT_TRUE(left_idle);
    EXPECT_TRUE(s.receiver.pane.empty());
}

TEST_F(DemodulatorTest, ShiftRulesOfTheDecoder)
{
    struct Case {
        const char* what;
        uint8_t shift;
        std::vector<uint8_t> codes;
        std::string pane;
    };
    // In the first case 27 shifts to figures, 1 gives '3', 4 a space, and 10 and 1 still give
    // "43". In the third, "\r\n" comes from code 8 alone.
    const Case cases[] = {
        {"space keeps figures", kLetters, {27, 1, 4, 10, 1}, "3 43"},
        {"letters shift returns", kFigures, {1, 31, 1}, "3E"},
        {"line feed shows nothing", kLetters, {8, 2, 1}, "\r\nE"},
        {"code 0 shows nothing in letters", kLetters, {0, 3}, "A"},
        {"code 0 shows nothing in figures", kFigures, {0, 3}, "-"},
        {"space in figures", kFigures, {16, 4, 4, 16}, "5  5"},
        {"bell in figures", kFigures, {11}, "*"},
        {"J in letters", kLetters, {11}, "J"},
    };
    for (const Case& c : cases) {
        s.receiver.pane.clear();
        s.transcript = {};
        // Decoding changes the shift, so each case sets its own.
        s.Lettres_chiffres = c.shift;
        for (uint8_t code : c.codes) decode_character(s, code);
        EXPECT_EQ(s.receiver.pane, c.pane) << c.what;
    }
}

TEST_F(DemodulatorTest, DecodedCharactersReachTheTranscriptAndTheBellSounds)
{
    s.transcript.Passage_state = Passage::Reception;
    s.Lettres_chiffres = kFigures;
    for (uint8_t code : {11, 8, 2, 31, 3}) decode_character(s, code);
    EXPECT_EQ(s.transcript.Transcript, "*\r\nA");
    // The view gets a bare carriage return where the transcript gets "\r\n".
    EXPECT_EQ(view.received, "*\rA");
    ASSERT_EQ(speaker.tones.size(), 1u);
    EXPECT_EQ(speaker.tones[0], (RecordingSpeaker::Tone{1000, 20}));
}

}  // namespace
}  // namespace kavolin::test
