/*
 * Checks the personal data dialog through its own fields and buttons. Edits must reach s.personal
 * and PERSO_RT.TXT when SAUVEGARDE is pressed, by mouse or with Enter, and must be dropped by
 * RETOUR. The fixture shows the window with one field filled, and each test then edits, presses
 * and compares memory with the file.
 */
#include "console/personal_data_window.h"

#include <QLineEdit>
#include <QPushButton>

#include "support/qt/window_fixture.h"

namespace kavolin::test {
namespace {

class PersonalDataWindowTest : public WindowTest {
protected:
    PersonalDataWindowTest()
    {
        // The window is a member, so it is already constructed when this body runs. The language
        // and the call sign are therefore set before show(), so that it opens with them.
        s.Langue = kFrench;
        s.personal.fields[kMyCall] = "F6ABC";
        window.show();
    }
    QLineEdit* edit(const char* name) { return window.findChild<QLineEdit*>(name); }
    void click(const char* button) { QTest::mouseClick(window.findChild<QPushButton*>(button), Qt::LeftButton); }

    TForm11 window{s};
};

TEST_F(PersonalDataWindowTest, ShowsTheFieldsAndTheCaptionsOfTheLanguage)
{
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Mes données personnelles"));
    EXPECT_EQ(window.findChild<QPushButton*>("RETOUR")->text(), "Annuler");
    EXPECT_EQ(window.findChild<QPushButton*>("SAUVEGARDE")->text(), "Sauvegarder");
    EXPECT_EQ(edit("MY_CALL")->text(), "F6ABC");
}

TEST_F(PersonalDataWindowTest, RecordWritesFourteenLinesCutTo255Characters)
{
    edit("MY_NAME")->setText(QString::fromUtf8("Jérôme"));
    edit("NOTE_4")->setText(QString(300, 'x'));
    edit("MY_LOCATOR")->setText("JN25");
    click("SAUVEGARDE");
    EXPECT_FALSE(window.isVisible());
    // The file holds one byte per character: é is E9 and ô is F4. The letters r and m that follow
    // are not hexadecimal digits, so each escape ends where it should. Two lines here, ten empty
    // ones and two more make the fourteen.
    std::string lines = "F6ABC\r\nJ\xe9r\xf4me\r\n";
    for (int i = 0; i < 10; ++i) lines += "\r\n";  // MY QTH to NOTE 3
    lines += std::string(255, 'x') + "\r\nJN25\r\n";
    EXPECT_EQ(file("PERSO_RT.TXT"), lines);
    EXPECT_EQ(s.personal.fields[kMyName], "J\xe9r\xf4me");
}

TEST_F(PersonalDataWindowTest, CancelLeavesTheFieldsAndTheFile)
{
    const std::string before = file("PERSO_RT.TXT");
    edit("MY_CALL")->setText("DL1XYZ");
    click("RETOUR");
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(s.personal.fields[kMyCall], "F6ABC");
    EXPECT_EQ(file("PERSO_RT.TXT"), before);
}

}  // namespace
}  // namespace kavolin::test

namespace kavolin::test {
namespace {

// Enter goes from field to field in the order shown, then to Record, which it presses: typing
// is never thrown away.
TEST_F(PersonalDataWindowTest, EnterMovesOnFieldByFieldAndThenRecords)
{
    // focusWidget() gives a widget only while a window of the program is active, so the test stops
    // here if activation fails.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The order on screen is not that of the file: MY_LOCATOR comes fourth here but is the last
    // line of PERSO_RT.TXT.
    const char* shown_order[] = {"MY_CALL", "MY_NAME", "MY_QTH", "MY_LOCATOR", "WEB_ADRESS", "WEB_SITE", "MY_RIG",
                                 "MY_ANTENNA", "MY_COMPUTER", "MY_SOFTWARE", "NOTE_1", "NOTE_2", "NOTE_3", "NOTE_4"};
    for (const char* name : shown_order) {
        ASSERT_EQ(QApplication::focusWidget(), edit(name)) << name;
        if (std::string(name) == "MY_NAME") QTest::keyClicks(edit(name), QStringLiteral("Jean"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // This holds for NOTE_4 too: Enter there only moves the focus to SAUVEGARDE, and it takes
        // one more Enter to record and close.
        EXPECT_TRUE(window.isVisible()) << name;
    }
    EXPECT_EQ(QApplication::focusWidget(), window.findChild<QPushButton*>("SAUVEGARDE"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(s.personal.fields[kMyName], "Jean");
    EXPECT_NE(file("PERSO_RT.TXT").find("Jean\r\n"), std::string::npos);
}

}  // namespace
}  // namespace kavolin::test
