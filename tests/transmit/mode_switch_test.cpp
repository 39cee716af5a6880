/*
 * Checks how the station moves between transmission, stop and reception, and what each move does
 * to the keying, the sound output, the text queue and the window. The tests call the mode
 * functions directly, then advance the transmission with Pas_emission or run_until_drained,
 * because a return to reception is refused while text is still to be heard. Keying is observed
 * through recorded serial lines or an in-memory rig. State carries over from one call to the next,
 * so loops over several cases restore it themselves.
 */
#include "transmit/mode_switch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rig/memory_rig.h"
#include "station/station.h"
#include "support/fakes.h"
#include "transmit/keying.h"
#include "transmit/tone_synthesis.h"
#include "transmit/transmit_queue.h"
#include "transmit_fixture.h"

namespace kavolin {
namespace {

// The bold index names the mode in progress: 0 transmission, 1 stop, 2 reception. Language 1 gives
// English; 0 and 2 both give French, which the last case covers with 0.
TEST(ModeCaptionsTest, EachSetInBothLanguages)
{
    struct Case {
        const CaptionSet* set;
        uint8_t langue;
        ModeCaptions expected;
    } cases[] = {
        {&kLegendesEmission, 1, {"Transmission in progress", "Stop", "Reception (or <Esc>)", 0}},
        {&kLegendesEmission, 2, {"Transmission en cours", "Arrêt", "Réception (ou <Echap>)", 0}},
        {&kLegendesArret, 1, {"Transmission", "Stop in progress", "Reception", 1}},
        {&kLegendesArret, 2, {"Transmission", "Arrêt en cours", "Réception", 1}},
        {&kLegendesReception, 1, {"Transmission (or <Esc>)", "Stop", "Reception in progress", 2}},
        {&kLegendesReception, 0, {"Transmission (ou <Echap>)", "Arrêt", "Réception en cours", 2}},
    };
    for (const Case& c : cases) {
        ModeCaptions got = captions_for(*c.set, c.langue);
        EXPECT_EQ(got.edition, c.expected.edition);
        EXPECT_EQ(got.arret, c.expected.arret);
        EXPECT_EQ(got.traduction, c.expected.traduction);
        EXPECT_EQ(got.bold, c.expected.bold);
    }
}

class ModeSwitchTest : public test::TransmitStation {
protected:
    ModeSwitchTest() { s.port = &lines; }

    // Sets the flags of reception by hand with no input open, so that a transmission can be
    // requested without a capture to close first.
    void receiving()
    {
        s.En_reception = 1;
        s.wave.capture_open = 0;
    }

    test::RecordingLines lines;
};

TEST_F(ModeSwitchTest, KeyingRaisesAndReleasesDtrBeforeRtsOnlyWithAPortInUse)
{
    // The same exchange runs with the port in use and then without; the history is cleared each
    // time, so the second pass proves that no line is touched.
    for (bool in_use : {true, false}) {
        lines.history.clear();
        s.config.port_in_use = in_use;
        view.editor = "E";
        receiving();
        Demande_emission(s);
        ASSERT_GE(run_until_drained(), 0);
        Demande_reception(s);
        ASSERT_EQ(s.En_reception, 1);
        if (in_use) {
            // Reception itself may release the lines again; the order is what counts.
            ASSERT_GE(lines.history.size(), 4u);
            EXPECT_EQ(std::vector<std::string>(lines.history.begin(), lines.history.begin() + 4),
                      (std::vector<std::string>{"DTR+", "RTS+", "DTR-", "RTS-"}));
        } else {
            EXPECT_TRUE(lines.history.empty());
        }
    }
}

// A keying call that fails is told once a transmission, with the device and the reason: a
// transmitter that did not key, or one that may still be on the air.
TEST_F(ModeSwitchTest, AFailedKeyingOrReleaseIsToldOnce)
{
    s.config.port_in_use = true;
    // In the second case both the raise and the release fail, yet one message is expected: the
    // release failure is not told after a keying that already failed.
    struct Case {
        bool raise_works, release_works;
        std::vector<std::string> told;
    } cases[] = {
        {true, true, {}},
        {false, false, {"The transmitter could not be keyed: /dev/ttyUSB0: Input/output error."}},
        {true, false,
         {"The transmitter could not be released: /dev/ttyUSB0: Input/output error. It may still be transmitting."}},
    };
    for (const Case& c : cases) {
        messages.shown.clear();
        view.editor = "E";
        receiving();
        lines.works = c.raise_works;
        Demande_emission(s);
        EXPECT_EQ(s.keying.failed, !c.raise_works);
        lines.works = c.release_works;
        ASSERT_GE(run_until_drained(), 0);
        Demande_reception(s);
        Arret_sans_retour_au_menu(s);  // reception stopped: the lines are released once more
        EXPECT_EQ(messages.texts(), c.told);
        // The station counts as keyed until a release succeeds. This holds in the second case too,
        // where the raise itself failed, because the transmitter's real state is then unknown.
        EXPECT_EQ(s.keying.keyed, !c.release_works);
        // The lines work again and are released here, so that a station left keyed by this case
        // does not carry over into the next.
        lines.works = true;
        PTT_arret(s);
    }
}

// Keyed by the rig's command, at the moments the lines would rise and fall; the receptions that
// start without a transmission send nothing, for the rig may be another program's too.
TEST_F(ModeSwitchTest, TheRigsCommandKeysAtTheSameMomentsAndItsFailureIsTold)
{
    MemoryRig rig;
    s.rig = rig.control();
    s.station.ptt = PttMethod::Cat;
    s.config.port_in_use = true;  // the port is not the keying now
    view.editor = "E";
    receiving();
    Demande_emission(s);
    // The rig's command is carried out apart from the caller, so the test waits for it before
    // reading the rig's state.
    ASSERT_TRUE(s.rig->wait_idle());
    EXPECT_TRUE(rig.state().ptt);
    ASSERT_GE(run_until_drained(), 0);
    Demande_reception(s);
    // Neither this stop nor the reception after it follows a new transmission, so the history
    // below must still hold a single PTT- for the single PTT+.
    Arret_sans_retour_au_menu(s);
    Demande_reception(s);
    ASSERT_TRUE(settle_keying(s));
    EXPECT_EQ(rig.state().history, (std::vector<std::string>{"PTT+", "PTT-"}));
    EXPECT_TRUE(lines.history.empty());
    EXPECT_TRUE(messages.shown.empty());

    // From here the rig's commands fail, so the next keying must be reported with the rig's own
    // reason, and settle_keying returns false.
    rig.change([](MemoryRig::State& st) { st.failure = "Communication timed out"; });
    Demande_emission(s);
    EXPECT_FALSE(settle_keying(s));
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"The transmitter could not be keyed: rig 1: Communication timed out."});
    Arret_total(s);
}

