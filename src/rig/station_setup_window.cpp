/*
 * Builds the setup dialog once, refills it from the saved settings at each opening, and on OK
 * turns what the controls hold back into settings. The rig model, the COM number on show and the
 * device of each COM number live in members, because their widgets show only part of them. The
 * sound and rig tests read the same controls without saving. A rig trial runs beside the window
 * while a timer polls it; however the dialog ends, the trial is dropped before the station's
 * settings are applied again.
 */
#include "rig/station_setup_window.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <array>

#include "rig/rig_control.h"
#include "rig/rig_hint.h"
#include "rig/station_setup.h"
#include "station/station.h"
#include "transmit/serial_port.h"
#include "widgets/window_text_qt.h"

namespace kavolin {

namespace {

// Both the timer's interval and the amount added to the waited time at each tick, so the two must
// stay one constant.
constexpr int kTrialStepMs = 100;
// In baud. The rig's own speed is not here: fill() offers it apart, as 0.
constexpr int kSpeeds[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
constexpr const char* kRigctldHere = "localhost:4532";

QString q(const std::string& s) { return QString::fromStdString(s); }

// A label's text that may wrap inside a device path too, which has no spaces: a long one would
// otherwise widen the window past the screen.
QString wrapping(const std::string& s)
{
    // A zero-width space goes in after each separator, so "/dev/ttyS0" may break after either
    // slash. The result is for labels only: the invisible characters would spoil a device name
    // read back from it.
    QString text = q(s);
    static const QString zero_width_space(QChar(0x200B));
    for (const QChar c : {QChar('/'), QChar('_'), QChar(','), QChar('-'), QChar(':')})
        text.replace(c, QString(c) + zero_width_space);
    return text;
}

// An editable list of devices, each shown by its description and standing for its name.
void offer(QComboBox* box, const std::vector<std::pair<std::string, std::string>>& items, const std::string& current)
{
    // Emptying the box first lets fill() run at each opening without doubling the items.
    box->clear();
    for (const auto& [name, description] : items)
        box->addItem(description.empty() ? q(name) : q(description + " — " + name), q(name));
    // The search is by the item's data, the bare name, not by the text shown. A configured device
    // that is not in the list, such as one unplugged, goes into the edit field as text, so that OK
    // does not lose it.
    const int at = box->findData(q(current));
    if (at >= 0) box->setCurrentIndex(at);
    else box->setEditText(q(current));
    // The start of a long name says more than its end.
    box->lineEdit()->setCursorPosition(0);
}

// The device the box names: an item's, or what was typed.
std::string chosen_in(const QComboBox* box)
{
    // The text decides, not the current index: typing, or setEditText() in offer(), leaves the
    // index on an item the text no longer matches. "USB Audio — hw:1" matches an item and gives
    // its data "hw:1"; a typed " hw:2 " matches none and gives "hw:2".
    const QString text = box->currentText();
    const int at = box->findText(text);
    return (at >= 0 ? box->itemData(at).toString() : text.trimmed()).toStdString();
}

}  // namespace

// The station and the catalog are held by reference and must outlive the window. The device lists
// stay empty until fill() runs.
StationSetupWindow::StationSetupWindow(Station& station, DeviceCatalog& catalog, QWidget* parent)
    : QDialog(parent), s_(station), catalog_(catalog)
{
    setObjectName("Station_setup");
    setModal(true);
    build();
    retranslate();
}

// Defined here because the header only declares RigControl, and the unique_ptr needs the whole
// type to delete it.
StationSetupWindow::~StationSetupWindow() = default;

// Makes the widgets and their connections, without texts: those come from retranslate(), which
// needs every widget to exist. Widgets made without a parent get one when their layouts join the
// window.
void StationSetupWindow::build()
{
    auto* column = new QVBoxLayout(this);

    sound_ = named(new QGroupBox, "Sound");
    auto* sound = new QGridLayout(sound_);
    capture_label_ = new QLabel;
    playback_label_ = new QLabel;
    capture_ = named(new QComboBox, "Capture");
    playback_ = named(new QComboBox, "Playback");
    for (QComboBox* box : {capture_, playback_}) {
        box->setEditable(true);
        // With this policy the width follows the 40 characters asked for and not the longest item,
        // so a long device name cannot stretch the window.
        box->setMinimumContentsLength(40);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    in_force_ = named(new QLabel, "Sound_in_force");
    test_sound_ = named(new QPushButton, "Test_sound");
    sound_result_ = named(new QLabel, "Sound_result");
    sound_result_->setWordWrap(true);
    in_force_->setWordWrap(true);
    sound->addWidget(capture_label_, 0, 0);
    sound->addWidget(capture_, 0, 1, 1, 2);
    sound->addWidget(playback_label_, 1, 0);
    sound->addWidget(playback_, 1, 1, 1, 2);
    sound->addWidget(in_force_, 2, 0, 1, 3);
    sound->addWidget(test_sound_, 3, 0);
    sound->addWidget(sound_result_, 3, 1, 1, 2);
    sound->setColumnStretch(2, 1);
    column->addWidget(sound_);

    keying_ = named(new QGroupBox, "Keying");
    auto* keying = new QGridLayout(keying_);
    ptt_lines_ = named(new QRadioButton, "Ptt_lines");
    ptt_cat_ = named(new QRadioButton, "Ptt_cat");
    ptt_none_ = named(new QRadioButton, "Ptt_none");
    auto* methods = new QButtonGroup(this);
    auto* method_row = new QHBoxLayout;
    for (QRadioButton* b : {ptt_lines_, ptt_cat_, ptt_none_}) {
        methods->addButton(b);
        method_row->addWidget(b);
        // enable_for_keying() reads the signal and COM widgets made further down, so no button may
        // be checked before build() is done; fill() is the first to do it.
        connect(b, &QRadioButton::toggled, this, [this] { enable_for_keying(); });
    }
    method_row->addStretch();
    keying->addLayout(method_row, 0, 0, 1, 4);
    com_label_ = new QLabel;
    com_number_ = named(new QComboBox, "Com_number");
    // The index is the number less one, COM1 being at 0. The handler below and fill() count on
    // that.
    for (int n = 1; n <= kComPorts; ++n) com_number_->addItem(QString("COM%1").arg(n));
    com_is_ = new QLabel;
    com_device_ = named(new QComboBox, "Com_device");
    com_device_->setEditable(true);
    com_device_->setMinimumContentsLength(40);
    com_device_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    keying->addWidget(com_label_, 1, 0);
    keying->addWidget(com_number_, 1, 1);
    keying->addWidget(com_is_, 1, 2);
    keying->addWidget(com_device_, 1, 3);
    signal_label_ = new QLabel;
    signal_ = named(new QComboBox, "Keying_method");
    // The items are added before the connection below, so adding them calls nothing. Their texts
    // are blank until retranslate() fills them by position, while the data carries the method
    // itself.
    for (KeyingMethod m : {KeyingMethod::Afsk, KeyingMethod::FskTxd, KeyingMethod::FskDtr, KeyingMethod::FskRts})
        signal_->addItem(QString(), static_cast<int>(m));
    connect(signal_, &QComboBox::currentIndexChanged, this, [this] { enable_for_keying(); });
    keying->addWidget(signal_label_, 2, 0);
    keying->addWidget(signal_, 2, 1, 1, 3);
    keying->setColumnStretch(3, 1);
    // Each COM number keeps the device typed for it while the window is open.
    connect(com_number_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A box with no current item gives -1, which would index outside the array.
        if (index < 0) return;
        // shown_com_ still holds the number being left, so the text is kept under it before the
        // number moves on. Going from COM1 to COM3, index is 2: the text goes to slot 0,
        // shown_com_ becomes 3 and the device in slot 2 is shown.
        com_devices_[static_cast<std::size_t>(shown_com_ - 1)] = chosen_in(com_device_);
        shown_com_ = index + 1;
        const QString device = q(com_devices_[static_cast<std::size_t>(index)]);
        // A device not in the list gives -1, which deselects the item and empties the field; the
        // next line then puts the name in as text.
        com_device_->setCurrentIndex(com_device_->findData(device));
        if (com_device_->currentIndex() < 0) com_device_->setEditText(device);
        com_device_->lineEdit()->setCursorPosition(0);
    });
    column->addWidget(keying_);

    rig_ = named(new QGroupBox, "Rig");
    auto* rig = new QGridLayout(rig_);
    model_label_ = new QLabel;
    search_ = named(new QLineEdit, "Rig_search");
    search_->setClearButtonEnabled(true);
    models_ = named(new QListWidget, "Rig_models");
    models_->setMinimumHeight(120);
    port_label_ = new QLabel;
    rig_port_ = named(new QComboBox, "Rig_port");
    rig_port_->setEditable(true);
    rig_port_->setMinimumContentsLength(40);
    rig_port_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    speed_label_ = new QLabel;
    rig_speed_ = named(new QComboBox, "Rig_speed");
    test_rig_ = named(new QPushButton, "Test_rig");
    rig_result_ = named(new QLabel, "Rig_result");
    rig_result_->setWordWrap(true);
    rig->addWidget(model_label_, 0, 0);
    rig->addWidget(search_, 0, 1, 1, 2);
    rig->addWidget(models_, 1, 1, 1, 2);
    rig->addWidget(port_label_, 2, 0);
    rig->addWidget(rig_port_, 2, 1, 1, 2);
    rig->addWidget(speed_label_, 3, 0);
    rig->addWidget(rig_speed_, 3, 1);
    rig->addWidget(test_rig_, 4, 0);
    rig->addWidget(rig_result_, 4, 1, 1, 2);
    rig->setColumnStretch(2, 1);
    // The list is rebuilt at each keystroke, while chosen_model_ keeps the choice through it.
    connect(search_, &QLineEdit::textChanged, this, [this] { fill_models(); });
    connect(models_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // A null item means that nothing is current any more, and the last chosen number is kept.
        if (item) chosen_model_ = item->data(Qt::UserRole).toInt();
    });
    column->addWidget(rig_);

