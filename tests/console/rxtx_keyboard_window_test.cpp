// Working a station as an operator does it: a click on the received text fills the log fields,
// and a contact is logged from the keyboard alone.
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextLayout>

#include "console/rxtx_window_fixture.h"
#include "logbook/log_file.h"
#include "station/language.h"

namespace kavolin::test {
namespace {

class RxTxClickPickTest : public RxTxWindowTest {
protected:
    void SetUp() override
    {
        RxTxWindowTest::SetUp();
        s.log.Log_table.push_back(Make_record({"01/12/26 10:00:00", "DL1ABC", "", "14085", "RTTY"}));
        s.log.Present_list.push_back(1);
        ASSERT_TRUE(open());
        w->received_pane_replaced("CQ DE dl1abc dl1abc K\rUR 5NN 5NN OP HANS QTH JO62QM\r");
    }
    QLineEdit* edit(const char* name) { return find<QLineEdit>(name); }
    QPlainTextEdit* pane() { return find<QPlainTextEdit>("Memo1"); }
    // Where the middle of the nth character (from 0) of the first occurrence of `word` is shown.
    QPoint point_of(const QString& word, int nth = 1)
    {
        QTextCursor c = pane()->document()->find(word);
        EXPECT_FALSE(c.isNull()) << word.toStdString();
        c.setPosition(c.selectionStart() + nth);
        const QRect before = pane()->cursorRect(c);
        c.movePosition(QTextCursor::NextCharacter);
        return {(before.left() + pane()->cursorRect(c).left()) / 2, before.center().y()};
    }
    void click_word(const QString& word, int nth = 1)
    {
        QTest::mouseClick(pane()->viewport(), Qt::LeftButton, {}, point_of(word, nth));
        // A click is a pick once no second click has made it a double click.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
    }
};

TEST_F(RxTxClickPickTest, ACallIsUnderlinedAndOtherWordsAreNot)
{
    const QTextBlock first = pane()->document()->firstBlock();
    std::vector<std::pair<int, int>> underlined;
    for (const QTextLayout::FormatRange& f : first.layout()->formats())
        if (f.format.fontUnderline()) underlined.emplace_back(f.start, f.length);
    EXPECT_EQ(underlined, (std::vector<std::pair<int, int>>{{6, 6}, {13, 6}}));  // the two calls, not CQ, DE, K
    for (const QTextLayout::FormatRange& f : first.next().layout()->formats())
        EXPECT_FALSE(f.format.fontUnderline()) << f.start;
}

TEST_F(RxTxClickPickTest, AClickPutsEachWordIntoItsFieldAndTheEditorTypesOn)
{
    QTest::mouseClick(edit("QTH_note_edit"), Qt::LeftButton);  // the double click's field: not this click's
    const struct {
        const char* word;
        int nth;  // the character clicked, from 0
        const char* field;
        const char* shown;
    } cases[] = {
        {"dl1abc", 0, "Call_edit", "DL1ABC"},
        {"5NN", 2, "Ur_rst_edit", "599"},
        {"HANS", 3, "name_edit", "HANS"},
        {"JO62QM", 1, "QTH_note_edit", "JO62QM"},
    };
    for (const auto& c : cases) {
        click_word(QString::fromLatin1(c.word), c.nth);
        EXPECT_EQ(edit(c.field)->text(), QString::fromLatin1(c.shown)) << c.word;
        EXPECT_EQ(QApplication::focusWidget(), find("MEMO_EDITEUR")) << c.word;
    }
    EXPECT_EQ(s.log_fields.Call_edit, "DL1ABC");
    EXPECT_EQ(find<QLabel>("Worked_before")->text(), QStringLiteral("worked once, last 2026-12-01 on 20 m, RTTY"));
    EXPECT_EQ(s.log_fields.Target_field, 8);
    // A word that is none of these: the specified plain click, which empties the field clicked last.
    click_word(QStringLiteral("OP"), 1);
    EXPECT_EQ(edit("QTH_note_edit")->text(), QString());
    EXPECT_EQ(edit("Call_edit")->text(), QStringLiteral("DL1ABC"));
    // Reception goes on at the end of the pane.
    w->received_character('X');
    EXPECT_TRUE(pane()->toPlainText().endsWith(QStringLiteral("X")));
}

TEST_F(RxTxClickPickTest, ADoubleClickStillPicksIntoTheFieldClickedLast)
{
    QTest::mouseClick(edit("name_edit"), Qt::LeftButton);
    QTest::mouseDClick(pane()->viewport(), Qt::LeftButton, {}, point_of(QStringLiteral("dl1abc"), 2));
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    EXPECT_EQ(edit("name_edit")->text(), QStringLiteral("dl1abc"));
    EXPECT_EQ(edit("Call_edit")->text(), QString());
    EXPECT_EQ(find<QLabel>("Worked_before")->text(), QString());
}

struct KeyboardCase {
    uint8_t langue;
    Qt::Key name_key;   // Name's access key in the language
    Qt::Key sense_key;  // the sense's
    Qt::Key view_key;   // the waterfall switch's
};

class RxTxKeyboardTest : public RxTxWindowTest, public ::testing::WithParamInterface<KeyboardCase> {
protected:
    static QWidget* focused() { return QApplication::focusWidget(); }
    static void press(int key, Qt::KeyboardModifiers m = {})
    {
        QTest::keyClick(focused(), static_cast<Qt::Key>(key), m);
    }
    static void keys(const char* text) { QTest::keyClicks(focused(), QString::fromLatin1(text)); }
};

TEST_P(RxTxKeyboardTest, AContactIsLoggedWithoutTheMouse)
{
    s.Langue = GetParam().langue;
    ASSERT_TRUE(open());
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ASSERT_EQ(focused(), find("MEMO_EDITEUR"));
    press(Qt::Key_Tab);  // refused in the editor, as specified
    press(Qt::Key_Z, Qt::AltModifier);  // a key no control takes types nothing
    EXPECT_EQ(focused(), find("MEMO_EDITEUR"));
    EXPECT_EQ(text("MEMO_EDITEUR"), QString());

    press(Qt::Key_F6);
    ASSERT_EQ(focused(), find("Call_edit"));
    keys("dl1xyz");
    EXPECT_EQ(find<QLineEdit>("Call_edit")->text(), QStringLiteral("DL1XYZ"));
    EXPECT_EQ(find<QLabel>("Worked_before")->text(),
              QString::fromUtf8(GetParam().langue == kEnglish ? "not worked before" : "pas encore contacté"));
    press(Qt::Key_F6);
    EXPECT_EQ(focused(), find("MEMO_EDITEUR"));
    press(GetParam().name_key, Qt::AltModifier);
    ASSERT_EQ(focused(), find("name_edit"));
    keys("Hans");
    press(Qt::Key_U, Qt::AltModifier);
    ASSERT_EQ(focused(), find("Ur_rst_edit"));
    keys("599");
    press(Qt::Key_Tab);  // between the log fields Tab goes on as usual
    EXPECT_EQ(focused(), find("My_rst_edit"));
    keys("579");

    // The speed and the sense by their keys and the arrows.
    ASSERT_EQ(s.params.speed, 45);
    press(Qt::Key_D, Qt::AltModifier);
    ASSERT_EQ(focused(), find("RadioButton1"));
    press(Qt::Key_Right);
    EXPECT_EQ(s.params.speed, 50);
    press(GetParam().sense_key, Qt::AltModifier);
    ASSERT_EQ(focused(), find("RadioButton9"));
    press(Qt::Key_Right);
    EXPECT_EQ(s.params.reversed, 1);
    // The waterfall, and with it the band pane and its key.
    press(GetParam().view_key, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return s.spectrum.waterfall; }, 2000));
    press(Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(focused(), find("Band_list"));
    press(Qt::Key_F6);  // from anywhere but the log fields, F6 goes to them
    EXPECT_EQ(focused(), find("Call_edit"));

    const int32_t before = s.log.Record_count();
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(s.log.Record_count(), before + 1);
    const QsoFields saved = Split_record(s.log.record(s.log.Record_count()));
    EXPECT_EQ(saved, (QsoFields{saved[UTC], "DL1XYZ", "Hans", "", "RTTY", "599", "579", "Y", ""}));
    EXPECT_EQ(focused(), find("MEMO_EDITEUR"));
    EXPECT_EQ(text("MEMO_EDITEUR"), QString()) << "no key of the log reached the editor";

    // Alt+R is the Record button; the station is now in the log.
    press(Qt::Key_F6);
    keys("DL1XYZ");
    press(Qt::Key_R, Qt::AltModifier);  // the button shows itself pressed a moment first
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.log.Record_count() == before + 2; }, 2000));
    press(Qt::Key_F6);
    keys("DL1XYZ");
    EXPECT_TRUE(find<QLabel>("Worked_before")->text().contains(QStringLiteral("2 ")));
    EXPECT_NE(find<QLineEdit>("Call_edit")->toolTip().indexOf(QStringLiteral("Alt+C")), -1);
}

INSTANTIATE_TEST_SUITE_P(Languages, RxTxKeyboardTest,
                         ::testing::Values(KeyboardCase{kEnglish, Qt::Key_N, Qt::Key_M, Qt::Key_T},
                                           KeyboardCase{kFrench, Qt::Key_M, Qt::Key_O, Qt::Key_E}),
                         [](const auto& info) { return std::string(info.param.langue == kEnglish ? "English" : "French"); });

}  // namespace
}  // namespace kavolin::test
