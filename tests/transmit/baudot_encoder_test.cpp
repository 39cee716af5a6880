/*
 * Checks the path from a queued entry to sound: Code_Baudot turns a character into a frame of
 * symbols, and Emet_caractere turns that frame into samples and echoes the character. Frames are
 * checked against the reception table, so both directions must agree. The fixture tests also
 * follow the side effects on the transmitted pane, the transcript, the editor and the sending
 * state.
 */
#include "transmit/baudot_encoder.h"

#include <gtest/gtest.h>

#include <string>

#include "console/transmitted_pane.h"
#include "receive/baudot.h"
#include "transmit_fixture.h"
#include "transmit/transmit_queue.h"

namespace kavolin {
namespace {

// The five code bits a frame carries, weight 1 first; -1 when it is not a proper frame.
int code_of(const Frame& f)
{
    // A proper frame is a start space, five code bits and a stop. E has a mark in the first bit
    // only, which gives code 1.
    if (f.count != 7 || f.symbols[0] != Symbol::Space || f.symbols[6] != Symbol::Stop) return -1;
    int code = 0;
    for (int bit = 0; bit < 5; ++bit) {
        if (f.symbols[1 + bit] == Symbol::Stop) return -1;
        if (f.symbols[1 + bit] == Symbol::Mark) code |= 1 << bit;
    }
    return code;
}

TEST(BaudotFrames, TheFrameOfEIsStartOneMarkFourSpacesStop)
{
    Frame f = Code_Baudot('E');
    ASSERT_EQ(f.count, 7);
    const Symbol expected[] = {Symbol::Space, Symbol::Mark, Symbol::Space, Symbol::Space,
                               Symbol::Space, Symbol::Space, Symbol::Stop};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(f.symbols[i], expected[i]) << i;
}

TEST(BaudotFrames, EveryCharacterGoesOutAsTheCodeThatShowsItOnReception)
{
    // A letter and a figure can share a code and differ only in shift, so the loop goes through
    // both tables; places without a character are skipped.
    for (uint8_t code = 0; code < 32; ++code) {
        for (uint8_t shift : {kLetters, kFigures}) {
            auto ch = baudot_character(code, shift);
            if (!ch) continue;
            EXPECT_EQ(code_of(Code_Baudot(*ch)), code) << "code " << int(code) << " shift " << int(shift);
        }
    }
    struct Case {
        uint8_t entry;
        int code;
    } special[] = {{kFiguresEntry, 27}, {kLettersEntry, 31}, {10, 2}, {13, 8}, {' ', 4}, {'*', 11}};
    for (const Case& c : special) EXPECT_EQ(code_of(Code_Baudot(c.entry)), c.code) << int(c.entry);
    // An empty frame means the entry cannot be sent. Lower case is among these, so letters must be
    // capitals by the time they get here.
    for (uint8_t none : {uint8_t{0}, uint8_t{'@'}, uint8_t{';'}, uint8_t{kEndMarker}, uint8_t{'a'}})
        EXPECT_EQ(Code_Baudot(none).count, 0) << int(none);
}

class EncoderTest : public test::TransmitStation {
protected:
    EncoderTest()
    {
        // In tenths of a millisecond: 22 ms at 11025 samples a second is 242.55, cut to 242; one
        // and a half times that gives the 363 of the stop. Six elements of 242 and the stop make
        // 1815.
        s.params.bit_duration = 220;
        s.params.mark = 1275;
        s.params.space = 1445;
        build_sine_table(s);
    }
};

TEST_F(EncoderTest, ACharacterIsSevenSymbolsOf242And363Samples)
{
    Emet_caractere(s, 'E');
    EXPECT_EQ(s.tone.Echantillons_emission.size(), 1815u);
    // From phase 0: 242 + 968 samples of space and 242 + 363 of mark, in thousandths of a degree.
    const int64_t space = 47183, mark = 41632;
    // The steps per sample are cut to whole thousandths: 1445 * 360000 / 11025 = 47183.67 becomes
    // 47183. The sum, 82278790, leaves a phase of 198790.
    EXPECT_EQ(s.tone.Phase_emission, (1210 * space + 605 * mark) % 360000);
    EXPECT_EQ(s.tone.Frequence_emission, 1275);  // the stop element leaves the mark tone on
}

TEST_F(EncoderTest, EchoesOfEachKindOfEntry)
{
    struct Case {
        uint8_t entry;
        const char* pane;        // Memo2
        const char* transcript;
    } cases[] = {
        {'A', "A", "A"},
        {13, "\r", "\r\n"},        // the transcript adds LF after CR
        {10, "", ""},              // an LF is shown in neither
        {kFiguresEntry, "", ""},   // nor is a shift entry
        {kLettersEntry, "", ""},
        {'*', "*", "*"},
    };
    for (const Case& c : cases) {
        view.transmitted.clear();
        s.transcript = {};
        s.tone.Echantillons_emission.clear();
        Emet_caractere(s, c.entry);
        EXPECT_EQ(view.transmitted, c.pane) << int(c.entry);
        EXPECT_EQ(s.transcript.Transcript, c.transcript) << int(c.entry);
        // Entries that are not echoed still take a full frame of air time.
        EXPECT_EQ(s.tone.Echantillons_emission.size(), 1815u) << int(c.entry);
    }
}

TEST_F(EncoderTest, ASequenceShowsInTheEditorOnceTheTypedAheadEntriesHaveGone)
{
    // Two entries typed ahead, then a sequence "CQ".
    s.Envoi_en_cours = 1;
    view.stop_sending_visible = true;
    s.tx_queue.Texte_a_emettre = "CQ";
    // Counts down with each entry sent, here 2, 1, 0; sent characters reach the editor only once
    // it is at 0.
    s.tx_queue.Deja_en_file = 2;
    Emet_caractere(s, 'X');
    Emet_caractere(s, 'Y');
    EXPECT_EQ(view.editor, "");  // already in the editor, typed by the operator
    EXPECT_EQ(s.tx_queue.Deja_en_file, 0);
    Emet_caractere(s, static_cast<uint8_t>(Prochaine_entree(s)));
    EXPECT_EQ(view.editor, "C");
    EXPECT_EQ(s.tx_queue.sending_character, 'C');
    // The Q is still queued, so the sequence goes on.
    EXPECT_EQ(s.Envoi_en_cours, 1);
    Emet_caractere(s, static_cast<uint8_t>(Prochaine_entree(s)));
    EXPECT_EQ(view.editor, "CQ");
    // The queue ran empty: the sending is over.
    EXPECT_EQ(s.Envoi_en_cours, 0);
    EXPECT_EQ(s.tx_queue.sending_character, 0);
    EXPECT_FALSE(view.stop_sending_visible);
    EXPECT_FALSE(view.focused.empty());
    EXPECT_EQ(view.focused.back(), Control::Editor);
}

TEST_F(EncoderTest, TheTransmittedPaneKeepsItsLast4999CharactersAt20000)
{
    // One short of the limit: B makes 20000, and the pane is cut to its last 4999 with B at the
    // end. The view gets the shortened text as one replacement.
    s.transmitted_pane.text.assign(19999, 'A');
    Emet_caractere(s, 'B');
    EXPECT_EQ(s.transmitted_pane.text.size(), 4999u);
    EXPECT_EQ(s.transmitted_pane.text.back(), 'B');
    EXPECT_EQ(view.transmitted_replacements, 1);
    Emet_caractere(s, 'C');
    EXPECT_EQ(s.transmitted_pane.text.size(), 5000u);
}

}  // namespace
}  // namespace kavolin
