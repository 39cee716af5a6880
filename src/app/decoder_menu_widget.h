#pragma once
// The main window's menu of our own decoder choices: the classic or the deep decoder, the AFC
// and what a space does to the shift, and whether the transmitter sends FIGS again after a
// space. A choice takes effect at once and is remembered in kavolin.conf.
#include <QMenu>

namespace kavolin {

struct Station;

class DecoderMenu final : public QMenu {
public:
    DecoderMenu(Station& station, QWidget* parent);
    // Captions in the station's language.
    void retranslate();

private:
    void choose();
    void show_choice();

    Station& station_;
    QAction* classic_;
    QAction* deep_;
    QAction* afc_;
    QMenu* unshift_menu_;
    QAction* unshift_auto_;
    QAction* unshift_on_;
    QAction* unshift_off_;
    QAction* transmit_unshift_;
};

}  // namespace kavolin
