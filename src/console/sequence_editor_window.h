#pragma once
// The editor of one sequence: its text, its name and the tag buttons.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kavolin {

struct Station;
class FilteredEditor;

class TForm5 final : public QDialog {
public:
    // Opens on the sequence s.sequences.current.
    explicit TForm5(Station& station, QWidget* parent = nullptr);
    void retranslate();

    bool Sauvegarde_du_texteClick();
    void Sauvegarde_abandonClick();
    void Sauve_nomClick();
    void insert_tag(const char* button);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // The window closes only through its own buttons.
    void reject() override {}

private:
    // Memo1's text as the sequence file holds it: Windows-1252 with CR LF line ends.
    std::string memo_text() const;
    // Cuts Memo1 to the 5000 bytes its file may hold.
    void hold_to_limit();
    // One character as if typed: through the editing filter, within the length limit.
    void type_character(uint8_t c);

    Station& s_;
    FilteredEditor* Memo1;
    QLineEdit* Edit1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QPushButton* Edite_texte;
    QPushButton* Sauvegarde_du_texte;
    QPushButton* Sauvegarde_abandon;
    QPushButton* OKBouton;
    QPushButton* Edite_nom;
    QPushButton* Sauve_nom;
};

}  // namespace kavolin
