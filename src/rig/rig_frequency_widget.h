#pragma once
// The reception window's label of where the signal is on the air, beside the tones: the rig is
// watched while the label shows, and its last answer is looked at four times a second, never
// waited for.
#include <QLabel>

class QTimer;

namespace kavolin {

struct Station;

class RigFrequencyLabel final : public QLabel {
public:
    explicit RigFrequencyLabel(Station& station, QWidget* parent = nullptr);
    // Shows the rig's last answer for the tones in force; hidden without a rig.
    void refresh();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    Station& s_;
    QTimer* timer_;
};

}  // namespace kavolin
