/*
 * Lists the band scan's signals, one row each, and turns clicks into tuning and word picks.
 * refresh matches the rows to the scan's current signals and stores each signal's id in its row; a
 * click or Enter looks that id up again and passes the signal to tune_to_band_signal. The event
 * filter sees a mouse release before the list does, so word_clicked runs ahead of the tuning that
 * the same click causes. The check box switches spot serving through the station.
 */
#include "receive/band_pane_widget.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <cmath>
#include <string>

#include "receive/band_receive.h"
#include "receive/band_scan.h"
#include "skim/band_skim.h"
#include "station/cp1252.h"
#include "station/station.h"
#include "widgets/callsign_highlighter_qt.h"
#include "widgets/window_text_qt.h"

namespace kavolin {

namespace {

constexpr int kLinesShown = 5;  // more signals scroll

constexpr int kCallColumn = 8;  // most calls; a longer one pushes its text on

// "1275/1445 Hz  45.45 Bd  F6ABC     " and the end of the copy on one line.
QString line_of(const BandSignal& s, const std::string& call)
{
    std::string tail = s.text.size() > BandPane::kLastCharacters ? s.text.substr(s.text.size() - BandPane::kLastCharacters) : s.text;
    // Replaced one for one, so the tail keeps its length and the row stays a single line.
    for (char& c : tail)
        if (c == '\r' || c == '\n') c = ' ';
    char head[64];
    // With a call of up to 8 characters the head is 32 characters long, so the copied text lines
    // up from row to row. snprintf stops at 63, which bounds a very long call.
    std::snprintf(head, sizeof head, "%4ld/%-4ld Hz %5s Bd  %-*s ", std::lround(s.mark_hz), std::lround(s.space_hz),
                  band_speed_name(s.speed), kCallColumn, call.c_str());
    return QString::fromLatin1(head) + QString::fromStdString(cp1252_to_utf8(tail));
}

}  // namespace

BandPane::BandPane(Station& station, QWidget* parent) : QWidget(parent), s_(station)
{
    setObjectName(QStringLiteral("Band_pane"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(1);
    title_ = named(new QLabel, "Band_title");
    serve_ = named(new QCheckBox, "Band_serve");
    // Set before toggled is connected, so showing the stored choice does not switch the serving
    // again.
    serve_->setChecked(s_.band_skim.serve);
    serving_ = named(new QLabel, "Band_serving");
    list_ = named(new QListWidget, "Band_list");
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setItemDelegate(new CallsignLineDelegate(list_));
    // Reached by its access key: the arrows choose a line, Enter tunes to it.
    list_->setFocusPolicy(Qt::StrongFocus);
    title_->setBuddy(list_);
    // Mouse events in a list go to its viewport, so a filter on list_ itself would not see the
    // clicks.
    list_->viewport()->installEventFilter(this);
    // With a font height of 16 and a frame of 1 this gives 5 * 16 + 2 + 4 = 86 pixels.
    list_->setFixedHeight(kLinesShown * list_->fontMetrics().height() + 2 * list_->frameWidth() + 4);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->addWidget(title_);
    head->addStretch(1);
    head->addWidget(serving_);
    head->addWidget(serve_);
    v->addLayout(head);
    v->addWidget(list_);
    connect(serve_, &QCheckBox::toggled, this, [this](bool on) {
        set_spot_serving(s_, on);
        refresh();
    });
    // The row carries an id rather than a position, because the signals are sorted by frequency
    // and a new one shifts those above it. A signal dropped since the last refresh matches no id,
    // and the click does nothing.
    const auto tune = [this](QListWidgetItem* item) {
        if (!s_.band) return;
        const auto id = item->data(Qt::UserRole).toUInt();
        for (const BandSignal* signal : s_.band->on_air())
            if (signal->id == id) tune_to_band_signal(s_, *signal);
    };
    connect(list_, &QListWidget::itemClicked, this, tune);
    connect(list_, &QListWidget::itemActivated, this, tune);
}

void BandPane::refresh()
{
    // Static, so that the reference below has a list to refer to when no scan runs; all rows are
    // then removed.
    static const std::vector<const BandSignal*> kNone;
    const std::vector<const BandSignal*>& shown = s_.band ? s_.band->on_air() : kNone;
    // The items stay where they are, so that a line is not rebuilt while the operator aims at it.
    while (list_->count() > static_cast<int>(shown.size())) delete list_->takeItem(list_->count() - 1);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (static_cast<int>(i) == list_->count()) list_->addItem(QString());
        QListWidgetItem* item = list_->item(static_cast<int>(i));
        const QString text = line_of(*shown[i], band_signal_call(s_, shown[i]->id));
        if (item->text() != text) item->setText(text);
        // Stored even when the text is unchanged, since the row may now stand for another signal.
        item->setData(Qt::UserRole, shown[i]->id);
    }
    const QString serving = QString::fromStdString(spot_serving_text(s_, s_.Langue));
    if (serving_->text() != serving) serving_->setText(serving);
}

bool BandPane::eventFilter(QObject* watched, QEvent* event)
{
    // word_clicked may be unset, and calling an empty std::function throws.
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonRelease && word_clicked) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (QListWidgetItem* item = list_->itemAt(at)) {
            const int character =
                CallsignLineDelegate::character_at(list_->font(), list_->visualItemRect(item), item->text(), at.x());
            // A negative index means no character lies under the pointer; such a click still
            // tunes.
            if (character >= 0) word_clicked(item->text(), character);
        }
    }
    // The base class returns false, so the release goes on to the list, which needs it to emit
    // itemClicked.
    return QWidget::eventFilter(watched, event);
}

void BandPane::retranslate(uint8_t langue)
{
    title_->setText(in_language(langue, "Band", "Bande"));
    serve_->setText(in_language(langue, "Serve spots", "Servir les spots"));
    serve_->setToolTip(in_language(langue, "Spots of the stations calling CQ, to DX cluster clients over telnet",
                                   "Les spots des stations qui lancent appel, aux clients de DX cluster par telnet"));
    // The serving text follows s_.Langue, not the argument, so the station's language has to be
    // set before this call.
    refresh();
}

}  // namespace kavolin
