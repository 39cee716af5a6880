/*
 * Presses the macro library dialog's buttons and checks what they leave in s.macro.current. A tag
 * button must store its tag and close the window, while cancelling or closing the window must
 * empty a tag picked before. The click helper shows the dialog before each press, because the
 * press before it may have closed it.
 */
#include "console/macro_library_window.h"

#include <QLabel>
#include <QPushButton>

#include "support/qt/window_fixture.h"

namespace kavolin::test {
namespace {

class MacroLibraryWindowTest : public WindowTest {
protected:
    MacroLibraryWindowTest() { s.Langue = kEnglish; }
    void click(const char* button)
    {
        library.show();
        QTest::mouseClick(library.findChild<QPushButton*>(button), Qt::LeftButton);
    }
    TForm10 library{s};
};

TEST_F(MacroLibraryWindowTest, ATagButtonMakesItsTagTheCurrentMacroAndCloses)
{
    const struct {
        const char* button;
        const char* macro;
    } picks[] = {{"MY_CALL", "<MY CALL>"}, {"SPACE", "<SPACE>"}, {"UTC_GMT", "<UTC/GMT>"}, {"TX_TO_RX", "<TX TO RX>"}};
    for (const auto& p : picks) {
        click(p.button);
        EXPECT_EQ(s.macro.current, p.macro);
        EXPECT_FALSE(library.isVisible());
    }
}

TEST_F(MacroLibraryWindowTest, CancelAndTheTitleBarCloseBothLeaveNoMacro)
{
    click("MY_QTH");
    click("annulation");
    EXPECT_EQ(s.macro.current, "");
    EXPECT_EQ(library.result(), QDialog::Rejected);

    // A tag is picked again so that close() has something to clear. That pick hid the dialog, so
    // it is shown once more first.
    click("MY_QTH");
    library.show();
    library.close();
    EXPECT_EQ(s.macro.current, "");
}

TEST_F(MacroLibraryWindowTest, CaptionsFollowTheLanguage)
{
    s.Langue = kFrench;
    library.retranslate();
    EXPECT_EQ(library.windowTitle(), "BIBLIOTHEQUE DE MACROS");
    EXPECT_EQ(library.findChild<QLabel*>("Label5")->text(), QString::fromUtf8("OM contacté"));
    EXPECT_EQ(library.findChild<QPushButton*>("annulation")->text(), "Annulation");
}

}  // namespace
}  // namespace kavolin::test
