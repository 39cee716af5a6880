/*
 * Checks how reception is started, restarted and changed by the speed and sense buttons.
 * Demarre_reception, called through the fixture's start, sets the parameters, resets the engine
 * and opens capture; a button pressed while receiving changes speed or tones, rebuilds the
 * detector and reopens capture. Relance_reception reopens capture too, but keeps state that a full
 * start would reset. Scripted capture and a recording view let the tests count openings and read
 * the focus.
 */
#include "receive/receive_control.h"

#include <gtest/gtest.h>

#include "receive_fixture.h"

namespace kavolin::test {
namespace {

using ReceiveControlTest = ReceiveFixture;

TEST_F(ReceiveControlTest, SpeedGivesBitDurationWindowAndDefaultTones)
{
    // D is the bit length in tenths of a millisecond: 50 baud lasts 20 ms, giving 200, and 45 baud
    // is taken as 22 ms, giving 220. The tones lie 170 Hz apart at 45 baud and 425 Hz at the other
    // speeds, and reversing exchanges them.
    struct Case {
        uint16_t speed;
        uint8_t reversed;
        uint16_t D, W, mark, space;
    };
    const Case cases[] = {
        {45, 0, 220, 9, 1275, 1445}, {50, 0, 200, 8, 1275, 1700}, {75, 0, 133, 6, 1275, 1700},
        {100, 0, 100, 3, 1275, 1700}, {45, 1, 220, 9, 1445, 1275}, {50, 1, 200, 8, 1700, 1275},
        // Unknown speeds leave D and W as they were and take the 425 Hz pair.
        {8, 0, 111, 7, 1275, 1700}, {8, 1, 111, 7, 1700, 1275},
    };
    for (const Case& c : cases) {
        s.params.speed = c.speed;
        s.params.reversed = c.reversed;
        // Neither 111 nor 7 belongs to a known speed, so finding them afterwards proves the fields
        // were not written.
        s.params.bit_duration = 111;
        s.params.window_ms = 7;
        Parametres_vitesse(s);
        Frequences_defaut(s);
        EXPECT_EQ(s.params.bit_duration, c.D) << c.speed;
        EXPECT_EQ(s.params.window_ms, c.W) << c.speed;
        EXPECT_EQ(s.params.mark, c.mark) << c.speed << " " << int(c.reversed);
        EXPECT_EQ(s.params.space, c.space) << c.speed << " " << int(c.reversed);
    }
}

TEST_F(ReceiveControlTest, StartResetsTheEngineAndOpensCaptureAt22050)
{
    // Each field is first moved off its reset value; otherwise the checks below could pass without
    // start doing anything.
    s.Lettres_chiffres = 0;
    s.receiver.peak = 4000;
    s.demodulator.state = 2;
    s.demodulator.end_of_advance = 500;
    s.receiver.led_state = s.receiver.last_led_state = 2;
    s.transcript.Passage_state = Passage::Transmission;
    start(50);
    EXPECT_EQ(s.params.rate, 22050);
    // A block of 7350 samples is a third of a second at 22050 samples per second.
    EXPECT_EQ(s.params.Taille_bloc, 7350);
    EXPECT_EQ(s.params.bit_duration, 200);
    EXPECT_EQ(s.Lettres_chiffres, 1);
    EXPECT_EQ(s.receiver.peak, 0);
    EXPECT_EQ(s.demodulator.state, 0);
    EXPECT_EQ(s.demodulator.end_of_advance, 0);
    EXPECT_EQ(s.receiver.last_led_state, 0);
    EXPECT_EQ(s.En_reception, 1);
    EXPECT_EQ(s.En_emission, 0);
    EXPECT_EQ(s.running, 1);
    EXPECT_EQ(s.Bloc_traite, 1);  // the first run found nothing and gave the turn back
    EXPECT_EQ(capture.opens, 1);
    EXPECT_EQ(capture.opened_format.samples_per_second, 22050u);
    EXPECT_EQ(capture.opened_format.bits_per_sample, 8);
    EXPECT_EQ(capture.opened_format.channels, 1);
    EXPECT_EQ(s.transcript.Transcript, "\r\n\r\n\xC5\r\n");
    EXPECT_EQ(view.lamps[Lamp::Overload], Colour::ButtonFace);
    EXPECT_TRUE(view.spectrum_enabled);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ReceiveControlTest, StoredSpeedEightStartsAt45Baud)
{
    start(8);
    // Start replaces 8 by 45 before deriving the rest, whereas Parametres_vitesse alone leaves the
    // bit length untouched for that value.
    EXPECT_EQ(s.params.speed, 45);
    EXPECT_EQ(s.params.bit_duration, 220);
    EXPECT_EQ(s.params.space, 1445);
}

TEST_F(ReceiveControlTest, ButtonsWhileReceiving)
{
    struct Case {
        const char* what;
        uint16_t speed;
        bool tuned;
        void (*press)(Station&);
        uint16_t speed_after, mark, space, W;
    };
    // Tuned tones survive a change to 100 baud but give way to the default pair at 45, 50 and 75.
    // A sense button keeps them and swaps mark with space.
    const Case cases[] = {
        {"45 to 50 moves the space tone", 45, false, Vitesse_50MouseUP, 50, 1275, 1700, 8},
        {"100 keeps tuned tones", 45, true, Vitesse_100MouseUP, 100, 2125, 2295, 3},
        {"50 drops tuned tones", 45, true, Vitesse_50MouseUP, 50, 1275, 1700, 8},
        {"75 drops tuned tones", 45, true, Vitesse_75MouseUP, 75, 1275, 1700, 6},
        {"45 drops tuned tones", 100, true, Vitesse_45MouseUP, 45, 1275, 1445, 9},
        {"reversed at 50", 50, false, RadioButton10MouseUP, 50, 1700, 1275, 8},
        {"a sense click exchanges tuned tones", 45, true, RadioButton9MouseUP, 45, 2295, 2125, 9},
    };
    for (const Case& c : cases) {
        // Cleared because the previous case may have left it set.
        s.params.tuned = 0;
        start(c.speed);
        // Applied after start, as if the user had tuned during reception; 2125 and 2295 match no
        // default pair, so keeping and dropping them can be told apart.
        if (c.tuned) {
            s.params.tuned = 1;
            s.params.mark = 2125;
            s.params.space = 2295;
        }
        // Start opens capture itself, so the count is taken just before the press.
        const int opens = capture.opens;
        c.press(s);
        EXPECT_EQ(s.params.speed, c.speed_after) << c.what;
        EXPECT_EQ(s.params.mark, c.mark) << c.what;
        EXPECT_EQ(s.params.space, c.space) << c.what;
        EXPECT_EQ(s.params.window_ms, c.W) << c.what;
        // The virtual rate is eight times the mark tone, 8 x 1275 = 10200 for example, so it
        // matches the new tone only once the detector has been set up again.
        EXPECT_EQ(s.detector.mark.virtual_rate, 8 * c.mark) << c.what;  // the detector was rebuilt
        EXPECT_EQ(capture.opens, opens + 1) << c.what;                  // and capture reopened
        EXPECT_EQ(view.focused.back(), Control::Editor) << c.what;
    }
    // The last case ended with mark at 2295 and space at 2125, and the label gives them in that
    // order.
    EXPECT_EQ(view.frequencies, "2295 Hz / 2125 Hz");
}

TEST_F(ReceiveControlTest, ButtonsOutsideReception)
{
    s.params.speed = 75;
    Vitesse_45MouseUP(s);  // nothing active
    EXPECT_EQ(s.params.speed, 75);

    s.En_emission = 1;
    Vitesse_75MouseUP(s);
    // During transmission a press on 75 ends at 45 baud, and the focus moves to the 45 button to
    // match.
    EXPECT_EQ(s.params.speed, 45);
    EXPECT_NE(std::find(view.focused.begin(), view.focused.end(), Control::Speed45), view.focused.end());

    s.params.reversed = 0;
    view.focused.clear();
    RadioButton10MouseUP(s);  // transmission keeps its sense
    EXPECT_EQ(s.params.reversed, 0);
    // The first focus change goes back to the Normal button, undoing the click on the display.
    EXPECT_EQ(view.focused.front(), Control::Normal);
    EXPECT_EQ(capture.opens, 0);
}

TEST_F(ReceiveControlTest, RestartKeepsLampsShiftAndBitDuration)
{
    start(45);
    s.Lettres_chiffres = 0;
    s.receiver.peak = 300;
    // Puts a block into the string, so that the emptied count and the position checked below show
    // a real reset.
    arrive(128);
    Timer(s);
    // A value that no speed produces: it would be overwritten if the restart derived the bit
    // length from the speed again.
    s.params.bit_duration = 123;
    Relance_reception(s);
    EXPECT_EQ(s.Lettres_chiffres, 0);
    EXPECT_EQ(s.receiver.peak, 300);
    EXPECT_EQ(s.params.bit_duration, 123);
    EXPECT_EQ(s.receiver.sample_count, 0);
    // Read positions count from 1, so 1 with no samples held means that nothing is waiting.
    EXPECT_EQ(s.receiver.read_position, 1);
    EXPECT_EQ(capture.opens, 2);
    // The capture opened by start is closed once, and the restart accounts for the second opening.
    EXPECT_EQ(capture.closes, 1);
}

}  // namespace
}  // namespace kavolin::test
