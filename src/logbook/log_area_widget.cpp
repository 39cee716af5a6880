#include "logbook/log_area_widget.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "console/macro_tags.h"
#include "console/rxtx_access_keys.h"
#include "logbook/contest_entry.h"
#include "logbook/contest_journal.h"
#include "logbook/log_field_controls.h"
#include "logbook/qso_entry.h"
#include "station/cp1252.h"
#include "station/language.h"
#include "station/station.h"
#include "widgets/window_text_qt.h"

namespace kavolin {

namespace {

constexpr int kConfirmationMs = 300;  // "Recorded!" stays this long
// Widths follow the fields' lengths (pixels); QTH/Note takes the rest of its row.
constexpr std::array<int, 8> kEditWidth = {85, 90, 70, 50, 50, 50, 35, 0};

}  // namespace

LogArea::LogArea(Station& s, QWidget* parent) : QWidget(parent), s_(s)
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    QHBoxLayout* row = nullptr;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (i % 4 == 0) {
            row = new QHBoxLayout;
            row->setSpacing(4);
            v->addLayout(row);
        }
        // The log area has every field of a record but its UTC time, which the save takes.
        const LogFieldControls& c = kLogFieldControls[i + 1];
        field_labels_[i] = named(new QLabel(QString::fromLatin1(c.caption)), c.label);
        fields_[i] = named(new QLineEdit, c.edit);
        field_labels_[i]->setBuddy(fields_[i]);  // its access key reaches the field
        fields_[i]->setMaxLength(kLogAreaWidth[i]);
        if (kEditWidth[i] > 0) fields_[i]->setFixedWidth(kEditWidth[i]);
        fields_[i]->installEventFilter(this);
        row->addWidget(field_labels_[i]);
        row->addWidget(fields_[i], kEditWidth[i] > 0 ? 0 : 1);
        if (i == 0) {
            dupe_ = named(new QLabel, "Dupe_mark");
            // Small, so that the French word keeps the row within the window's width.
            dupe_->setStyleSheet("QLabel { color: white; background: #c62828; font-weight: bold; padding: 0 1px; }");
            QFont small = dupe_->font();
            small.setPointSizeF(small.pointSizeF() * 0.8);
            dupe_->setFont(small);
            dupe_->hide();
            row->addWidget(dupe_);
        }
        if (i == 3) {
            // Under the Call field: whether the station is in the log book already.
            worked_ = named(new QLabel, "Worked_before");
            worked_->setTextFormat(Qt::PlainText);
            worked_->setMinimumWidth(1);
            worked_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            v->addWidget(worked_);
        }
        connect(fields_[i], &QLineEdit::textEdited, this, [this, &s, i](const QString& t) {
            QString text = t;
            if (i == 0 && text != text.toUpper()) {
                // A call is written in upper case as it is typed; the caret stays where it was.
                const int caret = fields_[0]->cursorPosition();
                text = text.toUpper();
                fields_[0]->setText(text);
                fields_[0]->setCursorPosition(caret);
            }
            log_area_field(s.log_fields, static_cast<int>(i + 1)) = utf8_to_cp1252(text.toStdString());
            if (i == 0) show_worked_before();
            // Call and Freq decide whether the contact is a dupe.
            if (i == 0 || i == 2) show_contest();
        });
        connect(fields_[i], &QLineEdit::returnPressed, this, [this] { back_to_editor(); });
    }
    contest_row_ = named(new QWidget, "Contest_row");
    auto* contest = new QHBoxLayout(contest_row_);
    contest->setContentsMargins(0, 0, 0, 0);
    contest->setSpacing(10);
    contest_name_ = named(new QLabel, "Contest_name");
    serial_ = named(new QLabel, "Contest_serial");
    exchange_label_ = named(new QLabel, "Contest_exchange_label");
    exchange_ = named(new QLineEdit, "Contest_exchange");
    exchange_label_->setBuddy(exchange_);
    exchange_->setMaxLength(kExchangeWidth);
    exchange_->setFixedWidth(90);
    exchange_->installEventFilter(this);
    for (QWidget* w : std::initializer_list<QWidget*>{contest_name_, serial_, exchange_label_, exchange_})
        contest->addWidget(w);
    contest->addStretch();
    v->addWidget(contest_row_);
    connect(exchange_, &QLineEdit::textEdited, this,
            [&s](const QString& t) { s.log_fields.Rcvd_exch_edit = utf8_to_cp1252(t.toStdString()); });
    connect(exchange_, &QLineEdit::returnPressed, this, [this] { back_to_editor(); });

    auto* buttons = new QHBoxLayout;
    carnet_ = named(new QLabel, "Carnet");
    QFont bold = carnet_->font();
    bold.setBold(true);
    carnet_->setFont(bold);
    sauve_ = named(new QPushButton, "Sauve");
    efface_ = named(new QPushButton, "Efface");
    edite_ = named(new QPushButton, "Edite");
    label_enr_ = named(new QLabel, "Label_enr");
    label_enr_->setFont(bold);
    label_enr_->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{carnet_, sauve_, efface_, edite_, label_enr_})
        buttons->addWidget(w);
    buttons->addStretch();
    v->addLayout(buttons);

    connect(sauve_, &QPushButton::clicked, this, [this] { save_qso(); });
    connect(efface_, &QPushButton::clicked, this, [this, &s] {
        Clear_QSO_fields(s);
        show_fields();
        back_to_editor();
    });
    connect(edite_, &QPushButton::clicked, this, [this] {
        if (open_log_book) open_log_book();
        show_worked_before();  // the log may have changed meanwhile
        back_to_editor();
    });
    back_to_editor = [] {};
}

