#pragma once
// The gain groups of the reception/transmission window: the input level buttons and the AGC,
// the level and gain read-outs, the "Mixer" group's buttons and the level alone. Which of them
// show, and what they read, the engine says through the window's view.
#include <QWidget>
#include <array>

#include "console/rxtx_view.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kavolin {

struct Station;

class GainControls final : public QWidget {
public:
    GainControls(Station& station, QWidget* parent = nullptr);

    // Niveau_mixer and GroupBox11 with the program's own mixer adjustment, else Mixer and
    // Niveau_seul.
    void show_gain_controls(bool software_mixer);
    void show_level(LevelLabel which, const std::string& text);
    // The gain button of a Control::GainX02 .. GainAuto; false for any other control.
    bool check(Control c);

private:
    QGroupBox *niveau_mixer_ = nullptr, *group11_ = nullptr, *niveau_seul_ = nullptr, *mixer_ = nullptr;
    std::array<QRadioButton*, 6> gain_{};
    QLabel *niveau_ = nullptr, *gain_label_ = nullptr, *le_niveau_ = nullptr;
    QPushButton *recording_ = nullptr, *volume_ = nullptr;
};

}  // namespace kavolin
