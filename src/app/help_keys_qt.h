#pragma once
// F1 opens the help from every window of the program. In the reception/transmission window's
// editor F1 is the key of sequence 1, as it always was: Shift+F1 opens the help there, and
// anywhere else too.
#include <QObject>

namespace kavolin {

class HelpWindow;

class HelpKeys final : public QObject {
public:
    // Watches every window's keys while it lives.
    HelpKeys(HelpWindow& help, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HelpWindow& help_;
};

}  // namespace kavolin
