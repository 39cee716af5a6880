#include "receive/band_pane_widget.h"

#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <cmath>
#include <string>

#include "receive/band_receive.h"
#include "receive/band_scan.h"
#include "station/cp1252.h"
#include "station/station.h"
#include "widgets/callsign_highlighter_qt.h"
#include "widgets/window_text_qt.h"

namespace kavolin {

namespace {

constexpr int kLinesShown = 5;  // more signals scroll

// "1275/1445 Hz  45.45 Bd  " and the end of the copy on one line.
QString line_of(const BandSignal& s)
{
    std::string tail = s.text.size() > BandPane::kLastCharacters ? s.text.substr(s.text.size() - BandPane::kLastCharacters) : s.text;
    for (char& c : tail)
        if (c == '\r' || c == '\n') c = ' ';
    char head[48];
    std::snprintf(head, sizeof head, "%4ld/%-4ld Hz %5s Bd  ", std::lround(s.mark_hz), std::lround(s.space_hz),
                  band_speed_name(s.speed));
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
    list_ = named(new QListWidget, "Band_list");
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setItemDelegate(new CallsignLineDelegate(list_));
    // Reached by its access key: the arrows choose a line, Enter tunes to it.
    list_->setFocusPolicy(Qt::StrongFocus);
    title_->setBuddy(list_);
    list_->viewport()->installEventFilter(this);
    list_->setFixedHeight(kLinesShown * list_->fontMetrics().height() + 2 * list_->frameWidth() + 4);
    v->addWidget(title_);
    v->addWidget(list_);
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
    static const std::vector<const BandSignal*> kNone;
    const std::vector<const BandSignal*>& shown = s_.band ? s_.band->on_air() : kNone;
    // The items stay where they are, so that a line is not rebuilt while the operator aims at it.
    while (list_->count() > static_cast<int>(shown.size())) delete list_->takeItem(list_->count() - 1);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (static_cast<int>(i) == list_->count()) list_->addItem(QString());
        QListWidgetItem* item = list_->item(static_cast<int>(i));
        const QString text = line_of(*shown[i]);
        if (item->text() != text) item->setText(text);
        item->setData(Qt::UserRole, shown[i]->id);
    }
}

bool BandPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonRelease && word_clicked) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (QListWidgetItem* item = list_->itemAt(at)) {
            const int character =
                CallsignLineDelegate::character_at(list_->font(), list_->visualItemRect(item), item->text(), at.x());
            if (character >= 0) word_clicked(item->text(), character);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BandPane::retranslate(uint8_t langue) { title_->setText(in_language(langue, "Band", "Bande")); }

}  // namespace kavolin
