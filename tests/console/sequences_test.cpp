/*
 * Exercises the stored text sequences against files in a test directory, a recording view and the
 * transmit queue. Verifie_sequences loads the texts from F9.SER to F16.SER and the names from
 * N9.SER to N16.SER into zero-based arrays, so file 9 is index 0 and sequence 1. Clic_sequence
 * expands a text and puts it in the queue or the editor, depending on the emission and reception
 * flags, which the tests therefore set before they click. Envoi_en_cours tells whether a sending
 * is pending, and Deja_en_file how many characters were queued ahead of it.
 */
#include "console/sequences.h"

#include <gtest/gtest.h>

#include "support/data_dir_fixture.h"
#include "support/recording_view.h"
#include "transmit/transmit_queue.h"

namespace kavolin {
namespace {

class SequencesTest : public test::DataDirTest {
protected:
    void SetUp() override
    {
        s.view = &view;
        s.Langue = 1;
    }
    // Both flags are written because the pair gives the mode: reception alone fills the editor,
    // and neither set means stopped.
    void transmitting()
    {
        s.En_emission = 1;
        s.En_reception = 0;
    }
    const std::string& queue() const { return s.tx_queue.Texte_a_emettre; }

    test::RecordingView view;
};

TEST_F(SequencesTest, FirstStartCreatesSixteenEmptyFilesTextFirst)
{
    EXPECT_EQ(Verifie_sequences(s), 0);
    // Eight numbers times two kinds of file. The check is fatal because shown[15] is read below.
    ASSERT_EQ(messages.shown.size(), 16u);
    EXPECT_EQ(messages.shown[0].text, "No presence of the file F9.SER, so reinitialization of this file.");
    EXPECT_EQ(messages.shown[1].text, "No presence of the file N9.SER, so reinitialization of this file.");
    // N16 comes at (16 - 9) * 2 + 1 = 15: for each number the text's message precedes the name's.
    EXPECT_EQ(messages.shown[15].text, "No presence of the file N16.SER, so reinitialization of this file.");
    for (int m = 9; m <= 16; ++m) {
        for (const char* kind : {"F", "N"}) {
            const std::string name = kind + std::to_string(m) + ".SER";
            EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
            EXPECT_EQ(file(name), "") << name;
        }
    }
}

TEST_F(SequencesTest, SizeLimitsOfTextsAndNames)
{
    // Creates all sixteen files, so that only those altered below can give a message in the second
    // check.
    Verifie_sequences(s);
    write_file("N9.SER", "CQCQCQ");
    // One character past the name limit; the six of N9.SER are still accepted.
    write_file("N10.SER", "CQCQCQC");
    write_file("F9.SER", std::string(5000, 'A'));
    // One character past the text limit; the 5000 of F9.SER are still accepted.
    write_file("F10.SER", std::string(5001, 'A'));
    write_file("F11.SER", "CQ DE <MY CALL>\r\nK");
    std::filesystem::remove(dir / "F12.SER");
    s.Langue = 2;
    messages.shown.clear();
    Verifie_sequences(s);
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{
                                    "Le fichier F10.SER est altéré, donc réinitialisation de celui-ci.",
                                    "Le fichier N10.SER est altéré, donc réinitialisation de celui-ci.",
                                    "Pas de présence du fichier F12.SER, donc réinitialisation de celui-ci.",
                                }));
    EXPECT_EQ(s.sequences.names[0], "CQCQCQ");
    EXPECT_EQ(s.sequences.texts[0].size(), 5000u);
    // Index 1 is file 10. A file over its limit is emptied in memory and on disk, not cut down to
    // the limit.
    EXPECT_EQ(s.sequences.names[1], "");
    EXPECT_EQ(s.sequences.texts[1], "");
    EXPECT_EQ(file("N10.SER"), "");
    EXPECT_EQ(file("F10.SER"), "");
    // Loading keeps the tag as written; it is the click that replaces it with the call.
    EXPECT_EQ(s.sequences.texts[2], "CQ DE <MY CALL>\r\nK");
    EXPECT_TRUE(std::filesystem::exists(dir / "F12.SER"));
    EXPECT_EQ(s.sequences.texts[3], "");
}

