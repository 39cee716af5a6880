#pragma once
// A station that has been through the start-up file steps in a fresh folder, for window tests,
// and the helpers that drive a modal window from inside its own event loop.
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>

#include "settings/configuration.h"
#include "settings/startup.h"
#include "station/language.h"
#include "support/data_dir_fixture.h"

namespace kavolin::test {

class WindowTest : public DataDirTest {
protected:
    WindowTest()
    {
        start_up_files(s);
        messages.shown.clear();
    }

    void use_language(uint8_t langue)
    {
        s.config.record[kLanguageByte] = static_cast<char>(langue);
        apply_language(s);
    }

    // Runs `open`, which is expected to show a modal window; `inside` sees that window from its
    // event loop, then it is closed. Returns the window's object name, or "" when none opened.
    static QString modal_opened_by(const std::function<void()>& open,
                                   const std::function<void(QWidget*)>& inside = {})
    {
        QString name;
        bool looked = false;
        QTimer::singleShot(0, qApp, [&] {
            looked = true;
            QWidget* w = QApplication::activeModalWidget();
            if (!w) return;
            name = w->objectName();
            if (inside) inside(w);
            // A dialog leaves its loop when hidden, even one that refuses to close; the
            // reception/transmission window leaves its own only through its close.
            if (!w->isVisible()) return;
            if (qobject_cast<QDialog*>(w)) w->hide();
            else w->close();
        });
        open();
        // Nothing modal opened: the timer has not fired inside a window's loop yet.
        if (!looked) QTest::qWait(1);
        return name;
    }
};

}  // namespace kavolin::test
