#pragma once
// Every menu of a bar reachable from the keyboard, also where two titles share an access key:
// Alt and the letter open the first of them, and pressed again while that menu is open, move on
// to the next. It follows the menus as they are when the key is pressed, so menus and entries
// added later are served too.
#include <QObject>

class QMenuBar;

namespace kavolin {

class MenuBarKeys final : public QObject {
public:
    explicit MenuBarKeys(QMenuBar* bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Opens (or, for a title without a menu, triggers) what `key` leads to; false when it leads
    // to nothing but what Qt does anyway.
    bool go(int key, bool from_open_menu);
    void watch_menus();

    QMenuBar* bar_;
};

}  // namespace kavolin
