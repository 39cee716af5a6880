#include "widgets/window_placement_qt.h"

#include <QEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <QWidget>

#include "widgets/window_placement.h"

namespace kavolin {

namespace {

// A window manager's frame, until the window has shown once and its own can be measured.
constexpr FrameMargins kFrameGuess = {4, 28, 4, 4};

// Puts a window shown again back where it was once it is on the screen: a window manager may
// map it in a corner, after anything the window asked for before.
class PutBack final : public QObject {
public:
    PutBack(QWidget* window, QRect place) : QObject(window), window_(window), place_(place)
    {
        if (QWindow* handle = window->windowHandle()) handle->installEventFilter(this);
        else deleteLater();
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            // Its place, at the width it has now: its menu bar may have asked for more.
            window_->setGeometry(place_.x(), place_.y(), std::max(place_.width(), window_->minimumWidth()),
                                 place_.height());
            deleteLater();
        }
        return false;
    }

private:
    QWidget* window_;
    QRect place_;
};

}  // namespace

void put_back_once_shown(QWidget* window, QRect place) { new PutBack(window, place); }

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
