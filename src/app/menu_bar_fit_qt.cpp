#include "app/menu_bar_fit_qt.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <algorithm>

#include "app/menu_bar_fit.h"

namespace kavolin {

namespace {

// A window manager's frame before the window shows and the frame can be measured (pixels).
constexpr int kFrameGuess = 16;
// Pixels the bar's own sums may be off by (rounding of text widths).
constexpr int kSlack = 2;
constexpr double kFontStep = 0.02;  // of the font's size

class SqueezedMenuBarStyle final : public QProxyStyle {
public:
    // Over a fresh copy of `base`: without one, the proxy would stand over the desktop's default
    // style, which need not be the window's.
    SqueezedMenuBarStyle(const QStyle* base, int squeeze)
        : QProxyStyle(QStyleFactory::create(base->name())), squeeze_(squeeze)
    {
    }
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_MenuBarItem && !s.isEmpty()) s.rwidth() -= squeeze_;
        return s;
    }

private:
    int squeeze_;
};

// A title's text as the bar itself measures it: the whole text, less the access keys' '&'.
int text_width(const QFontMetrics& fm, const QString& text)
{
    const int ampersand = fm.horizontalAdvance(QLatin1Char('&'));
    return fm.horizontalAdvance(text) - text.count(QLatin1Char('&')) * ampersand +
           text.count(QLatin1String("&&")) * ampersand;
}

}  // namespace

MenuBarFitter::MenuBarFitter(QMainWindow* window, int designed_width)
    : QObject(window), window_(window), bar_(window->menuBar()), designed_width_(designed_width)
{
    bar_->installEventFilter(this);
}

int MenuBarFitter::available_width() const
{
    const QScreen* screen = window_->screen();
    const int frame = window_->isVisible() && window_->frameGeometry().width() > window_->width()
                          ? window_->frameGeometry().width() - window_->width()
                          : kFrameGuess;
    return screen->availableGeometry().width() - frame;
}

MenuBarFitter::Measure MenuBarFitter::measure(const QFont& font) const
{
    // With the window's own style, as the bar lays its titles out.
    const QStyle* style = window_->style();
    const QFontMetrics fm(font);
    const int spacing = style->pixelMetric(QStyle::PM_MenuBarItemSpacing, nullptr, bar_);
    Measure m;
    m.natural = 2 * (style->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, bar_) +
                     style->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, bar_)) +
                spacing + kSlack;
    for (QAction* a : bar_->actions()) {
        if (!a->isVisible() || a->text().isEmpty()) continue;
        const QSize text(text_width(fm, a->text()), fm.height());
        QStyleOptionMenuItem option;
        option.initFrom(bar_);
        option.menuItemType = QStyleOptionMenuItem::Normal;
        option.text = a->text();
        const int width = style->sizeFromContents(QStyle::CT_MenuBarItem, &option, text, bar_).width();
        m.padding = m.items == 0 ? width - text.width() : std::min(m.padding, width - text.width());
        m.natural += width + spacing;
        m.text += text.width();
        ++m.items;
    }
    return m;
}

void MenuBarFitter::fit()
{
    if (fitting_) return;
    fitting_ = true;
    const int available = available_width();
    const Measure m = measure(window_->font());
    const MenuBarFit f = fit_menu_bar(m.natural, m.text, m.items, m.padding, available);
    if (f.squeeze != squeeze_) {
        squeeze_ = f.squeeze;
        QStyle* previous = bar_->style() == window_->style() ? nullptr : bar_->style();
        if (squeeze_ > 0) {
            auto* squeezed = new SqueezedMenuBarStyle(window_->style(), squeeze_);
            squeezed->setParent(bar_);
            bar_->setStyle(squeezed);
        } else {
            bar_->setStyle(nullptr);
        }
        if (previous) previous->deleteLater();
    }
    int needed = m.natural - f.squeeze * m.items;
    if (f.font_scale < 1.0) {
        // Hinted text does not shrink quite in proportion: smaller steps until it is measured to fit.
        QFont smaller = window_->font();
        for (double scale = f.font_scale;; scale -= kFontStep) {
            smaller.setPointSizeF(window_->font().pointSizeF() * scale);
            needed = measure(smaller).natural - f.squeeze * m.items;
            if (needed <= available || scale - kFontStep < kMenuFontMinimumScale) break;
        }
        bar_->setFont(smaller);
    } else {
        bar_->setFont(QFont());
    }
    window_->setMinimumWidth(std::max(designed_width_, needed));
    keep_on_screen();
    fitting_ = false;
}

void MenuBarFitter::keep_on_screen()
{
    // A window made wider must not reach past the screen's right edge.
    if (!window_->isVisible()) return;
    const QRect room = window_->screen()->availableGeometry();
    const QRect frame = window_->frameGeometry();
    if (frame.right() > room.right()) window_->move(std::max(room.left(), room.right() - frame.width() + 1), frame.top());
}

bool MenuBarFitter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    // A title added, changed or hidden changes what the bar needs. (Not each showing: the frame
    // measured then would make a window shown again wider than it was.)
    if (watched == bar_ && (t == QEvent::ActionAdded || t == QEvent::ActionChanged || t == QEvent::ActionRemoved))
        fit();
    return QObject::eventFilter(watched, event);
}

}  // namespace kavolin
