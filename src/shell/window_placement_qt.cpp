#include "shell/window_placement_qt.h"

#include <QScreen>
#include <QWidget>

#include "shell/window_placement.h"

namespace kavolin {

namespace {

// A window manager's frame, until the window has shown once and its own can be measured.
constexpr FrameMargins kFrameGuess = {4, 28, 4, 4};

}  // namespace

void place_in_middle(QWidget* window, QSize wanted)
{
    const QRect room = window->screen()->availableGeometry();
    FrameMargins frame = kFrameGuess;
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    if (window->isVisible() && outer != inner)
        frame = {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                 outer.bottom() - inner.bottom()};
    const ScreenRect r =
        placed_in_middle({room.x(), room.y(), room.width(), room.height()}, wanted.width(), wanted.height(), frame);
    window->setGeometry(r.x, r.y, r.width, r.height);
}

}  // namespace kavolin
