#pragma once
// Keeps every title of a window's menu bar in sight on the window's screen, in any language and
// whatever menus are added later: the titles move closer together when the bar would be wider
// than the screen, and the window is never made narrower than its bar.
#include <QObject>

class QFont;
class QMainWindow;
class QMenuBar;
class QProxyStyle;

namespace kavolin {

class MenuBarFitter final : public QObject {
public:
    // `designed_width`: the window's own width (pixels), below which it is not made.
    MenuBarFitter(QMainWindow* window, int designed_width);
    void fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Measure {
        int natural = 0;  // the bar's width, pixels
        int text = 0;     // the part of it that is text
        int items = 0;
        int padding = 0;  // around one title's text
    };
    Measure measure(const QFont& font) const;
    int available_width() const;
    void keep_on_screen();

    QMainWindow* window_;
    QMenuBar* bar_;
    int designed_width_;
    int squeeze_ = -1;
    bool fitting_ = false;
};

}  // namespace kavolin
