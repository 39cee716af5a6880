#pragma once
// The operator's personal data: fourteen fields, recorded in PERSO_RT.TXT.
#include <QDialog>
#include <array>

#include "console/personal_data.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kavolin {

struct Station;

class TForm11 final : public QDialog {
public:
    explicit TForm11(Station& station, QWidget* parent = nullptr);
    void retranslate();
    void SAUVEGARDEClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    Station& s_;
    std::array<QLabel*, kPersonalFieldCount> labels_{};
    std::array<QLineEdit*, kPersonalFieldCount> edits_{};  // in file order
    QPushButton* RETOUR;
    QPushButton* SAUVEGARDE;
};

}  // namespace kavolin
