/*
 * Shows the chart in a modal, read-only dialog. The constructor builds the widgets and lays them
 * out, then leaves the title, chart and button wording to retranslate, which reads the station's
 * language at each call.
 */
#include "receive/baudot_chart_window.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "receive/baudot_chart.h"
#include "station/language.h"
#include "station/station.h"
#include "widgets/window_text_qt.h"

namespace kavolin {

// The station is held by reference and must outlive the dialog.
TForm4::TForm4(Station& station, QWidget* parent) : QDialog(parent), s_(station)
{
    setObjectName("TForm4");
    setModal(true);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    // The columns line up only in a fixed-pitch font.
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    OKBouton = new QPushButton(this);
    OKBouton->setObjectName("OKBouton");
    OKBouton->setDefault(true);
    connect(OKBouton, &QPushButton::clicked, this, &QDialog::accept);
    auto* column = new QVBoxLayout(this);
    column->addWidget(Memo1);
    column->addWidget(OKBouton, 0, Qt::AlignHCenter);
    resize(560, 640);
    // This comes last because it writes into Memo1 and OKBouton, which must exist by then.
    retranslate();
}

void TForm4::retranslate()
{
    setWindowTitle(QString::fromUtf8(
        choose(s_.Langue, "BAUDOT/characters correspondence", "Correspondance BAUDOT/caractères")));
    // The whole chart is rebuilt and replaced, so calling this again after a change of language
    // leaves no old text.
    Memo1->setPlainText(QString::fromStdString(baudot_chart_text(s_.Langue)));
    OKBouton->setText(in_language(s_.Langue, "Return to the menu", "Retour au menu"));
}

}  // namespace kavolin