TEST_F(ModeSwitchTest, TransmissionRunsAt45BaudWithTunedFrequenciesOnlyFrom45)
{
    // Untuned or coming from another speed, the tones become 1275 and 1445 Hz, swapped when
    // reversed: 50 baud reversed with 1700/1275 is sent as 1445/1275. Tuned at 45 baud, 1000/1200
    // stays as it is.
    struct Case {
        uint16_t speed;
        uint8_t reversed, tuned;
        uint16_t mark, space;  // before
        uint16_t sent_mark, sent_space;
    } cases[] = {
        {75, 0, 1, 1000, 1200, 1275, 1445},  // the tuning is not kept from another speed
        {50, 1, 0, 1700, 1275, 1445, 1275},
        {45, 0, 1, 1000, 1200, 1000, 1200},
        {45, 1, 0, 1275, 1445, 1445, 1275},
        {100, 0, 0, 1275, 1700, 1275, 1445},
    };
    for (const Case& c : cases) {
        s.params.speed = c.speed;
        // A value that does not belong to 45 baud, so that the 220 expected below, 22 ms in tenths
        // of a millisecond, must have been set by Debut_emission.
        s.params.bit_duration = 133;
        s.params.reversed = c.reversed;
        s.params.tuned = c.tuned;
        s.params.mark = c.mark;
        s.params.space = c.space;
        view.focused.clear();
        Debut_emission(s);
        EXPECT_EQ(s.params.speed, 45);
        EXPECT_EQ(s.params.bit_duration, 220);
        EXPECT_EQ(s.params.mark, c.sent_mark) << c.speed;
        EXPECT_EQ(s.params.space, c.sent_space) << c.speed;
        EXPECT_EQ(s.tone.Frequence_emission, c.sent_mark);
        EXPECT_EQ(s.params.rate, 11025);
        // A block is a third of a second, 11025 / 3 = 3675 samples, and the threshold checked next
        // is half of it rounded down, 1837.
        EXPECT_EQ(s.params.Taille_bloc, 3675);
        EXPECT_EQ(s.tone.Seuil_emission, 1837);
        EXPECT_NE(std::find(view.focused.begin(), view.focused.end(), Control::Speed45), view.focused.end());
        Arret_total(s);
    }
}

