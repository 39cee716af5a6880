/*
 * Watches the key presses of the whole application and turns F1 into a call of
 * HelpWindow::open_help().
 */
#include "app/help_keys_qt.h"

#include <QApplication>
#include <QKeyEvent>

#include "app/help_window.h"

namespace kavolin {

HelpKeys::HelpKeys(HelpWindow& help, QObject* parent) : QObject(parent), help_(help)
{
    qApp->installEventFilter(this);
}

bool HelpKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1) return false;
    const bool sequence_key = watched->objectName() == QLatin1String("MEMO_EDITEUR");
    // False lets plain F1 travel on to the editor; Shift+F1 passes this test and opens the help.
    if (sequence_key && !(key->modifiers() & Qt::ShiftModifier)) return false;
    help_.open_help();
    return true;
}

}  // namespace kavolin
