#pragma once
// The macro library: one click on a tag makes it the current macro.
#include <QDialog>

class QLabel;
class QPushButton;

namespace kavolin {

struct Station;

class TForm10 final : public QDialog {
public:
    explicit TForm10(Station& station, QWidget* parent = nullptr);
    void retranslate();

protected:
    void showEvent(QShowEvent* e) override;
    // The title bar's close is a Cancel: the MACROS button must not send a macro chosen in an
    // earlier opening.
    void reject() override;

private:
    Station& s_;
    QLabel* Label7;
    QLabel* Label5;
    QLabel* Label6;
    QPushButton* annulation;
};

}  // namespace kavolin
