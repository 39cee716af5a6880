#pragma once
// The chart of the Baudot alphabet: each code with its letters and figures character.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace kavolin {

struct Station;

class TForm4 final : public QDialog {
public:
    explicit TForm4(Station& station, QWidget* parent = nullptr);
    void retranslate();

private:
    Station& s_;
    QPlainTextEdit* Memo1;
    QPushButton* OKBouton;
};

}  // namespace kavolin
