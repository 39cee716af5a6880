#pragma once
// The windows' message boxes: modal QMessageBox over the active window.
#include <QPointer>
#include <QWidget>

#include "shell/messages.h"

namespace kavolin {

class MessageBoxes final : public Messages {
public:
    // Boxes open over `parent`, or over the active window when it is null or gone.
    explicit MessageBoxes(QWidget* parent = nullptr) : parent_(parent) {}
    void set_parent(QWidget* parent) { parent_ = parent; }

    void error(const std::string& text) override;
    void warning(const std::string& text) override;
    void information(const std::string& text) override;
    bool confirm(const std::string& text, bool error_icon) override;

private:
    QWidget* owner() const;
    QPointer<QWidget> parent_;
};

}  // namespace kavolin
