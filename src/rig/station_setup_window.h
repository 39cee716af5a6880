#pragma once
// The station setup: the sound devices, how the transmitter is keyed, the rig under control.
// The lists come from a catalog (the machine's, or a test's); OK writes kavolin.conf and puts
// the choice in force, Cancel leaves everything as it was.
#include <QDialog>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "rig/hamlib_rig.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimer;

namespace kavolin {

struct Station;
class DeviceCatalog;
class RigControl;

class StationSetupWindow final : public QDialog {
public:
    StationSetupWindow(Station& station, DeviceCatalog& catalog, QWidget* parent = nullptr);
    ~StationSetupWindow() override;

    // Fills the controls from the settings, then shows the window modally; true after OK.
    bool open_setup();
    // The same without waiting, for the tests and the screenshots.
    void fill();
    void retranslate();

private:
    void build();
    void fill_models();
    void test_sound();
    void test_rig();
    void watch_trial();
    void accept_choice();
    void enable_for_keying();

    Station& s_;
    DeviceCatalog& catalog_;

    QGroupBox *sound_ = nullptr, *keying_ = nullptr, *rig_ = nullptr;
    QLabel *capture_label_ = nullptr, *playback_label_ = nullptr, *in_force_ = nullptr, *sound_result_ = nullptr;
    QComboBox *capture_ = nullptr, *playback_ = nullptr;
    QPushButton* test_sound_ = nullptr;
    QRadioButton *ptt_lines_ = nullptr, *ptt_cat_ = nullptr, *ptt_none_ = nullptr;
    QLabel *com_label_ = nullptr, *com_is_ = nullptr, *signal_label_ = nullptr;
    QComboBox* signal_ = nullptr;
    QComboBox *com_number_ = nullptr, *com_device_ = nullptr;
    QLabel *model_label_ = nullptr, *port_label_ = nullptr, *speed_label_ = nullptr, *rig_result_ = nullptr;
    QLineEdit* search_ = nullptr;
    QListWidget* models_ = nullptr;
    QComboBox *rig_port_ = nullptr, *rig_speed_ = nullptr;
    QPushButton* test_rig_ = nullptr;
    QLabel* overrides_ = nullptr;
    QPushButton *ok_ = nullptr, *cancel_ = nullptr;

    int chosen_model_ = 0;
    std::vector<RigModel> models_cache_;      // the rig library's list, read once
    std::array<std::string, 8> com_devices_;  // the device of each COM number, as edited
    int shown_com_ = 1;
    std::unique_ptr<RigControl> trial_;
    QTimer* trial_timer_ = nullptr;
    int trial_waited_ms_ = 0;
};

}  // namespace kavolin
