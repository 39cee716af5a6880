/*
 * Shows each kind of message through one helper that builds a box, blocks until it is closed and
 * returns the button pressed. Only confirm uses that answer; the other methods offer Ok alone.
 */
#include "shell/message_boxes_dialog.h"

#include <QApplication>
#include <QMessageBox>

namespace kavolin {

namespace {

// The boxes carry the application's name as their title, as the system's own boxes do.
int show_box(QWidget* owner, QMessageBox::Icon icon, const std::string& text,
             QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, QApplication::applicationDisplayName(), QString::fromStdString(text),
                    buttons, owner);
    box.setWindowModality(Qt::ApplicationModal);
    // exec runs its own event loop, so timers and other events are still handled while the caller
    // waits here.
    return box.exec();
}

}  // namespace

// The QPointer turns null when its widget is destroyed, so a closed parent falls through to the
// active window.
QWidget* MessageBoxes::owner() const
{
    if (parent_) return parent_.data();
    return QApplication::activeWindow();
}

void MessageBoxes::error(const std::string& text)
{
    show_box(owner(), QMessageBox::Critical, text, QMessageBox::Ok);
}

void MessageBoxes::warning(const std::string& text)
{
    show_box(owner(), QMessageBox::Warning, text, QMessageBox::Ok);
}

void MessageBoxes::information(const std::string& text)
{
    show_box(owner(), QMessageBox::Information, text, QMessageBox::Ok);
}

// Closing the box or pressing Escape counts as Cancel, hence false.
bool MessageBoxes::confirm(const std::string& text, bool error_icon)
{
    return show_box(owner(), error_icon ? QMessageBox::Critical : QMessageBox::Question, text,
                    QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

}  // namespace kavolin
