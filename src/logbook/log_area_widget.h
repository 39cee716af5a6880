#pragma once
// The log area of the reception/transmission window: the eight fields of the contact under way
// and the Record, Clear and Edit buttons. What is typed goes straight to the engine's fields.
#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kavolin {

struct Station;

class LogArea final : public QWidget {
public:
    LogArea(Station& station, QWidget* parent = nullptr);

    // Field n (1..8) as the engine holds it, or all of them.
    void show_field(int n);
    void show_fields();
    // Under a contest: the serial to send, the received exchange and the dupe mark; hidden outside.
    void show_contest();
    // What the log book says of the call in Call, in the station's language.
    void show_worked_before();
    // The Record button, from its key as from a click.
    void record() { save_qso(); }
    // The keyboard's way in: the Call field, its text selected for typing over.
    void focus_fields();
    bool holds_focus() const;

    std::function<void()> open_log_book;   // Edite
    std::function<void()> back_to_editor;  // after every action, the operator types on

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void save_qso();

    Station& s_;
    std::array<QLabel*, 8> field_labels_{};
    std::array<QLineEdit*, 8> fields_{};
    QLabel *carnet_ = nullptr, *label_enr_ = nullptr, *worked_ = nullptr;
    QPushButton *sauve_ = nullptr, *efface_ = nullptr, *edite_ = nullptr;
    QWidget* contest_row_ = nullptr;
    QLabel *contest_name_ = nullptr, *serial_ = nullptr, *exchange_label_ = nullptr, *dupe_ = nullptr;
    QLineEdit* exchange_ = nullptr;
};

}  // namespace kavolin
