/*
 * Checks the transmit sound path sample by sample, from the sine table and phase accumulator
 * through symbols and refilled blocks to what the scripted playback has taken. Expected audio
 * comes from a second station running the same generator, so a break in phase anywhere shows up as
 * a byte difference. The sine table has to be built before a sample is drawn, and the later tests
 * drive Pas_emission by hand, clearing Bloc_traite before each step. The last two tests cover an
 * output that fails to open and one that stops taking data.
 */
#include "transmit/tone_synthesis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "transmit/baudot_encoder.h"
#include "transmit/mode_switch.h"
#include "transmit/transmit_queue.h"
#include "transmit_fixture.h"

namespace kavolin {
namespace {

constexpr std::size_t kBlock = 3675;
// One character at these settings: a start and five data elements of 242 samples plus a stop
// element of 363, so 6 * 242 + 363 = 1815. Two frames fill 3630 of a block's 3675 samples.
constexpr std::size_t kFrame = 1815;

TEST(SineTable, EntriesFollowTheSinglePrecisionAngle)
{
    test::RecordingMessages m;
    test::ManualClock c;
    Station s(m, c);
    build_sine_table(s);
    // The sines of 210 and 330 degrees are both -0.5, which puts 127 + 127 * sin at 63.5 for each.
    // Single-precision error tips one to 64 and the other to 63, so computing the angle in another
    // precision can change these entries.
    const struct {
        int index, value;
    } entries[] = {{0, 127}, {90, 254}, {180, 127}, {270, 0}, {30, 191}, {150, 191}, {210, 64}, {330, 63}, {360, 127}};
    for (auto e : entries) EXPECT_EQ(s.tone.Table_sinus[e.index], e.value) << e.index;
}

class ToneTest : public test::TransmitStation {
protected:
    ToneTest()
    {
        build_sine_table(s);
        s.params.bit_duration = 220;
        s.params.mark = 1275;
        s.params.space = 1445;
        s.params.rate = 11025;
        s.params.Taille_bloc = 3675;
        // Half of the 3675-sample block, rounded down.
        s.tone.Seuil_emission = 1837;
    }

    // The tone a generator left alone would give: `n` samples of `hz` from phase 0.
    std::string steady_tone(int32_t hz, std::size_t n)
    {
        // A station of its own keeps the reference from moving the phase of the station under
        // test.
        test::RecordingMessages m;
        test::ManualClock c;
        Station ref(m, c);
        build_sine_table(ref);
        ref.tone.Frequence_emission = hz;
        std::string out;
        for (std::size_t i = 0; i < n; ++i) out += static_cast<char>(Echantillon_suivant(ref));
        return out;
    }

