/*
 * Lets the operator edit the contact held in Current_QSO through one line edit per log field.
 * Opening the dialog converts the stored CP1252 texts to UTF-8 for the edits, and Record converts
 * them back into the same Current_QSO, while Abandon leaves it untouched. Only memory changes
 * here, so a caller has to load Current_QSO beforehand and write the log itself when the result is
 * true. The labels, edits and field widths share one index order.
 */
#include "logbook/modification_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "logbook/log_field_controls.h"
#include "logbook/log_file.h"
#include "station/cp1252.h"
#include "station/language.h"
#include "station/station.h"

namespace kavolin {

namespace {

constexpr int kRecordedMs = 200;  // "Recorded!" stays this long before the dialog closes

}  // namespace

TForm6::TForm6(Station& station, QWidget* parent) : QDialog(parent), station_(station)
{
    setObjectName("TForm6");
    // No close box: the dialog ends through its two buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* grid = new QGridLayout;
    // Two columns of fields, the note across the whole width under them.
    for (size_t i = 0; i < kLogFieldControls.size(); ++i) {
        labels_[i] = new QLabel(kLogFieldControls[i].caption, this);
        labels_[i]->setObjectName(kLogFieldControls[i].label);
        edits_[i] = new QLineEdit(this);
        edits_[i]->setObjectName(kLogFieldControls[i].edit);
        labels_[i]->setBuddy(edits_[i]);
        // Room for the field's whole width, the note's excepted (it scrolls).
        const int chars = std::min<int>(kFieldWidth[i], 40);
        // The width is three quarters of a run of W's two longer than the field. A 10-character
        // field gets 12 W's, so the room of 9, and the cap at 40 limits long fields to 42 W's.
        edits_[i]->setMinimumWidth(edits_[i]->fontMetrics().horizontalAdvance(QString(chars + 2, 'W')) * 3 / 4);
        // Five fields fill the left pair of columns and the others the right pair. Index 6, for
        // instance, lands in row 1, column 2, with its edit in column 3.
        const int row = i == QTH_NOTE ? 5 : static_cast<int>(i) % 5;
        const int column = i == QTH_NOTE || i < 5 ? 0 : 2;
        grid->addWidget(labels_[i], row, column);
        grid->addWidget(edits_[i], row, column + 1, 1, i == QTH_NOTE ? 3 : 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    Label_enr = new QLabel(this);
    Label_enr->setObjectName("Label_enr");
    Label_enr->setStyleSheet("font-weight: bold; color: darkgreen;");
    QSizePolicy keep = Label_enr->sizePolicy();
    // The hidden label keeps its place, so the row doesn't shift when the confirmation appears.
    keep.setRetainSizeWhenHidden(true);
    Label_enr->setSizePolicy(keep);
    Label_enr->hide();
    Sauve = new QPushButton(this);
    Sauve->setObjectName("Sauve");
    Sauve->setDefault(true);
    Abandon = new QPushButton(this);
    Abandon->setObjectName("Abandon");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label_enr);
    buttons->addStretch(1);
    buttons->addWidget(Sauve);
    buttons->addWidget(Abandon);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    close_after_save_ = new QTimer(this);
    close_after_save_->setSingleShot(true);
    close_after_save_->setInterval(kRecordedMs);
    connect(close_after_save_, &QTimer::timeout, this, [this] {
        Label_enr->hide();
        accept();
    });
    connect(Sauve, &QPushButton::clicked, this, &TForm6::SauveClick);
    connect(Abandon, &QPushButton::clicked, this, &QDialog::reject);
    // This comes last because it sets texts on the buttons and the label, which must exist by
    // then.
    retranslate();
}

void TForm6::retranslate()
{
    const uint8_t l = station_.Langue;
    setWindowTitle("MODIFICATION");
    Sauve->setText(choose(l, "Record", "Enregistre"));
    Abandon->setText(choose(l, "Cancel", "Abandon"));
    Label_enr->setText(choose(l, "Recorded!", "Enregistré!"));
}

void TForm6::activate()
{
    retranslate();
    const QsoFields& qso = station_.log.Current_QSO;
    for (size_t i = 0; i < edits_.size(); ++i) {
        // The limit is set before the text, so a stored value longer than the field is cut as it
        // is loaded.
        edits_[i]->setMaxLength(kFieldWidth[i]);
        edits_[i]->setText(QString::fromStdString(cp1252_to_utf8(qso[i])));
    }
    // The same dialog object can be opened again, so the last save's flag, label and disabled
    // buttons are reset here.
    saved_ = false;
    Label_enr->hide();
    Sauve->setEnabled(true);
    Abandon->setEnabled(true);
    edits_[UTC]->setFocus();
}

bool TForm6::modify_current_qso()
{
    activate();
    exec();
    // The answer comes from the flag that SauveClick sets, not from exec's return code.
    return saved_;
}

void TForm6::SauveClick()
{
    QsoFields& qso = station_.log.Current_QSO;
    // The cut follows the conversion because the width counts CP1252 bytes: "é" takes two bytes in
    // UTF-8 but one here.
    for (size_t i = 0; i < edits_.size(); ++i)
        qso[i] = utf8_to_cp1252(edits_[i]->text().toStdString()).substr(0, static_cast<size_t>(kFieldWidth[i]));
    saved_ = true;
    // The confirmation stays a moment; the buttons rest meanwhile so that nothing is saved twice.
    Sauve->setEnabled(false);
    Abandon->setEnabled(false);
    Label_enr->show();
    close_after_save_->start();
}

}  // namespace kavolin
