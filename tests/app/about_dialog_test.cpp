/*
 * Drives the about dialog and the help window through their real widgets, found by object name, on
 * the station the fixture provides. The language is switched by writing s.Langue: the about dialog
 * has to pick it up at its next show, the help window when retranslate is called.
 */
#include "app/about_dialog.h"

#include <QLabel>
#include <QScreen>
#include <QPushButton>

#include "app/help_window.h"
#include "settings/data_files.h"
#include "support/qt/window_fixture.h"

namespace kavolin::test {
namespace {

class AboutAndHelpTest : public WindowTest {};

TEST_F(AboutAndHelpTest, AboutShowsProductVersionAuthorsAndTheUsersCallInTheLanguage)
{
    s.personal.fields[kMyCall] = "F6ABC";
    TForm2 about(s);
    // One dialog serves both passes, so texts set only at construction would fail the second,
    // French one.
    for (uint8_t langue : {kEnglish, kFrench}) {
        s.Langue = langue;
        about.show();
        const QString product = about.findChild<QLabel*>("Nom_du_produit")->text();
        EXPECT_TRUE(product.startsWith("KAVOLIN " KAVOLIN_TEST_VERSION)) << product.toStdString();
        EXPECT_EQ(about.findChild<QLabel*>("Auteur")->text(), "The KAVOLIN developers");
        EXPECT_EQ(about.findChild<QLabel*>("Utilisateur")->text(),
                  langue == kEnglish ? "Station of F6ABC" : "Station de F6ABC");
        EXPECT_EQ(about.findChild<QPushButton*>("OKBoutton")->text(),
                  langue == kEnglish ? "Return to the menu" : "Retour au menu");
        QTest::mouseClick(about.findChild<QPushButton*>("OKBoutton"), Qt::LeftButton);
        EXPECT_FALSE(about.isVisible());
    }
}

TEST_F(AboutAndHelpTest, HelpShowsTheFileOfTheLanguageAndFollowsTheSwitch)
{
    s.Langue = kFrench;
    HelpWindow help(s);
    ASSERT_TRUE(help.open_help());
    EXPECT_TRUE(help.shown_file().endsWith("/help/AIDE_RTT.HLP"));
    EXPECT_EQ(help.windowTitle(), "Aide de KAVOLIN");
    s.Langue = kEnglish;
    help.retranslate();
    EXPECT_TRUE(help.shown_file().endsWith("/help/HELP_RTT.HLP"));
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace kavolin::test

namespace kavolin::test {
namespace {

TEST_F(AboutAndHelpTest, HelpOpensWhollyOnTheScreenAndEscClosesIt)
{
    HelpWindow help(s);
    ASSERT_TRUE(help.open_help());
    // The frame's size is settled only once the window is on the screen, and the check below
    // includes the frame.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    const QRect room = help.screen()->availableGeometry();
    EXPECT_TRUE(room.contains(help.frameGeometry())) << help.frameGeometry().y() << "+" << help.frameGeometry().height();
    // The key goes to the text widget inside the window, so Esc has to close the window from there
    // too.
    QTest::keyClick(help.findChild<QWidget*>("Texte"), Qt::Key_Escape);
    EXPECT_FALSE(help.isVisible());
}

}  // namespace
}  // namespace kavolin::test
