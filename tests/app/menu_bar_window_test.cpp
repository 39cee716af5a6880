// The main window's menu bar on a 1024-pixel screen, driven from the keyboard as an operator
// without a mouse would: every title in sight, every menu reached by its access key.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolButton>

#include "app/main_window.h"
#include "support/qt/window_fixture.h"

namespace kavolin::test {
namespace {

class MenuBarTest : public WindowTest {
protected:
    void show_in(uint8_t langue)
    {
        use_language(langue);
        window.retranslate_all();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QWidget* open_menu() { return QApplication::activePopupWidget(); }
    void alt(QWidget* to, Qt::Key key) { QTest::keyClick(to, key, Qt::AltModifier); }

    TForm1 window{s};
};

// The desktop's font as it comes, and a larger one as some desktops have.
class MenuBarFontTest : public MenuBarTest, public ::testing::WithParamInterface<double> {};

TEST_P(MenuBarFontTest, EveryTitleIsInSightOnA1024PixelScreenInBothLanguages)
{
    ASSERT_EQ(window.screen()->availableGeometry().width(), 1024);
    QFont font = window.font();
    font.setPointSizeF(font.pointSizeF() * GetParam());
    window.setFont(font);
    for (uint8_t langue : {1, 2}) {
        show_in(langue);
        QApplication::processEvents();
        QMenuBar* bar = window.menuBar();
        EXPECT_LE(window.frameGeometry().width(), 1024) << int(langue);
        for (QToolButton* b : bar->findChildren<QToolButton*>()) EXPECT_FALSE(b->isVisible()) << "the overflow mark";
        for (QAction* a : bar->actions()) {
            if (!a->isVisible()) continue;
            const QRect r = bar->actionGeometry(a);
            EXPECT_FALSE(r.isEmpty()) << a->text().toStdString();
            EXPECT_TRUE(bar->rect().contains(r)) << a->text().toStdString() << " " << int(langue);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, MenuBarFontTest, ::testing::Values(1.0, 1.2),
                         [](const auto& info) { return info.param == 1.0 ? "AsItComes" : "Larger"; });

struct KeyRun {
    uint8_t langue;
    Qt::Key key;
    std::vector<const char*> menus;  // opened by each press in turn
};

class MenuAccessKeyTest : public MenuBarTest, public ::testing::WithParamInterface<KeyRun> {};

TEST_P(MenuAccessKeyTest, TitlesThatShareAKeyAreReachedOneAfterTheOther)
{
    const KeyRun& run = GetParam();
    show_in(run.langue);
    alt(&window, run.key);
    for (std::size_t i = 0; i < run.menus.size(); ++i) {
        ASSERT_NE(open_menu(), nullptr) << "press " << i + 1;
        EXPECT_EQ(open_menu()->objectName().toStdString(), run.menus[i]) << "press " << i + 1;
        if (i + 1 < run.menus.size()) alt(open_menu(), run.key);
    }
    open_menu()->close();
}

INSTANTIATE_TEST_SUITE_P(
    Bars, MenuAccessKeyTest,
    ::testing::Values(KeyRun{2, Qt::Key_A, {"Aide", "Actions", "Aide"}},        // "&Aide", "&Actions"
                      KeyRun{2, Qt::Key_P, {"Portserie", "Police", "Portserie"}},  // "&Port série", "&Police"
                      KeyRun{1, Qt::Key_P, {"Portserie", "Police"}},          // "Serial &port", "&Police"
                      KeyRun{1, Qt::Key_A, {"Actions"}},                      // a key of its own
                      KeyRun{2, Qt::Key_Q, {"Sequence"}}),                    // "Sé&quence"
    [](const auto& info) {
        return std::string(info.param.langue == 1 ? "English" : "French") + "_" +
               QKeySequence(info.param.key).toString().toStdString();
    });

TEST_F(MenuBarTest, FromAnOpenMenuAnotherTitlesKeyOpensThatMenu)
{
    show_in(2);
    alt(&window, Qt::Key_A);
    ASSERT_EQ(open_menu()->objectName(), "Aide");
    alt(open_menu(), Qt::Key_V);  // "&Vitesse RTTY"
    EXPECT_EQ(open_menu()->objectName(), "VitesseRTTY");
    open_menu()->close();
}

}  // namespace
}  // namespace kavolin::test
