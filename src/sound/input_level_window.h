#pragma once
// TForm9: the level arriving on each of the three sound inputs, refreshed for as long as the
// window is shown, so that the operator sees where the receiver is connected.
#include <QDialog>

#include "sound/input_level.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

namespace kavolin {

struct Station;

class TForm9 final : public QDialog {
public:
    explicit TForm9(Station& station, QWidget* parent = nullptr);
    ~TForm9() override;
    void retranslate();
    // Shows the window modally until its button is pressed; the configured input is then
    // selected again in the mixer.
    void open_level_window();

    // Timer1's poll, in ms: the recordings are polled, never waited for.
    static constexpr int kPollMs = 10;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Esc and the window manager's close leave by the same way as the button.
    void reject() override;

private:
    void FormActivate();
    void Retour_au_menuBoutonClick();
    void Timer1Timer();
    QLabel* readout(LevelInput input) const;
    // Ends the display, closes a recording under way and lets the screen saver run again.
    void leave();

    Station& station_;
    QGroupBox* Entree_ligne_gauche;
    QGroupBox* Entree_ligne_droite;
    QGroupBox* Entree_micro;
    QLabel* affichage_entree_gauche;
    QLabel* affichage_entree_droite;
    QLabel* affichage_entree_micro;
    QPushButton* Retour_au_menuBouton;
    QTimer* Timer1;
    bool inhibiting_ = false;
};

}  // namespace kavolin
