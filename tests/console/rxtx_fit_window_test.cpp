// The reception/transmission window in the room a screen leaves it: every control in sight,
// the panes as tall as their screen's class allows, and smaller when the window is made so.
#include <QApplication>

#include "console/rxtx_window_fixture.h"

namespace kavolin::test {
namespace {

struct Room {
    int width, height;  // the client area, pixels
    int pane_height;    // 0: whatever is left once the other controls fit
};

// Each widget shown lies wholly inside the window.
std::vector<std::string> cut_controls(QWidget* window)
{
    std::vector<std::string> cut;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isWindow()) continue;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!window->rect().contains(r))
            cut.push_back(w->objectName().toStdString() + " at " + std::to_string(r.x()) + "," +
                          std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" + std::to_string(r.height()));
    }
    return cut;
}

class RxTxFitTest : public RxTxWindowTest, public ::testing::WithParamInterface<Room> {};

TEST_P(RxTxFitTest, EveryControlIsInSightAndThePanesTakeTheHeightOfTheirClass)
{
    const Room& room = GetParam();
    for (uint8_t langue : {1, 2}) {
        s.Langue = langue;
        w = std::make_unique<TForm3>(s);
        ASSERT_TRUE(w->open_window(nullptr, QSize(room.width, room.height)));
        QApplication::processEvents();
        EXPECT_EQ(w->size(), QSize(room.width, room.height));
        EXPECT_EQ(cut_controls(w.get()), std::vector<std::string>{}) << int(langue);
        const int pane = find("Memo1")->height();
        EXPECT_EQ(find("Memo2")->height(), pane);
        if (room.pane_height) EXPECT_EQ(pane, room.pane_height);
        else EXPECT_GE(pane, 260);
        w->close();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, RxTxFitTest,
                         ::testing::Values(Room{1024, 745, 260},  // 1024 x 768 less a title bar
                                           Room{1366, 745, 260},  // the commonest laptop screen
                                           Room{1024, 768, 0},    // no frame at all
                                           Room{1280, 1000, 430}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_F(RxTxWindowTest, AWindowMadeSmallerKeepsItsControlsInSight)
{
    ASSERT_TRUE(open());
    QApplication::processEvents();
    w->resize(w->width(), 500);
    QApplication::processEvents();
    EXPECT_EQ(w->height(), std::max(500, w->minimumHeight()));
    EXPECT_LT(w->minimumHeight(), 745);
    EXPECT_EQ(cut_controls(w.get()), std::vector<std::string>{});
    EXPECT_LT(find("Memo1")->height(), 260);
}

}  // namespace
}  // namespace kavolin::test