    overrides_ = named(new QLabel, "Overrides");
    overrides_->setWordWrap(true);
    column->addWidget(overrides_);

    auto* buttons = new QHBoxLayout;
    ok_ = named(new QPushButton, "OK");
    cancel_ = named(new QPushButton, "Cancel");
    ok_->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    column->addLayout(buttons);

    trial_timer_ = new QTimer(this);
    trial_timer_->setInterval(kTrialStepMs);
    connect(trial_timer_, &QTimer::timeout, this, [this] { watch_trial(); });
    connect(test_sound_, &QPushButton::clicked, this, [this] { test_sound(); });
    connect(test_rig_, &QPushButton::clicked, this, [this] { test_rig(); });
    connect(ok_, &QPushButton::clicked, this, [this] { accept_choice(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
    // This signal follows OK, Cancel, Escape and the closing of the window alike, so the station's
    // own rig control, let go for a trial, comes back on each way out. The trial goes first, since
    // it may hold the same port.
    connect(this, &QDialog::finished, this, [this] {
        // The trial lets its port go; the station's rig comes back as the settings say.
        trial_timer_->stop();
        trial_.reset();
        apply_station_settings(s_);
    });
}

// Sets the fixed texts only. The "None" model, the "rig's own" speed and the text of the devices
// in force are written by fill(), so a change of language on an open window needs fill() to reach
// them.
void StationSetupWindow::retranslate()
{
    const uint8_t l = s_.Langue;
    setWindowTitle(in_language(l, "Station setup", "Configuration de la station"));
    sound_->setTitle(in_language(l, "Sound", "Son"));
    capture_label_->setText(in_language(l, "Capture (the receiver's audio)", "Entrée (l'audio du récepteur)"));
    playback_label_->setText(in_language(l, "Playback (the audio to the transmitter)", "Sortie (l'audio vers l'émetteur)"));
    test_sound_->setText(in_language(l, "Test", "Essai"));
    keying_->setTitle(in_language(l, "Keying (PTT)", "Commande d'émission (PTT)"));
    ptt_lines_->setText(in_language(l, "serial port DTR+RTS", "port série DTR+RTS"));
    ptt_cat_->setText(in_language(l, "rig control (CAT)", "commande du poste (CAT)"));
    ptt_none_->setText(in_language(l, "none (VOX)", "aucune (VOX)"));
    com_label_->setText(in_language(l, "Serial port", "Port série"));
    com_is_->setText(in_language(l, "is", "est"));
    signal_label_->setText(in_language(l, "Signal", "Signal"));
    // One row for each item of signal_, in the order build() adds them. A method added there needs
    // a row here, or the loop below reads past the table.
    const char* signal_texts[][2] = {
        {"audio tones (AFSK)", "tonalités audio (AFSK)"},
        {"FSK on the serial port's TXD", "FSK sur la ligne TXD du port série"},
        {"FSK on the serial port's DTR", "FSK sur la ligne DTR du port série"},
        {"FSK on the serial port's RTS", "FSK sur la ligne RTS du port série"},
    };
    for (int i = 0; i < signal_->count(); ++i) signal_->setItemText(i, in_language(l, signal_texts[i][0], signal_texts[i][1]));
    rig_->setTitle(in_language(l, "Rig control", "Commande du poste"));
    model_label_->setText(in_language(l, "Model", "Modèle"));
    search_->setPlaceholderText(in_language(l, "Search: maker, model or number", "Chercher : marque, modèle ou numéro"));
    port_label_->setText(in_language(l, "Port", "Port"));
    speed_label_->setText(in_language(l, "Speed", "Vitesse"));
    test_rig_->setText(in_language(l, "Test", "Essai"));
    ok_->setText("OK");
    cancel_->setText(in_language(l, "Cancel", "Annuler"));
}

// Filling at each opening also discards what was edited before a Cancel, so the same window can be
// opened again.
bool StationSetupWindow::open_setup()
{
    fill();
    return exec() == QDialog::Accepted;
}

// The controls show station_file, the settings OK will change. What the environment or the command
// line puts over them is told only in the in_force_ and overrides_ labels.
void StationSetupWindow::fill()
{
    retranslate();
    const StationSettings& f = s_.station_file;
    const uint8_t l = s_.Langue;
    std::vector<std::pair<std::string, std::string>> inputs, outputs;
    // A device that both captures and plays goes into both lists.
    for (const SoundDeviceChoice& d : catalog_.sound_devices()) {
        const std::string description =
            d.name == "default" && d.description.empty()
                ? choose(l, "the system's standard device", "le périphérique standard du système")
                : d.description;
        if (d.capture) inputs.emplace_back(d.name, description);
        if (d.playback) outputs.emplace_back(d.name, description);
    }
    offer(capture_, inputs, shown_sound_device(f.capture));
    offer(playback_, outputs, shown_sound_device(f.playback));
    in_force_->setText(wrapping(sound_in_force_text(s_)));
    sound_result_->clear();

    // In an exclusive group, unchecking the checked button has no effect, so the one call that
    // passes true decides, whichever button was on before.
    ptt_lines_->setChecked(f.ptt == PttMethod::Lines);
    ptt_cat_->setChecked(f.ptt == PttMethod::Cat);
    ptt_none_->setChecked(f.ptt == PttMethod::None);
    signal_->setCurrentIndex(signal_->findData(static_cast<int>(f.keying)));
    std::vector<std::pair<std::string, std::string>> ports;
    // A description that only repeats the end of the path is dropped: for "/dev/ttyS0" the last
    // slash is at 4, and substr(5) is "ttyS0". Without a slash, npos + 1 wraps to 0 and the whole
    // name is compared.
    for (const SerialPortChoice& p : catalog_.serial_ports())
        ports.emplace_back(p.device, p.description == p.device.substr(p.device.rfind('/') + 1) ? "" : p.description);
    for (int n = 1; n <= kComPorts; ++n) {
        const std::string& named_device = f.com[static_cast<std::size_t>(n - 1)];
        // A number with no device set shows its standard one, and OK then passes that name on
        // instead of an empty one.
        com_devices_[static_cast<std::size_t>(n - 1)] = named_device.empty() ? standard_com_device(n) : named_device;
    }
    shown_com_ = shown_com_number(s_);
    {
        // Unblocked, the change would run the handler, which would store the text left in
        // com_device_ from the last opening over a device just loaded.
        const QSignalBlocker quiet(com_number_);
        com_number_->setCurrentIndex(shown_com_ - 1);
    }
    offer(com_device_, ports, com_devices_[static_cast<std::size_t>(shown_com_ - 1)]);

    // Must come before the search is cleared: clearing a search that held text already rebuilds
    // the list, and the row selected depends on this number. The direct call of fill_models()
    // serves when the search was empty.
    chosen_model_ = f.rig_model;
    search_->clear();
    fill_models();
    // A copy, so that the rigctld address is offered for the rig and not as a device for a COM
    // number.
    auto rig_ports = ports;
    rig_ports.emplace_back(kRigctldHere, choose(l, "rigctld on this computer", "rigctld sur cet ordinateur"));
    offer(rig_port_, rig_ports, f.rig_port);
    rig_speed_->clear();
    rig_speed_->addItem(in_language(l, "the rig's own", "celle du poste"), 0);
    for (int baud : kSpeeds) rig_speed_->addItem(QString::number(baud), baud);
    // A speed outside kSpeeds, say 4000, gets an item of its own at the end, so that opening the
    // window and pressing OK keeps it.
    if (rig_speed_->findData(f.rig_speed) < 0) rig_speed_->addItem(QString::number(f.rig_speed), f.rig_speed);
    rig_speed_->setCurrentIndex(rig_speed_->findData(f.rig_speed));
    rig_result_->clear();
    overrides_->setText(wrapping(overrides_text(s_)));
    overrides_->setVisible(!overrides_->text().isEmpty());
    // Called outright because controls set to the value they already had send no signal.
    enable_for_keying();
}

void StationSetupWindow::fill_models()
{
    // Rebuilding the list must not change chosen_model_, which only the operator's own selection
    // may do.
    const QSignalBlocker quiet(models_);
    models_->clear();
    auto* none = new QListWidgetItem(in_language(s_.Langue, "None: no rig control", "Aucun : pas de commande du poste"));
    none->setData(Qt::UserRole, 0);
    models_->addItem(none);
    // An empty answer is not kept as final: the catalog is asked again at the next fill.
    if (models_cache_.empty()) models_cache_ = catalog_.rig_models();
    for (const RigModel& m : matching_models(models_cache_, search_->text().toStdString())) {
        auto* item = new QListWidgetItem(q(std::to_string(m.number) + "  " + m.maker + " " + m.name));
        item->setData(Qt::UserRole, m.number);
        models_->addItem(item);
    }
    // When the search hides the chosen model, no row is selected but chosen_model_ stands, and OK
    // still saves it.
    for (int i = 0; i < models_->count(); ++i)
        if (models_->item(i)->data(Qt::UserRole).toInt() == chosen_model_) models_->setCurrentRow(i);
}

void StationSetupWindow::enable_for_keying()
{
    // FSK keys a line of the COM port too.
    const bool lines = ptt_lines_->isChecked() || signal_->currentData().toInt() != static_cast<int>(KeyingMethod::Afsk);
    // CAT with AFSK greys these out, CAT with FSK on DTR does not. Greyed devices are still read
    // and saved by OK.
    for (QWidget* w : std::initializer_list<QWidget*>{com_label_, com_number_, com_is_, com_device_}) w->setEnabled(lines);
}

void StationSetupWindow::test_sound()
{
    sound_result_->setText(wrapping(test_sound_devices(s_, chosen_in(capture_), chosen_in(playback_))));
}

void StationSetupWindow::test_rig()
{
    // A second press ends the running trial before another starts, so that the old one no longer
    // holds the port.
    trial_timer_->stop();
    trial_.reset();
    if (chosen_model_ == kNoRig) {
        rig_result_->setText(in_language(s_.Langue, "No rig is chosen.", "Aucun poste n'est choisi."));
        return;
    }
    trial_ = start_rig_trial(s_, chosen_model_, chosen_in(rig_port_), rig_speed_->currentData().toInt());
    trial_->watch(true);
    trial_waited_ms_ = 0;
    rig_result_->setText(in_language(s_.Langue, "Asking the rig...", "Interrogation du poste..."));
    trial_timer_->start();
}

// The answer is waited for on the rig's thread; this only looks, every 100 ms.
void StationSetupWindow::watch_trial()
{
    // Without a trial there is nothing to read.
    if (!trial_) return;
    const RigControl::Snapshot last = trial_->latest();
    // Time is counted in ticks, not read from a clock: ten ticks stand for 1000 ms, and late ticks
    // stretch the wait.
    trial_waited_ms_ += kTrialStepMs;
    // The first reading ends the wait, even one that carries an error; only silence lasts to the
    // limit.
    if (last.readings == 0 && trial_waited_ms_ < kRigAnswerMs) return;
    trial_timer_->stop();
    // Only the watching stops here. The trial object stays, as where() is asked next, until
    // another test, OK or the end of the dialog.
    trial_->watch(false);
    const std::string no_answer = no_answer_text(trial_->where(), kRigAnswerMs, s_.Langue);
    // Three outcomes: no reading gives the no-answer text, a reading that is not valid gives the
    // rig's error, and a valid one gives the frequency. The first two may get a hint on a line
    // below.
    const std::string error = last.readings == 0 ? no_answer : last.error;
    std::string text = last.readings == 0 ? no_answer : rig_test_text(last.valid, last.reading, last.error);
    if (last.readings == 0 || !last.valid) {
        const std::string hint = rig_hint(chosen_model_, chosen_in(rig_port_), error, s_.Langue);
        if (!hint.empty()) text += "\n" + hint;
    }
    rig_result_->setText(wrapping(text));
}

void StationSetupWindow::accept_choice()
{
    // Starting from a copy keeps the settings that have no control in this window.
    StationSettings chosen = s_.station_file;
    chosen.capture = sound_device_setting(chosen_in(capture_));
    chosen.playback = sound_device_setting(chosen_in(playback_));
    chosen.ptt = ptt_cat_->isChecked() ? PttMethod::Cat : ptt_none_->isChecked() ? PttMethod::None : PttMethod::Lines;
    chosen.keying = static_cast<KeyingMethod>(signal_->currentData().toInt());
    // The handler stores a device only when the number changes, so the one on show has to be
    // stored before the loop copies them all.
    com_devices_[static_cast<std::size_t>(shown_com_ - 1)] = chosen_in(com_device_);
    for (int n = 1; n <= kComPorts; ++n) chosen.com[static_cast<std::size_t>(n - 1)] = com_devices_[static_cast<std::size_t>(n - 1)];
    chosen.rig_model = chosen_model_;
    // With no rig, port and speed are saved as empty and 0, whatever the controls still show.
    chosen.rig_port = chosen_model_ == kNoRig ? std::string() : chosen_in(rig_port_);
    chosen.rig_speed = chosen_model_ == kNoRig ? 0 : rig_speed_->currentData().toInt();
    trial_timer_->stop();
    // The trial must release its port before saving puts the chosen rig in force, which may need
    // the same one.
    trial_.reset();
    // The result is not used: the window closes even when the file could not be written, as the
    // choice holds for the run.
    save_station_setup(s_, chosen, shown_com_);
    accept();
}

}  // namespace kavolin
