/*
 * Drives the sequence editor on slot 2, stored at index 1 in memory and in F10.SER and N10.SER on
 * disk. The fixture prepares the station and shows the window; tests then type, paste or click and
 * compare the widget, the files and the station's copy. Line ends are CR LF in the file and in
 * memory but a single LF in the widget, so expected texts and lengths differ between them.
 */
#include "console/sequence_editor_window.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "console/sequences.h"
#include "support/qt/window_fixture.h"

namespace kavolin::test {
namespace {

class SequenceEditorTest : public WindowTest {
protected:
    SequenceEditorTest()
    {
        s.Langue = kEnglish;
        s.sequences.current = 2;
        write_file("F10.SER", "CQ DE <MY CALL>\r\nK");
        s.sequences.names[1] = "CQ";
        // The form is a member, built before this constructor's body runs, so it has to read the
        // slot, file and name when shown and not when constructed.
        editor.show();
    }
    QPlainTextEdit* memo() { return editor.findChild<QPlainTextEdit*>("Memo1"); }
    QLineEdit* name() { return editor.findChild<QLineEdit*>("Edit1"); }
    void click(const char* button) { QTest::mouseClick(editor.findChild<QPushButton*>(button), Qt::LeftButton); }

    TForm5 editor{s};
};

TEST_F(SequenceEditorTest, OpensOnTheSlotsFileWithItsNameAndCaption)
{
    EXPECT_EQ(memo()->toPlainText(), "CQ DE <MY CALL>\nK");
    EXPECT_EQ(name()->text(), "CQ");
    EXPECT_EQ(editor.windowTitle(), "           RTTY text editor (5000 characters maximum)            File: F10.SER"
                                    "            Sequence 2");
    EXPECT_EQ(editor.findChild<QPushButton*>("OKBouton")->text(), "Return to the menu without text record");
}

TEST_F(SequenceEditorTest, TypingGoesThroughTheEditingFilterAndTagButtonsInsertAtTheCaret)
{
    memo()->clear();
    // `%` and `;` are refused, leaving "CQ DE" with no space before the tag.
    QTest::keyClicks(memo(), "cq% de;");
    click("MY_CALL");
    click("SPACE");
    click("TX_TO_RX");
    // LIGNE and the Return key each add one line break, hence two at the end.
    click("LIGNE");
    QTest::keyClick(memo(), Qt::Key_Return);
    EXPECT_EQ(memo()->toPlainText(), "CQ DE<MY CALL> <TX TO RX>\n\n");
}

TEST_F(SequenceEditorTest, RecordingWritesTheSlotsFilesAndMemory)
{
    memo()->setPlainText("RYRY\nDE F6ABC");
    click("Sauvegarde_du_texte");
    EXPECT_EQ(file("F10.SER"), "RYRY\r\nDE F6ABC");
    EXPECT_EQ(s.sequences.texts[1], "RYRY\r\nDE F6ABC");
    EXPECT_TRUE(editor.isVisible());

    name()->clear();
    // Of the eight typed characters, the last two are dropped.
    QTest::keyClicks(name(), "CQ2TESTX");  // the edit holds six characters
    click("Sauve_nom");
    EXPECT_EQ(file("N10.SER"), "CQ2TES");
    EXPECT_EQ(s.sequences.names[1], "CQ2TES");

    memo()->setPlainText("73");
    // Records like the button above, but then closes the window.
    click("Sauvegarde_abandon");
    EXPECT_EQ(file("F10.SER"), "73");
    EXPECT_FALSE(editor.isVisible());
}

TEST_F(SequenceEditorTest, ATextThatCouldNotBeRecordedStaysInTheOpenEditor)
{
    s.sequences.texts[1] = "CQ DE <MY CALL>\r\nK";
    // Refuses all writes. The memory must then keep the old text too, so that it still agrees with
    // the file.
    s.files.write_allowed = [](const std::filesystem::path&) { return false; };
    memo()->setPlainText("73");
    click("Sauvegarde_abandon");
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(memo()->toPlainText(), "73");
    EXPECT_EQ(s.sequences.texts[1], "CQ DE <MY CALL>\r\nK");
    EXPECT_EQ(file("F10.SER"), "CQ DE <MY CALL>\r\nK");
    EXPECT_FALSE(messages.shown.empty());
}

TEST_F(SequenceEditorTest, ReturnWithoutRecordLeavesTheFileAndOnlyItsButtonsClose)
{
    memo()->setPlainText("CHANGED");
    // Esc closes a Qt dialog by default; here it must not, or an unrecorded text would be lost.
    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_TRUE(editor.isVisible());
    click("OKBouton");
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(file("F10.SER"), "CQ DE <MY CALL>\r\nK");
}

TEST_F(SequenceEditorTest, TagButtonsStopShortOfTheLengthLimit)
{
    for (const std::size_t length : {std::size_t{4987}, std::size_t{4988}}) {
        memo()->setPlainText(QString(static_cast<qsizetype>(length), 'E'));
        memo()->moveCursor(QTextCursor::End);
        click("MY_LOCATOR");
        // <MY LOCATOR> has 12 characters: with kTagInsertLimit at 4988, a text of 4987 grows to
        // 4999 and one of 4988 stays as it is.
        const qsizetype expected = static_cast<qsizetype>(length) + (length < kTagInsertLimit ? 12 : 0);
        EXPECT_EQ(memo()->toPlainText().size(), expected) << length;
    }
}

TEST_F(SequenceEditorTest, APastedTextIsHeldTo5000BytesLineEndsCountingTwo)
{
    memo()->setPlainText(QString(2, '\n') + QString(6000, 'E'));
    // The two line ends take 4 of the 5000 bytes and leave 4996 letters; the widget counts each
    // line end once, so 2 + 4996 = 4998.
    EXPECT_EQ(memo()->toPlainText().size(), 4998);
    click("Sauvegarde_du_texte");
    EXPECT_EQ(file("F10.SER").size(), kSequenceTextMax);
}

}  // namespace
}  // namespace kavolin::test

namespace kavolin::test {
namespace {

// Pasted text is typing: the filter turns letters to capitals and refuses what it refuses.
TEST_F(SequenceEditorTest, APasteGoesThroughTheEditingFilter)
{
    memo()->clear();
    // The CR LF pair must become one line break, and the tab must be dropped.
    QApplication::clipboard()->setText(QStringLiteral("cq% de <my call>\r\nk\t"));
    QTest::keyClick(memo(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(memo()->toPlainText(), "CQ DE <MY CALL>\nK");
}

}  // namespace
}  // namespace kavolin::test

namespace kavolin::test {
namespace {

// No title-bar button of its own: it asks for none, and is of a fixed size, so that no window
// manager offers to maximize it.
TEST_F(SequenceEditorTest, AsksForNoTitleBarButtonsAndCannotBeMaximized)
{
    const Qt::WindowFlags f = editor.windowFlags();
    // This hint turns off the default title-bar buttons, so only those asked for by name would
    // appear.
    EXPECT_TRUE(f & Qt::CustomizeWindowHint);
    EXPECT_FALSE(f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint));
    EXPECT_EQ(editor.minimumSize(), editor.maximumSize());
    EXPECT_LE(editor.frameGeometry().width(), 1024);
    EXPECT_LE(editor.frameGeometry().height(), 768);
}

}  // namespace
}  // namespace kavolin::test
