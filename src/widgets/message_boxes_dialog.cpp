#include "widgets/message_boxes_dialog.h"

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
    return box.exec();
}

}  // namespace

QWidget* MessageBoxes::owner() const
{
    if (parent_) return parent_.data();
    return QApplication::activeWindow();
}

void MessageBoxes::show_or_hold(int icon, const std::string& text)
{
    if (holding_ && holding_()) {
        held_.emplace_back(icon, text);
        return;
    }
    show_box(owner(), static_cast<QMessageBox::Icon>(icon), text, QMessageBox::Ok);
}

void MessageBoxes::show_held()
{
    // A box's own event loop may add to the list; each is shown once, in order.
    while (!held_.empty()) {
        const auto [icon, text] = held_.front();
        held_.erase(held_.begin());
        show_box(owner(), static_cast<QMessageBox::Icon>(icon), text, QMessageBox::Ok);
    }
}

void MessageBoxes::error(const std::string& text) { show_or_hold(QMessageBox::Critical, text); }

void MessageBoxes::warning(const std::string& text) { show_or_hold(QMessageBox::Warning, text); }

void MessageBoxes::information(const std::string& text) { show_or_hold(QMessageBox::Information, text); }

bool MessageBoxes::confirm(const std::string& text, bool error_icon)
{
    return show_box(owner(), error_icon ? QMessageBox::Critical : QMessageBox::Question, text,
                    QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

}  // namespace kavolin
