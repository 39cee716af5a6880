#pragma once
// The Contest window: which contest is in force (or none) and the exchange this station sends,
// with what the journal holds of it. OK puts the choice in force and keeps it in kavolin.conf.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kavolin {

struct Station;

class ContestWindow final : public QDialog {
public:
    explicit ContestWindow(Station& station, QWidget* parent = nullptr);

    // Fills the controls from the contest in force, then shows the window modally; true after OK.
    bool open_contest();
    // The same without waiting, for the tests and the screenshots.
    void fill();
    void retranslate();

private:
    void show_choice();
    void start_new_journal();

    Station& s_;
    QLabel *contest_label_ = nullptr, *exchange_is_ = nullptr, *my_exchange_label_ = nullptr;
    QLabel* journal_ = nullptr;
    QComboBox* contest_ = nullptr;
    QLineEdit* my_exchange_ = nullptr;
    QPushButton *ok_ = nullptr, *cancel_ = nullptr;
    QPushButton* new_journal_ = nullptr;  // for the contest in force only
};

}  // namespace kavolin
