/*
 * Builds four group boxes in a row and shows two of them at a time, depending on who adjusts the
 * mixer. Clicks go straight to the engine functions with the station, while show_gain_controls,
 * show_level and check bring the engine's state back to the widgets.
 */
#include "receive/gain_controls_widget.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

#include "console/rxtx_session.h"
#include "receive/gain_control.h"
#include "widgets/window_text_qt.h"

namespace kavolin {

namespace {

struct GainButton {
    const char* name;
    const char* caption;
    uint8_t percent;
    bool automatic;
};
// The order matters: check() turns a Control into an index by its distance from GainX02, so these
// rows must follow the enumerators. AGC starts from 100 percent.
constexpr std::array<GainButton, 6> kGainButtons = {{
    {"FOIS_0_2", "x0.2", 20, false}, {"FOIS_0_4", "x0.4", 40, false}, {"FOIS_0_6", "x0.6", 60, false},
    {"FOIS_0_8", "x0.8", 80, false}, {"FOIS_1", "x1", 100, false},    {"AGC", "AGC", 100, true},
}};

// The layout is installed on the group box, so widgets added to the row become its children and
// are deleted with it.
QHBoxLayout* group_row(QGroupBox* g)
{
    auto* row = new QHBoxLayout(g);
    row->setContentsMargins(4, 2, 4, 2);
    return row;
}

}  // namespace

GainControls::GainControls(Station& s, QWidget* parent) : QWidget(parent)
{
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    niveau_mixer_ = named(new QGroupBox, "Niveau_mixer");
    QHBoxLayout* gains = group_row(niveau_mixer_);
    auto* gain_group = new QButtonGroup(this);
    for (std::size_t i = 0; i < gain_.size(); ++i) {
        gain_[i] = named(new QRadioButton(QString::fromLatin1(kGainButtons[i].caption)), kGainButtons[i].name);
        gain_group->addButton(gain_[i]);
        gains->addWidget(gain_[i]);
        // The row is copied into the handler but the station is held by reference, so it must
        // outlive this widget. The clicked signal comes from the user, not from setChecked, so
        // check() does not press the button again.
        connect(gain_[i], &QRadioButton::clicked, this,
                [&s, b = kGainButtons[i]] { press_gain_button(s, b.percent, b.automatic); });
    }
    group11_ = named(new QGroupBox, "GroupBox11");
    QHBoxLayout* levels = group_row(group11_);
    niveau_ = named(new QLabel(QStringLiteral("0")), "Niveau");
    gain_label_ = named(new QLabel(QStringLiteral("0")), "Gain");
    levels->addWidget(niveau_);
    levels->addWidget(gain_label_);
    mixer_ = named(new QGroupBox, "Mixer");
    QHBoxLayout* mixer = group_row(mixer_);
    recording_ = named(new QPushButton, "recording");
    volume_ = named(new QPushButton, "Volume");
    mixer->addWidget(recording_);
    mixer->addWidget(volume_);
    connect(recording_, &QPushButton::clicked, this, [&s] { open_system_mixer(s, true); });
    connect(volume_, &QPushButton::clicked, this, [&s] { open_system_mixer(s, false); });
    niveau_seul_ = named(new QGroupBox, "Niveau_seul");
    le_niveau_ = named(new QLabel(QStringLiteral("0 %")), "Le_niveau");
    group_row(niveau_seul_)->addWidget(le_niveau_);
    for (QGroupBox* g : {niveau_mixer_, group11_, mixer_, niveau_seul_}) h->addWidget(g);
    h->addStretch();
    // Must follow the addWidget calls above, which give the boxes their parent: show() on a box
    // without one would open it as a separate window.
    show_gain_controls(false);
}

void GainControls::show_gain_controls(bool software_mixer)
{
    // Hidden first: both sets shown at once would widen the window for good.
    QGroupBox* shown[] = {niveau_mixer_, group11_};
    QGroupBox* hidden[] = {mixer_, niveau_seul_};
    // Swaps the arrays' contents, so the loops below serve both modes.
    if (!software_mixer) std::swap(shown, hidden);
    for (QGroupBox* g : hidden) g->hide();
    for (QGroupBox* g : shown) g->show();
}

void GainControls::show_level(LevelLabel which, const std::string& text)
{
    QLabel* l = which == LevelLabel::Niveau ? niveau_ : which == LevelLabel::Gain ? gain_label_ : le_niveau_;
    l->setText(QString::fromStdString(text));
}

// Only moves the mark; the gain is left alone. The range test precedes the indexing because other
// controls give a negative or too large distance.
bool GainControls::check(Control c)
{
    const auto first = static_cast<int>(Control::GainX02);
    const int i = static_cast<int>(c) - first;
    if (i < 0 || i >= static_cast<int>(gain_.size())) return false;
    gain_[static_cast<std::size_t>(i)]->setChecked(true);
    return true;
}

}  // namespace kavolin
