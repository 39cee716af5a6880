#pragma once
// The QSO modification dialog: the nine fields of Current_QSO in edits, saved back on "Record".
#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace kavolin {

struct Station;

class TForm6 : public QDialog {
public:
    explicit TForm6(Station& station, QWidget* parent = nullptr);

    void retranslate();
    // Fills the edits from Current_QSO and shows the dialog modally; true when "Record" closed it,
    // Current_QSO then holding the edits' texts.
    bool modify_current_qso();
    // The opening without the modal loop (captions, limits, edits filled, Saved cleared).
    void activate();
    bool Saved() const { return saved_; }

private:
    void SauveClick();

    Station& station_;
    std::array<QLabel*, 9> labels_{};
    std::array<QLineEdit*, 9> edits_{};
    QPushButton* Sauve = nullptr;
    QPushButton* Abandon = nullptr;
    QLabel* Label_enr = nullptr;
    QTimer* close_after_save_ = nullptr;
    bool saved_ = false;
};

}  // namespace kavolin