TEST_F(SequencesTest, ASendingReplacesTheOneInProgressAndKeepsWhatWasQueuedBefore)
{
    transmitting();
    s.sequences.texts[0] = "RYRYRY";
    s.sequences.names[0] = "RY";
    s.sequences.texts[1] = "CQ";
    s.sequences.names[1] = "CQCALL2";  // the button shows 6 characters at most
    Ajoute_texte(s, "AB");

    Clic_sequence(s, 1);
    // The two characters of the typed "AB", which stay in front of the sequence.
    EXPECT_EQ(s.tx_queue.Deja_en_file, 2);
    EXPECT_EQ(queue(), "ABRYRYRY");
    EXPECT_EQ(s.Envoi_en_cours, 1);
    EXPECT_TRUE(view.stop_sending_visible);
    EXPECT_EQ(s.sequences.Arret_sequence, "Stop sending sequence RY");

    Clic_sequence(s, 2);
    EXPECT_EQ(queue(), "CQ") << "what remained of sequence 1, typed-ahead text included, is dropped";
    EXPECT_EQ(s.tx_queue.Deja_en_file, 0);
    EXPECT_EQ(s.Envoi_en_cours, 1);
    EXPECT_EQ(s.sequences.Arret_sequence, "Stop sending sequence CQCALL");
}

TEST_F(SequencesTest, TheEndMarkerEndsTheText)
{
    transmitting();
    s.personal.fields[kMyCall] = "f6abc";
    s.sequences.texts[4] = "CQ DE <MY CALL> K<TX TO RX> QRZ";
    Clic_sequence(s, 5);
    // The call goes out in upper case, and its figure is wrapped as %6{ in the queue. The end tag
    // becomes \xAE with a % before it, and " QRZ" behind it is dropped.
    EXPECT_EQ(queue(), std::string("CQ DE F%6{ABC K%\xAE"));
}

TEST_F(SequencesTest, ASendingThatExpandsToNothingLeavesNothingPending)
{
    transmitting();
    Envoi_texte(s, "DE F6ABC", 1);
    // A sending must be pending here, or the checks below would pass without the click having
    // cleared anything.
    ASSERT_EQ(s.Envoi_en_cours, 1);
    // NOTE 1 is empty: nothing to send, and the operator must be able to type again.
    s.macro.current = "<NOTE 1>";
    Clic_sequence(s, kSendMacro);
    EXPECT_EQ(queue(), "");
    EXPECT_EQ(s.Envoi_en_cours, 0);
    EXPECT_FALSE(view.stop_sending_visible);
}

TEST_F(SequencesTest, StopCaptionsOfEachKind)
{
    transmitting();
    s.Langue = 2;
    s.sequences.names[2] = "FIN";
    struct Case {
        uint8_t kind;
        const char* caption;
    };
    for (Case c : {Case{3, "Arrêt envoi séquence FIN"}, Case{kSendMacro, "Arrêt envoi macro"},
                   Case{kSendDateTime, "Arrêt envoi date/heure"}, Case{kSendFile, "Arrêt envoi fichier"}}) {
        // Kind 3 is a sequence number and takes its caption from names[2]; the other kinds have
        // fixed captions and need no name.
        Envoi_texte(s, "73", c.kind);
        EXPECT_EQ(s.sequences.Arret_sequence, c.caption);
        EXPECT_TRUE(view.stop_sending_visible);
    }
}

TEST_F(SequencesTest, ButtonsByMode)
{
    s.personal.fields[kMyCall] = "F6ABC";
    s.sequences.texts[0] = "DE <MY CALL> <TX TO RX>K";
    s.En_reception = 1;
    Clic_sequence(s, 1);
    // The editor gets the plain call, without the % and { that the queue adds.
    EXPECT_EQ(view.editor, "DE F6ABC \xAE") << "expanded at the click, cut after the end marker";
    EXPECT_EQ(queue(), "");

    view.editor.clear();
    s.En_reception = 0;
    Clic_sequence(s, 1);
    EXPECT_EQ(view.editor, "") << "stopped: nothing";
    EXPECT_EQ(queue(), "");

    transmitting();
    view.focused.clear();
    Clic_sequence(s, 2);  // empty
    EXPECT_EQ(queue(), "");
    EXPECT_EQ(s.Envoi_en_cours, 0);
    // Comparing the whole list shows that the focus moved exactly once, back to the editor.
    EXPECT_EQ(view.focused, std::vector<Control>{Control::Editor});
}

