// The reception/transmission window's controls clicked once each as an operator would, the
// ways text enters its editor, and the log fields as each opening leaves them.
#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QRegularExpression>

#include "console/rxtx_window_fixture.h"
#include "logbook/log_file.h"
#include "receive/baudot.h"
#include "transmit/transmit_queue.h"

namespace kavolin::test {
namespace {

// The helpers are public because the table of entry ways takes the addresses of paste and drop,
// and the click checks receive the fixture as an argument, both from outside the class.
class RxTxControlsTest : public RxTxWindowTest {
public:
    QPlainTextEdit* editor() { return find<QPlainTextEdit>("MEMO_EDITEUR"); }
    void click_radio(const char* name)
    {
        auto* b = find<QRadioButton>(name);
        // A radio button answers only over its indicator and caption, and the centre of a wide one
        // can lie beyond both. The click therefore goes 6 pixels from the left edge, at half
        // height.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    // Text dragged from another program and dropped at the editor's top left.
    void drop(const QString& text)
    {
        QMimeData mime;
        mime.setText(text);
        // A QPlainTextEdit receives drags on its viewport, not on itself. The events follow the
        // order of a real drag: enter, move, drop. sendEvent returns only after delivery, so the
        // events and the mime data can live on the stack.
        QWidget* target = editor()->viewport();
        QDragEnterEvent enter(QPoint(4, 4), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(QPoint(4, 4), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(4, 4), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }
    void paste(const QString& text)
    {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(editor(), Qt::Key_V, Qt::ControlModifier);
    }
};

TEST_F(RxTxControlsTest, ModeAndQslShowWhatEachOpeningSetsAndASaveRecordsWhatIsShown)
{
    ASSERT_TRUE(open());
    // Both fields are overwritten with N before the window is closed, so RTTY and Y can only come
    // from the second opening.
    for (const char* name : {"Mode_edit", "QSL_edit"}) {
        find<QLineEdit>(name)->selectAll();
        QTest::keyClicks(find<QLineEdit>(name), QStringLiteral("N"));
    }
    ASSERT_EQ(s.log_fields.Mode_edit, "N");
    w->close();
    ASSERT_TRUE(w->open_window(nullptr, QSize(1024, 768)));
    EXPECT_EQ(find<QLineEdit>("Mode_edit")->text(), QStringLiteral("RTTY"));
    EXPECT_EQ(find<QLineEdit>("QSL_edit")->text(), QStringLiteral("Y"));
    click("Sauve");
    // Records are numbered from 1, so the count is also the number of the last one, which the save
    // has just added.
    const QsoFields saved = Split_record(s.log.record(s.log.Record_count()));
    EXPECT_EQ(saved[MODE], "RTTY");
    EXPECT_EQ(saved[QSL], "Y");
}

// One way of bringing text into the editor: the name that the test carries, and the fixture method
// that does it.
struct Entry {
    const char* way;
    void (RxTxControlsTest::*enter)(const QString&);
};

class RxTxEditorEntryTest : public RxTxControlsTest, public ::testing::WithParamInterface<Entry> {};

// A paste or a drop is typing: filtered while receiving, sent while transmitting.
TEST_P(RxTxEditorEntryTest, TextEntersOnlyThroughTheEditorsFilter)
{
    ASSERT_TRUE(open());
    (this->*GetParam().enter)(QStringLiteral("cq de f6abc @%\r\n<73>\t"));
    // While receiving, letters become upper case, the @, the % and the tab are dropped, CR LF
    // becomes a single line break, and the angle brackets are kept.
    EXPECT_EQ(text("MEMO_EDITEUR"), QStringLiteral("CQ DE F6ABC \n<73>"));
    click("Button1");
    key(Qt::Key_Escape);
    ASSERT_EQ(s.En_emission, 1);
    // RY goes in first to show where the new text lands. The drop points at the top left, before
    // RY, yet its text must follow RY, in the order in which it is sent.
    type(QStringLiteral("RY"));
    (this->*GetParam().enter)(QStringLiteral("de f6abc <k>"));
    EXPECT_EQ(text("MEMO_EDITEUR"), QStringLiteral("RYDE F6ABC K"));  // at the end, brackets refused
    EXPECT_TRUE(wait_for([this] { return text("Memo2") == QStringLiteral("RYDE F6ABC K"); }))
        << text("Memo2").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ways, RxTxEditorEntryTest,
                         ::testing::Values(Entry{"Paste", &RxTxControlsTest::paste},
                                           Entry{"Drop", &RxTxControlsTest::drop}),
                         [](const auto& info) { return std::string(info.param.way); });

TEST_F(RxTxControlsTest, TabTypesNothingInAnyMode)
{
    ASSERT_TRUE(open());
    type(QStringLiteral("A"));
    key(Qt::Key_Tab);
    EXPECT_EQ(text("MEMO_EDITEUR"), QStringLiteral("A"));
    click("Bouton_Arret");
    // The click may have moved the focus to the button, so the editor takes it back before the
    // next keys.
    editor()->setFocus();
    type(QStringLiteral("B"));
    key(Qt::Key_Tab);
    EXPECT_EQ(text("MEMO_EDITEUR"), QStringLiteral("AB"));
}

// One control and the check to run once it has been clicked. The check takes the fixture as a
// parameter because the table is built when no test object exists yet.
struct Click {
    const char* control;
    std::function<void(RxTxControlsTest&)> check;
};

class RxTxClickTest : public RxTxControlsTest, public ::testing::WithParamInterface<Click> {};

TEST_P(RxTxClickTest, EachControlDoesItsJobWhenClickedOnce)
{
    s.config.software_mixer = true;  // the gain buttons show
    ASSERT_TRUE(open());
    const char* name = GetParam().control;
    // qobject_cast gives null for a widget of another type, so only radio buttons get the click
    // near their left edge.
    if (qobject_cast<QRadioButton*>(find(name))) click_radio(name);
    else click(name);
    GetParam().check(*this);
}

// The control's name becomes the end of the test's name, so each may appear once in the table and
// must be made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Controls, RxTxClickTest,
    ::testing::Values(
        Click{"date_et_heure",
              [](RxTxControlsTest& t) {
                  // Only the shape is compared, with the space at each end that the inserted date
                  // and time carry, so the check does not depend on the time of the run.
                  static const QRegularExpression utc(QStringLiteral("^ \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d UTC $"));
                  EXPECT_TRUE(utc.match(t.text("MEMO_EDITEUR")).hasMatch()) << t.text("MEMO_EDITEUR").toStdString();
              }},
        Click{"Button2", [](RxTxControlsTest& t) { EXPECT_EQ(t.s.Lettres_chiffres, kFigures); }},
        Click{"RadioButton1", [](RxTxControlsTest& t) { EXPECT_EQ(t.s.params.speed, 45); }},
        Click{"RadioButton3", [](RxTxControlsTest& t) { EXPECT_EQ(t.s.params.speed, 75); }},
        Click{"RadioButton4", [](RxTxControlsTest& t) { EXPECT_EQ(t.s.params.speed, 100); }},
        Click{"RadioButton10", [](RxTxControlsTest& t) { EXPECT_EQ(t.s.params.reversed, 1); }},
        Click{"FOIS_0_2",
              [](RxTxControlsTest& t) {
                  EXPECT_EQ(t.s.config.input_level_percent, 20);
                  // Choosing a fixed level must also leave the automatic gain off.
                  EXPECT_FALSE(t.s.config.agc);
              }},
        Click{"FOIS_0_6", [](RxTxControlsTest& t) { EXPECT_EQ(t.s.config.input_level_percent, 60); }},
        Click{"FOIS_1", [](RxTxControlsTest& t) { EXPECT_EQ(t.s.config.input_level_percent, 100); }},
        Click{"AGC",
              [](RxTxControlsTest& t) {
                  EXPECT_TRUE(t.s.config.agc);
                  EXPECT_EQ(t.s.gain.current_gain, 100);
              }}),
    [](const auto& info) { return std::string(info.param.control); });

TEST_F(RxTxControlsTest, EditOpensTheLogBookAndNormalSenseComesBack)
{
    ASSERT_TRUE(open());
    int opened = 0;
    // The callback is replaced by a counter, which it holds by reference; the click below runs it
    // while that local variable still exists.
    w->open_log_book = [&opened] { ++opened; };
    click("Edite");
    EXPECT_EQ(opened, 1);
    // Reversed sense is chosen first, so that the 0 checked below must come from the click on
    // RadioButton9.
    click_radio("RadioButton10");
    click_radio("RadioButton9");
    EXPECT_EQ(s.params.reversed, 0);
    click_radio("FOIS_0_4");
    click_radio("FOIS_0_8");
    EXPECT_EQ(s.config.input_level_percent, 80);
}

TEST_F(RxTxControlsTest, ClearWindowsWhileTransmittingClearsTheTransmittedPane)
{
    ASSERT_TRUE(open());
    type(QStringLiteral("RYRY"));
    key(Qt::Key_Escape);
    // Waits until something has been sent, otherwise the clearing would have nothing to remove and
    // the test would prove nothing.
    ASSERT_TRUE(wait_for([this] { return !text("Memo2").isEmpty(); }));
    const QString received = text("Memo1");
    click("Nettoyage");
    // The text is held both in the widget and in the station's pane, and both must be empty. The
    // checks follow the click without a wait, because the transmission may still add characters.
    EXPECT_TRUE(text("Memo2").isEmpty());
    EXPECT_TRUE(s.transmitted_pane.text.empty());
    EXPECT_EQ(text("Memo1"), received);
}

}  // namespace
}  // namespace kavolin::test
