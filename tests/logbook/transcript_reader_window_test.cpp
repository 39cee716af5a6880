/*
 * Tests the window that shows the session's running transcript and, on request, the one saved in
 * the transcript file. The fixture fills both sources with different texts before showing the
 * window, so the pane tells which was read, and the buttons switch between them.
 */
#include "logbook/transcript_reader_window.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "logbook/transcript.h"
#include "support/qt/window_fixture.h"

namespace kavolin::test {
namespace {

class TranscriptReaderTest : public WindowTest {
protected:
    TranscriptReaderTest()
    {
        s.Langue = kFrench;
        // Only a carriage return is sent; the line feed is added on appending. Byte C9 must come
        // out as É.
        for (char c : std::string("CQ\rDE F6ABC \xc9")) Transcript_append(s, static_cast<uint8_t>(c));
        write_file(kTranscriptFile, "PREVIOUS RUN\r\n73");
        reader.show();
    }
    QString pane() { return reader.findChild<QPlainTextEdit*>("Memo1")->toPlainText(); }
    void click(const char* button) { QTest::mouseClick(reader.findChild<QPushButton*>(button), Qt::LeftButton); }

    // Built before the constructor body sets French, so the titles must follow the language at
    // show time.
    TForm7 reader{s};
};

TEST_F(TranscriptReaderTest, ShowsTheTranscriptInProgressThenThePreviousOneAndBack)
{
    EXPECT_EQ(pane(), QString::fromUtf8("CQ\nDE F6ABC É"));
    EXPECT_EQ(reader.windowTitle(), "Lecture du QSO en cours");
    click("PRECEDENT_QSO");
    EXPECT_EQ(pane(), "PREVIOUS RUN\n73");
    EXPECT_EQ(reader.windowTitle(), QString::fromUtf8("Lecture du précédent QSO"));
    click("QSO_EN_COURS");
    EXPECT_EQ(pane(), QString::fromUtf8("CQ\nDE F6ABC É"));
    EXPECT_EQ(reader.windowTitle(), "Lecture du QSO en cours");
}

TEST_F(TranscriptReaderTest, WithoutAPreviousFileThePaneIsEmptyAfterTheMessage)
{
    std::filesystem::remove(dir / kTranscriptFile);
    // The pane is emptied, so the running transcript cannot pass for the previous one.
    click("PRECEDENT_QSO");
    EXPECT_EQ(pane(), "");
    EXPECT_EQ(messages.shown.size(), 1u);
}

}  // namespace
}  // namespace kavolin::test