TEST_F(SequencesTest, StopSending)
{
    transmitting();
    Envoi_texte(s, "CQ CQ", 1);
    view.focused.clear();
    Arret_sequenceClick(s);
    EXPECT_EQ(queue(), "");
    EXPECT_EQ(s.Envoi_en_cours, 0);
    EXPECT_FALSE(view.stop_sending_visible);
    EXPECT_EQ(view.focused, std::vector<Control>{Control::Editor});
    EXPECT_EQ(s.En_emission, 1) << "the transmission goes on";

    Ajoute_texte(s, "AB");
    Arret_sequenceClick(s);
    // Ajoute_texte starts no sending, so the stop button has nothing to remove.
    EXPECT_EQ(queue(), "AB") << "typed text is not a sending";
}

TEST_F(SequencesTest, SequenceEditorReadsAndRecords)
{
    Verifie_sequences(s);
    write_file("F13.SER", "CQ CQ");
    s.sequences.names[4] = "CQ";
    // Counted from 1: sequence 5 is index 4 in memory and file 13 on disk.
    s.sequences.current = 5;
    const SequenceEditorContent c = open_sequence_editor(s);
    // The text comes from the file, since F13.SER was written after the load. The name comes from
    // memory, since N13.SER is still empty.
    EXPECT_EQ(c.text, "CQ CQ");
    EXPECT_EQ(c.name, "CQ");
    EXPECT_EQ(c.caption, "           RTTY text editor (5000 characters maximum)            File: F13.SER"
                         "            Sequence 5");

    EXPECT_TRUE(Sauvegarde_du_texte(s, "QRZ?"));
    EXPECT_TRUE(Sauve_nom(s, "QRZ"));
    EXPECT_EQ(file("F13.SER"), "QRZ?");
    EXPECT_EQ(file("N13.SER"), "QRZ");
    EXPECT_EQ(s.sequences.texts[4], "QRZ?");

    // Longer than the limits of the next start's check, which would empty them.
    EXPECT_TRUE(Sauvegarde_du_texte(s, std::string(5001, 'R')));
    EXPECT_TRUE(Sauve_nom(s, "CQCQCQC"));
    // Saving cuts to the limit, whereas loading empties what exceeds it. The check below therefore
    // finds nothing to report.
    EXPECT_EQ(file("F13.SER"), std::string(5000, 'R'));
    EXPECT_EQ(s.sequences.names[4], "CQCQCQ");
    messages.shown.clear();
    Verifie_sequences(s);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(s.sequences.names[4], "CQCQCQ");
    EXPECT_EQ(s.sequences.texts[4].size(), 5000u);

    // Memory holds what the disk holds: a failed write changes neither.
    s.files.write_allowed = [](const std::filesystem::path&) { return false; };
    messages.shown.clear();
    EXPECT_FALSE(Sauvegarde_du_texte(s, "73"));
    EXPECT_FALSE(messages.shown.empty());
    EXPECT_FALSE(Sauve_nom(s, "TU"));
    EXPECT_EQ(s.sequences.texts[4], std::string(5000, 'R'));
    EXPECT_EQ(s.sequences.names[4], "CQCQCQ");
    EXPECT_EQ(file("F13.SER"), std::string(5000, 'R'));
}

TEST(SequenceEditor, TagButtonsStopShortOfTheLimit)
{
    // The tag has 12 characters: 4987 + 12 = 4999 is accepted, but 4988 + 12 = 5000 is refused, so
    // the result has to stay below 5000.
    EXPECT_EQ(tag_button_insertion("MY_LOCATOR", 4987), "<MY LOCATOR>");
    EXPECT_EQ(tag_button_insertion("MY_LOCATOR", 4988), "");
    EXPECT_EQ(tag_button_insertion("SPACE", 0), " ");
    EXPECT_EQ(tag_button_insertion("LIGNE", 0), "\r");
    // Tags can't be derived from the button names by swapping underscores for spaces: this one and
    // HIS_CALL have a wording of their own.
    EXPECT_EQ(tag_button_insertion("ADRESSE_WEB", 0), "<WEB ADRESS>");
    EXPECT_EQ(tag_button_insertion("HIS_CALL", 0), "<CALL>");
}

}  // namespace
}  // namespace kavolin
