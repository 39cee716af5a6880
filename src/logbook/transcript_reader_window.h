#pragma once
// The reader of the QSO transcript: the one in progress, or the one saved by the last run.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kavolin {

struct Station;

class TForm7 final : public QDialog {
public:
    explicit TForm7(Station& station, QWidget* parent = nullptr);
    void retranslate();

    void PRECEDENT_QSOClick();
    void QSO_EN_COURSClick();
    bool showing_current() const { return Showing_current == 1; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void show_transcript_in_progress();
    void set_caption();

    Station& s_;
    int Showing_current = 1;
    QPlainTextEdit* Memo1;
    QPushButton* PRECEDENT_QSO;
    QPushButton* QSO_EN_COURS;
    QPushButton* OKBouton;
    QLabel* Panel1;
};

}  // namespace kavolin
