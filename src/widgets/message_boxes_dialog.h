#pragma once
// The windows' message boxes: modal QMessageBox over the active window.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "station/messages.h"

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

    // While `holding` says so, the boxes with one OK button wait, in order, for show_held(): a
    // box shown while the station holds a shared file's lock would keep other programs out of it
    // until the operator answers. A question is asked at once.
    void hold_while(std::function<bool()> holding) { holding_ = std::move(holding); }
    void show_held();

private:
    void show_or_hold(int icon, const std::string& text);
    QWidget* owner() const;
    QPointer<QWidget> parent_;
    std::function<bool()> holding_;
    std::vector<std::pair<int, std::string>> held_;
};

}  // namespace kavolin