TEST_F(ModeSwitchTest, StartingTransmissionFromReception)
{
    receiving();
    // Starts in the opposite shift, so that the 1 expected after the request shows that the
    // transmission sets it itself.
    s.Lettres_chiffres = 0;
    s.transcript.Passage_state = Passage::Reception;
    view.editor = "CQ";
    Demande_emission(s);
    EXPECT_EQ(s.En_reception, 0);
    EXPECT_EQ(s.En_emission, 1);
    EXPECT_TRUE(view.transmit_indicator);
    EXPECT_TRUE(view.drag_mode);
    EXPECT_FALSE(view.spectrum_enabled);
    EXPECT_EQ(view.captions.bold, 0);
    EXPECT_EQ(view.editor, "CQ") << "the editor keeps its text";
    EXPECT_EQ(s.Lettres_chiffres, 1);
    // The steps end rather than wait for a block; within a few ticks the text is in block 1.
    for (int i = 0; i < 10 && s.tone.Bloc_vide_1 == 1; ++i) {
        s.Bloc_traite = 0;
        Pas_emission(s);
    }
    EXPECT_EQ(s.transcript.Transcript, "\r\n\r\n\xC9\r\nCQ");
    EXPECT_TRUE(queue().empty());
    EXPECT_EQ(s.tone.Bloc_vide_1, 0);

    // The amount played and the number of opens are compared around a second request, which must
    // neither send more audio nor open the output again.
    const std::size_t played = playback.taken.size();
    Demande_emission(s);  // the Transmission button while transmitting changes nothing
    EXPECT_EQ(s.En_emission, 1);
    EXPECT_EQ(playback.taken.size(), played);
    EXPECT_EQ(playback.opens, 1);
}

TEST_F(ModeSwitchTest, ReceptionIsRefusedUntilEverythingHasBeenPlayed)
{
    view.editor = "RY";
    Demande_emission(s);
    // This early request must leave the mode and the captions as they are; the same call succeeds
    // once run_until_drained has played the text.
    Demande_reception(s);  // the text is still to be heard
    EXPECT_EQ(s.En_emission, 1);
    EXPECT_EQ(view.captions.bold, 0);
    ASSERT_GE(run_until_drained(), 0);
    Demande_reception(s);
    EXPECT_EQ(s.En_emission, 0);
    EXPECT_EQ(s.En_reception, 1);
    EXPECT_EQ(view.captions.bold, 2);
    EXPECT_EQ(view.editor, "");
    EXPECT_FALSE(view.drag_mode);
    EXPECT_FALSE(view.transmit_indicator);
    EXPECT_EQ(playback.closes, 1);
    EXPECT_FALSE(s.wave.output[0].has_value());
    EXPECT_EQ(messages.shown.size(), 0u);
}

TEST_F(ModeSwitchTest, TheEndMarkerReturnsOnlyOnceItsFigsHasBeenHeard)
{
    view.editor = "K\xAE";
    Demande_emission(s);
    // Ten steps are the limit, so a queue that never shrinks to the marker fails the check below
    // instead of looping forever.
    for (int i = 0; i < 10 && queue() != "\xAE"; ++i) {
        s.Bloc_traite = 0;
        Pas_emission(s);
    }
    EXPECT_EQ(queue(), "\xAE") << "K and the FIGS are encoded";
    // Arrives behind the marker, which is still queued while the FIGS is played; it must never be
    // sent, as the final transmitted text "K" confirms.
    Ajoute_texte(s, "LOST");
    int steps = 0;
    bool marker_reached = false;
    for (; s.En_emission == 1 && steps < 1000; ++steps) {
        s.Bloc_traite = 0;
        Pas_emission(s);
        // Once the queue is down to the marker alone, marker_reached keeps the check active on
        // each later step, so text that came back would be caught.
        if (s.En_emission == 1 && (marker_reached || queue().size() == 1)) {
            marker_reached = true;
            EXPECT_EQ(queue(), "\xAE") << "text behind the marker is discarded";
            EXPECT_EQ(s.tx_queue.Position_file, 1);
        }
    }
    EXPECT_TRUE(marker_reached);
    ASSERT_EQ(s.En_reception, 1);
    EXPECT_EQ(view.transmitted, "K");
    EXPECT_TRUE(queue().empty());
    EXPECT_EQ(view.editor, "");
    // Two frames of audio after the lead-in, and the output closed within two blocks of idle.
    EXPECT_GE(playback.taken.size(), 2u * 3675u + 2u * 1815u);
    // The two lead-in blocks and two frames of 1815 samples make 10980 samples, which ends within
    // the third block. The limit of 18375 stops the idle that follows before a fifth whole block.
    EXPECT_LT(playback.taken.size(), 5u * 3675u);
}

