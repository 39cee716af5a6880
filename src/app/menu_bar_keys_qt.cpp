#include "app/menu_bar_keys_qt.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>
#include <vector>

#include "app/menu_access_keys.h"

namespace kavolin {

MenuBarKeys::MenuBarKeys(QMenuBar* bar) : QObject(bar), bar_(bar)
{
    bar_->installEventFilter(this);
    watch_menus();
}

void MenuBarKeys::watch_menus()
{
    // Installing twice is harmless: Qt keeps one filter per object.
    for (QAction* a : bar_->actions())
        if (QMenu* m = a->menu()) m->installEventFilter(this);
}

bool MenuBarKeys::go(int key, bool from_open_menu)
{
    const QList<QAction*> actions = bar_->actions();
    std::vector<int> keys;
    int open = -1;
    for (int i = 0; i < actions.size(); ++i) {
        QAction* a = actions[i];
        const QKeySequence mnemonic = QKeySequence::mnemonic(a->text());
        keys.push_back(a->isVisible() && a->isEnabled() && !mnemonic.isEmpty()
                           ? static_cast<int>(mnemonic[0].key())
                           : 0);
        if (from_open_menu && a->menu() && a->menu()->isVisible()) open = i;
    }
    const int target = menu_for_access_key(keys, open, key);
    if (target < 0) return false;
    QAction* a = actions[target];
    if (a->menu()) {
        bar_->setActiveAction(a);
    } else {
        if (open >= 0) actions[open]->menu()->close();
        a->trigger();
    }
    return true;
}

bool MenuBarKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (watched == bar_) {
        if (t == QEvent::ActionAdded) watch_menus();
        // Qt hands a key that several titles share to one of them in turn, whichever was pressed
        // before: the first of them, always, is what the operator expects.
        if (t == QEvent::Shortcut) {
            auto* e = static_cast<QShortcutEvent*>(event);
            if (e->isAmbiguous() && !e->key().isEmpty())
                return go(static_cast<int>(e->key()[0].key()), true);
        }
        return false;
    }
    if (t == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        // Alt itself would close the menu before its letter arrives, and the letter would then
        // open the first menu again: the menu stays open (Esc closes it).
        if (e->key() == Qt::Key_Alt) return true;
        if ((e->modifiers() & Qt::AltModifier) && !(e->modifiers() & Qt::ControlModifier))
            return go(e->key(), true);
    }
    return false;
}

}  // namespace kavolin