    std::string played() const { return {playback.taken.begin(), playback.taken.end()}; }
};

TEST_F(ToneTest, PhaseStepsAndTheWrapAtExactlyAFullTurn)
{
    // The step is hz * 360000 / 11025 with the fraction dropped: 1275 Hz gives 41632.65, hence
    // 41632. For 20000 Hz it is 653061, which less one turn leaves 293061.
    struct Case {
        int32_t hz, from, to;
    } cases[] = {
        {1275, 0, 41632},
        {1445, 0, 47183},
        {1275, 360000 - 41632, 360000},     // exactly a full turn is left as it is
        {1275, 360000 - 41631, 1},          // above it, one turn comes off
        {1445, 359999, 47182},
        {20000, 0, 293061},                 // above the playback rate: whole turns are dropped
        {11025, 200000, 200000},
    };
    for (const Case& c : cases) {
        s.tone.Frequence_emission = c.hz;
        s.tone.Phase_emission = c.from;
        uint8_t sample = Echantillon_suivant(s);
        EXPECT_EQ(s.tone.Phase_emission, c.to) << c.hz << " from " << c.from;
        // The phase moves before the table is read, so the first sample from phase 0 at 1275 Hz is
        // entry 41, not entry 0. A phase of exactly 360000 reads entry 360, which the table must
        // therefore hold.
        EXPECT_EQ(sample, s.tone.Table_sinus[c.to / 1000]);
    }
    EXPECT_EQ(s.tone.Table_sinus[360], s.tone.Table_sinus[0]);  // 360000 sounds as 0 does
}

TEST_F(ToneTest, SymbolLengthsInSamples)
{
    Emet_symbole(s, 1445, 220);
    EXPECT_EQ(s.tone.Echantillons_emission.size(), 242u);
    Emet_symbole(s, 1275, 330);
    EXPECT_EQ(s.tone.Echantillons_emission.size(), 242u + 363u);
    // The last symbol's frequency stays set, so idle samples drawn afterwards continue the stop
    // element's tone.
    EXPECT_EQ(s.tone.Frequence_emission, 1275);
}

TEST_F(ToneTest, ARefillTakesTheWaitingSamplesThenIdleTone)
{
    allocate_output_pair(s, 1, 3675);
    s.tone.Frequence_emission = 1275;
    // Placing the bytes directly leaves the phase at 0, which is why the 45 idle samples after
    // them can be compared with a steady tone from its start.
    s.tone.Echantillons_emission.assign(2 * kFrame, '\x11');
    Remplit_bloc(s, 1);
    const std::vector<uint8_t>& block = s.wave.output[0]->data;
    EXPECT_EQ(std::string(block.begin(), block.begin() + 3630), std::string(3630, '\x11'));
    EXPECT_EQ(std::string(block.begin() + 3630, block.end()), steady_tone(1275, 45));
    EXPECT_TRUE(s.tone.Echantillons_emission.empty());
    EXPECT_EQ(s.tone.Bloc_vide_1, 0);
    EXPECT_EQ(view.lamps[Lamp::TransmitActive], Colour::Red);

    Remplit_bloc(s, 1);  // nothing waits: idle only
    EXPECT_EQ(s.tone.Bloc_vide_1, 1);
    EXPECT_EQ(view.lamps[Lamp::TransmitActive], Colour::ButtonFace);
}

TEST_F(ToneTest, WithNothingQueuedTheMarkToneRunsOnWithoutAPhaseJump)
{
    Debut_emission(s);
    // The step limit makes a playback that takes nothing fail the assertion below instead of
    // looping forever. Running past five blocks brings several block joins into the comparison.
    for (int i = 0; i < 1000 && playback.taken.size() <= 5 * kBlock; ++i) {
        s.Bloc_traite = 0;
        Pas_emission(s);
    }
    ASSERT_GT(playback.taken.size(), 5 * kBlock);
    EXPECT_EQ(played(), steady_tone(1275, playback.taken.size()));
    for (auto& [lamp, colour] : view.lamp_history) {
        if (lamp == Lamp::TransmitActive) {
            EXPECT_EQ(colour, Colour::ButtonFace);
        }
    }
}

TEST_F(ToneTest, TwoBlocksOfMarkThenTwoFramesAndIdleInEveryBlock)
{
    // E needs no shift entry when starting in letters, so eight characters give exactly eight
    // frames, two in each of four blocks.
    view.editor = std::string(8, 'E');
    Debut_emission(s);
    ASSERT_GE(run_until_drained(), 0);
    Demande_reception(s);
    ASSERT_EQ(s.En_reception, 1);

    // The expected stream, built symbol by symbol on a station of its own.
    test::RecordingMessages m;
    test::ManualClock c;
    Station ref(m, c);
    build_sine_table(ref);
    ref.params = s.params;
    ref.params.bit_duration = 220;
    ref.tone.Frequence_emission = 1275;
    std::string expected;
    // Idle and characters draw on the same phase in ref, so the order of these calls must match
    // the order of transmission.
    auto idle = [&](std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) expected += static_cast<char>(Echantillon_suivant(ref));
    };
    idle(2 * kBlock);  // the first start bit only after 7350 samples of mark
    for (int block = 0; block < 4; ++block) {
        for (int frame = 0; frame < 2; ++frame) {
            Emet_caractere(ref, 'E');
            expected += ref.tone.Echantillons_emission;
            ref.tone.Echantillons_emission.clear();
        }
        idle(kBlock - 2 * kFrame);  // 45 samples stretch the last stop element
    }
    ASSERT_GE(played().size(), expected.size());
    EXPECT_EQ(played().substr(0, expected.size()), expected);
    // What follows the text is idle tone only, and the output stopped within a block of it.
    EXPECT_LT(played().size(), expected.size() + 2 * kBlock);
    EXPECT_EQ(view.transmitted, std::string(8, 'E'));
}

TEST_F(ToneTest, ANewEntryIsTakenAt1838WaitingSamplesButNotAt1839)
{
    for (std::size_t waiting : {std::size_t{1838}, std::size_t{1839}}) {
        s.En_emission = 1;
        ASSERT_TRUE(Ouvre_sortie(s));
        playback.room = 0;  // the card takes nothing more: no block finishes during the step
        s.tx_queue.Texte_a_emettre = "E";
        s.tone.Echantillons_emission.assign(waiting, '\x40');
        s.Bloc_traite = 0;
        Pas_emission(s);
        // With 1838 waiting, the E adds one frame and makes 3653 samples; with 1839 the count
        // stays as it was. The last count that still takes an entry is thus one above the 1837 set
        // in the fixture.
        EXPECT_EQ(s.tone.Echantillons_emission.size(), waiting == 1838 ? 1838 + kFrame : 1839) << waiting;
        EXPECT_EQ(s.Bloc_traite, 1) << "a step with no block finishing still ends";
        s.tone.Echantillons_emission.clear();
        Fin_emission(s);
        playback.room = SIZE_MAX;
    }
}

TEST_F(ToneTest, AnOutputThatNeverOpenedIsNotWaitedFor)
{
    playback.open_result = 4;
    view.editor = "CQ CQ";
    Demande_emission(s);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Error in opening sound output n°:4"});
    EXPECT_EQ(s.En_emission, 1);
    // En_emission stays 1 although nothing can play, so the drained state must not depend on
    // playback making progress.
    EXPECT_TRUE(transmission_drained(s));
    EXPECT_TRUE(queue().empty()) << "nothing left over for the next transmission";
    EXPECT_EQ(view.transmitted, "") << "nothing was sent";

    Demande_reception(s);  // Esc leaves transmission at once
    EXPECT_EQ(s.En_reception, 1);
    EXPECT_EQ(s.En_emission, 0);
    EXPECT_EQ(messages.shown.size(), 1u) << "no further messages about a device that never opened";
    EXPECT_FALSE(s.wave.output[0].has_value());
}

TEST_F(ToneTest, APlaybackThatStopsTakingIsGivenUpAfterAWhile)
{
    view.editor = "RYRYRYRYRY";
    Demande_emission(s);
    // The output opens normally and only then stops taking samples. The fixture's clock advances
    // at each reading, so the wait for playback runs out without real time passing.
    playback.room = 0;
    ASSERT_GE(run_until_drained(), 0);
    ASSERT_EQ(messages.texts(), std::vector<std::string>{"The sound output has stopped playing."});
    Demande_reception(s);
    EXPECT_EQ(s.En_reception, 1);
    EXPECT_TRUE(queue().empty());
}

}  // namespace
}  // namespace kavolin