TEST_F(ModeSwitchTest, TheEndMarkerDuringASequenceOnlyEndsTheSequence)
{
    view.editor = "";
    Demande_emission(s);
    // Marks a sequence as being sent. The marker then acts twice: it first clears this flag while
    // transmission goes on, and being still queued it later ends the transmission.
    s.Envoi_en_cours = 1;
    view.stop_sending_visible = true;
    Ajoute_texte(s, "E\xAE");
    for (int steps = 0; s.Envoi_en_cours == 1 && steps < 100; ++steps) {
        s.Bloc_traite = 0;
        Pas_emission(s);
    }
    EXPECT_EQ(s.Envoi_en_cours, 0);
    EXPECT_FALSE(view.stop_sending_visible);
    EXPECT_EQ(s.En_emission, 1);
    EXPECT_EQ(queue(), "\xAE") << "the marker stays queued";
    // and takes the station back once the E and the FIGS have been heard.
    for (int steps = 0; s.En_emission == 1 && steps < 100; ++steps) {
        s.Bloc_traite = 0;
        Pas_emission(s);
    }
    EXPECT_EQ(s.En_reception, 1);
    EXPECT_EQ(view.transmitted, "E");
}

TEST_F(ModeSwitchTest, StopEndsASequenceFirstThenTheDrainedTransmission)
{
    Demande_emission(s);
    s.Envoi_en_cours = 1;
    view.stop_sending_visible = true;
    // Fifty characters last over eight seconds at 45 baud, so the sequence is far from finished
    // when Stop comes after one step.
    Ajoute_texte(s, std::string(50, 'R'));
    s.Bloc_traite = 0;
    Pas_emission(s);
    // The first Stop empties the queue and ends the sequence but stays in transmission; the
    // second, after the audio has drained, leaves it.
    Arret_sans_retour_au_menu(s);
    EXPECT_EQ(s.En_emission, 1);
    EXPECT_EQ(s.Envoi_en_cours, 0);
    EXPECT_TRUE(queue().empty());
    EXPECT_FALSE(view.stop_sending_visible);
    EXPECT_EQ(view.captions.bold, 0);

    ASSERT_GE(run_until_drained(), 0);
    view.editor = "typed";
    // Set after the transmission has started, so the recorded history holds the release alone and
    // not the raise.
    s.config.port_in_use = true;
    Arret_sans_retour_au_menu(s);
    EXPECT_EQ(s.En_emission, 0);
    EXPECT_EQ(s.En_reception, 0);
    EXPECT_EQ(view.captions.bold, 1);
    EXPECT_EQ(view.editor, "");
    EXPECT_TRUE(view.drag_mode) << "until reception starts again";
    EXPECT_EQ(lines.history, (std::vector<std::string>{"DTR-", "RTS-"}));

    Demande_reception(s);  // from the stopped mode
    EXPECT_EQ(s.En_reception, 1);
    EXPECT_FALSE(view.drag_mode);
}

TEST_F(ModeSwitchTest, StopWhileReceivingClosesTheInputAndReleasesTheKeying)
{
    s.config.port_in_use = true;
    // Opens the input for real, unlike receiving(), so that capture_open at 0 shows that Stop
    // closed it.
    Ouvre_capture(s);
    s.En_reception = 1;
    Arret_sans_retour_au_menu(s);
    EXPECT_EQ(s.En_reception, 0);
    EXPECT_EQ(s.wave.capture_open, 0);
    // The lines are lowered even though nothing was keyed, whereas a rig keyed by command is sent
    // nothing in that situation.
    EXPECT_EQ(lines.history, (std::vector<std::string>{"DTR-", "RTS-"}));
    EXPECT_EQ(view.captions.bold, 1);
    Demande_emission(s);  // the Transmission button works from the stopped mode
    EXPECT_EQ(s.En_emission, 1);
}

TEST_F(ModeSwitchTest, ClosingDuringATransmissionCutsItAndLeavesNothingForTheNext)
{
    s.config.port_in_use = true;
    view.editor = "THE FIRST TRANSMISSION";
    Demande_emission(s);
    s.Envoi_en_cours = 1;
    // Drops the DTR+ and RTS+ of the start, leaving the release by Arret_total to be compared on
    // its own.
    lines.history.clear();
    Arret_total(s);
    EXPECT_EQ(lines.history, (std::vector<std::string>{"DTR-", "RTS-"}));
    EXPECT_EQ(s.running, 0);
    EXPECT_EQ(s.Envoi_en_cours, 0);
    EXPECT_TRUE(queue().empty());
    EXPECT_TRUE(s.tone.Echantillons_emission.empty());
    EXPECT_EQ(playback.closes, 1);

    // Cleared by hand because a request made while En_emission is 1 changes nothing; the next
    // transmission has to start anew.
    s.En_emission = 0;
    view.editor = "";
    view.transmitted.clear();
    Demande_emission(s);
    ASSERT_GE(run_until_drained(), 0);
    // The second transmission is given no text, so anything shown here would be left over from the
    // first one.
    EXPECT_EQ(view.transmitted, "");
}

}  // namespace
}  // namespace kavolin
