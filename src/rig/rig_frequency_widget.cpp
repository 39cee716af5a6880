/*
 * Shows the rig control's kept answer, looked up by a timer that runs from showEvent to hideEvent.
 * The same two events turn the control's watching on and off.
 */
#include "rig/rig_frequency_widget.h"

#include <QTimer>

#include "rig/rig_frequency.h"
#include "station/station.h"

namespace kavolin {

namespace {
constexpr int kLookMs = 250;
}

RigFrequencyLabel::RigFrequencyLabel(Station& station, QWidget* parent)
    : QLabel(parent), s_(station), timer_(new QTimer(this))
{
    setObjectName("Frequence_rig");
    timer_->setInterval(kLookMs);
    connect(timer_, &QTimer::timeout, this, [this] { refresh(); });
}

void RigFrequencyLabel::refresh()
{
    // Tested at each refresh, since the station's control can go or be replaced meanwhile:
    // start_rig_trial drops it, apply_station_settings makes another.
    if (!s_.rig) {
        clear();
        setToolTip({});
        return;
    }
    const RigControl::Snapshot last = s_.rig->latest();
    setText(QString::fromStdString(rig_frequency_label(last, s_.params.mark, s_.Langue)));
    setToolTip(QString::fromStdString(rig_frequency_details(last, s_.params.mark, s_.params.space, s_.Langue)));
}

void RigFrequencyLabel::showEvent(QShowEvent* e)
{
    QLabel::showEvent(e);
    if (s_.rig) s_.rig->watch(true);
    refresh();
    timer_->start();
}

void RigFrequencyLabel::hideEvent(QHideEvent* e)
{
    QLabel::hideEvent(e);
    timer_->stop();
    if (s_.rig) s_.rig->watch(false);
}

}  // namespace kavolin
