/*
 * Shows a transcript read-only in a modal dialog, either the one in progress or the one in the
 * file. Showing_current (1 for the one in progress) decides the caption and which button has
 * something to load. Each showing of the dialog goes back to the transcript in progress, whatever
 * was read last. The pane holds a copy made at loading, so it does not grow as characters arrive.
 */
#include "logbook/transcript_reader_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "logbook/transcript.h"
#include "station/language.h"
#include "station/station.h"
#include "widgets/pane_text_qt.h"
#include "widgets/window_text_qt.h"

namespace kavolin {

TForm7::TForm7(Station& station, QWidget* parent) : QDialog(parent), s_(station)
{
    setObjectName("TForm7");
    setModal(true);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto button = [&](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(name);
        return b;
    };
    PRECEDENT_QSO = button("PRECEDENT_QSO");
    QSO_EN_COURS = button("QSO_EN_COURS");
    OKBouton = button("OKBouton");
    OKBouton->setDefault(true);
    connect(PRECEDENT_QSO, &QPushButton::clicked, this, [this] { PRECEDENT_QSOClick(); });
    connect(QSO_EN_COURS, &QPushButton::clicked, this, [this] { QSO_EN_COURSClick(); });
    connect(OKBouton, &QPushButton::clicked, this, &QDialog::accept);
    Panel1 = new QLabel(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setWordWrap(true);
    Panel1->setMargin(6);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Memo1, 0, 0, 1, 3);
    grid->addWidget(PRECEDENT_QSO, 1, 0);
    grid->addWidget(QSO_EN_COURS, 1, 1);
    grid->addWidget(OKBouton, 1, 2);
    grid->addWidget(Panel1, 2, 0, 1, 3);
    resize(720, 520);
    // Has to come last: it writes to the buttons and to Panel1, whose pointers have no value until
    // they are created above.
    retranslate();
}

void TForm7::set_caption()
{
    setWindowTitle(QString::fromUtf8(Showing_current == 1
                                         ? choose(s_.Langue, "Reading of the QSO in progress", "Lecture du QSO en cours")
                                         : choose(s_.Langue, "Reading of the previous QSO", "Lecture du précédent QSO")));
}

void TForm7::retranslate()
{
    set_caption();
    PRECEDENT_QSO->setText(in_language(s_.Langue, "Reading of the previous QSO", "Lecture du précédent QSO"));
    QSO_EN_COURS->setText(
        in_language(s_.Langue, "Reading of the QSO in progress", "Lecture du QSO en cours"));
    OKBouton->setText(in_language(s_.Langue, "Return to the menu", "Retour au menu"));
    Panel1->setText(QString::fromUtf8(
        choose(s_.Langue,
               "It is reminded that the short bell is noted \"*\", the passage in transmission is noted \"É\" and "
               "the passage in reception \"Å\".",
               "Rappel: la sonnerie (Bell) se note \"*\", le passage en émission se note \"É\" et le passage en "
               "réception \"Å\".")));
}

void TForm7::showEvent(QShowEvent* e)
{
    // The station's language may have changed while the dialog was hidden, so the texts are chosen
    // again at each showing.
    retranslate();
    show_transcript_in_progress();
    QDialog::showEvent(e);
}

void TForm7::show_transcript_in_progress()
{
    // Set before set_caption, which reads it to choose the title.
    Showing_current = 1;
    set_caption();
    Memo1->setPlainText(pane_text(s_.transcript.Transcript));
    Memo1->setFocus();
}

void TForm7::PRECEDENT_QSOClick()
{
    // The file is read only on the change from the current transcript; a second press leaves the
    // text and its scroll position alone. If the file cannot be read, the pane is empty under the
    // "previous" caption.
    if (Showing_current == 1) {
        Showing_current = 0;
        set_caption();
        Memo1->setPlainText(pane_text(Read_previous_transcript(s_)));
    }
    // The press moved the focus to the button; giving it back lets the keys scroll the text at
    // once, even when nothing was loaded.
    Memo1->setFocus();
}

void TForm7::QSO_EN_COURSClick()
{
    // Does nothing while the current transcript is showing, so the copy is renewed only by coming
    // back from the previous one or by showing the dialog again.
    if (Showing_current == 0) show_transcript_in_progress();
}

}  // namespace kavolin