void LogArea::show_field(int n)
{
    if (n == kExchangeField) {
        exchange_->setText(QString::fromStdString(cp1252_to_utf8(s_.log_fields.Rcvd_exch_edit)));
        return;
    }
    fields_[static_cast<std::size_t>(n - 1)]->setText(
        QString::fromStdString(cp1252_to_utf8(log_area_field(s_.log_fields, n))));
    if (n == 1) show_worked_before();
    if (n == 1 || n == 3) show_contest();
}

void LogArea::show_fields()
{
    for (int n = 1; n <= static_cast<int>(fields_.size()); ++n) show_field(n);
    show_field(kExchangeField);
    show_contest();
}

void LogArea::show_contest()
{
    const Contest* contest = contest_in_force(s_.contest);
    contest_row_->setVisible(contest != nullptr);
    if (!contest) {
        dupe_->hide();
        return;
    }
    // A journal that cannot be read now is reported by Record, which needs it.
    if (!s_.contest.journal_read) (void)Read_contest_journal(s_);
    contest_name_->setText(QString::fromLatin1(contest->id.data(), static_cast<qsizetype>(contest->id.size())));
    serial_->setText(QString::fromUtf8(choose(s_.Langue, "Serial to send: ", "Numéro à envoyer : ")) +
                     QString::fromStdString(serial_text(next_serial(s_.contest))));
    const char* caption = choose(s_.Langue, kExchangeCaptionEnglish, kExchangeCaptionFrench);
    exchange_label_->setText(QString::fromStdString(
        with_access_key(caption, access_key(exchange_label_->objectName().toStdString(), s_.Langue))));
    const std::string mark = Dupe_mark(s_, s_.log_fields.Call_edit, s_.log_fields.Freq_Edit);
    dupe_->setText(QString::fromUtf8(mark.c_str()));
    dupe_->setVisible(!mark.empty());
}

void LogArea::show_worked_before()
{
    // The whole log is walked in a few milliseconds (bench/worked_before_bench.cpp): no thread needed.
    const QString line = QString::fromStdString(Worked_before_line(s_));
    if (worked_->text() != line) worked_->setText(line);
}

void LogArea::focus_fields()
{
    fields_[0]->setFocus(Qt::ShortcutFocusReason);
    fields_[0]->selectAll();
}

bool LogArea::holds_focus() const { return isAncestorOf(QApplication::focusWidget()); }

bool LogArea::eventFilter(QObject* watched, QEvent* event)
{
    // The field last pressed is the one a pick from the receive pane fills.
    if (event->type() == QEvent::MouseButtonPress)
        for (std::size_t i = 0; i < fields_.size(); ++i)
            if (watched == fields_[i]) s_.log_fields.Target_field = static_cast<uint8_t>(i + 1);
    if (event->type() == QEvent::MouseButtonPress && watched == exchange_) s_.log_fields.Target_field = kExchangeField;
    return QWidget::eventFilter(watched, event);
}

void LogArea::save_qso()
{
    if (Record_QSO(s_)) {
        label_enr_->show();
        label_enr_->repaint();
        show_fields();
        // The window does not react meanwhile, but the timer goes on taking blocks in.
        QEventLoop wait;
        QTimer::singleShot(kConfirmationMs, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        label_enr_->hide();
    }
    // A refused dupe or a failed write leaves the fields; the serial shows what the journal took.
    show_contest();
    back_to_editor();
}

}  // namespace kavolin
