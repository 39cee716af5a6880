/*
 * Lets the operator pick a contest and the exchange to send, and shows where that contest's
 * journal stands. The combo box drives the window: show_choice derives the labels and buttons from
 * its current row and from s_.contest, and runs at each change of row, after new texts and after a
 * journal is set aside. Nothing is put in force until OK hands both values to Choose_contest;
 * Cancel leaves the contest as it was. A new event is different: it acts on the journal at once,
 * whichever button closes the window.
 */
#include "logbook/contest_window.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "logbook/contest_entry.h"
#include "logbook/contest_journal.h"
#include "logbook/contests.h"
#include "logbook/qso_entry.h"
#include "station/cp1252.h"
#include "station/station.h"
#include "widgets/window_text_qt.h"

namespace kavolin {

ContestWindow::ContestWindow(Station& s, QWidget* parent) : QDialog(parent), s_(s)
{
    setObjectName("Contest_window");
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    contest_label_ = named(new QLabel, "Contest_label");
    contest_ = named(new QComboBox, "Contest_choice");
    // Row 0 stands for no contest. Its text is left to retranslate, which sets it by position, so
    // this row has to stay first.
    contest_->addItem(QString(), QString());
    for (const Contest& c : contests()) {
        const QString id = QString::fromLatin1(c.id.data(), static_cast<qsizetype>(c.id.size()));
        contest_->addItem(id, id);
    }
    form->addRow(contest_label_, contest_);
    exchange_is_ = named(new QLabel, "Contest_exchange_is");
    form->addRow(QString(), exchange_is_);
    my_exchange_label_ = named(new QLabel, "My_exchange_label");
    my_exchange_ = named(new QLineEdit, "My_exchange");
    my_exchange_->setMaxLength(kExchangeWidth);
    form->addRow(my_exchange_label_, my_exchange_);
    v->addLayout(form);
    journal_ = named(new QLabel, "Contest_journal");
    journal_->setWordWrap(true);
    v->addWidget(journal_);
    new_journal_ = named(new QPushButton, "New_journal");
    auto* journal_row = new QHBoxLayout;
    journal_row->addWidget(new_journal_);
    journal_row->addStretch();
    v->addLayout(journal_row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok_ = named(new QPushButton, "OK");
    cancel_ = named(new QPushButton, "Cancel");
    ok_->setDefault(true);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    v->addLayout(buttons);

    // Connected only once the rows are in and the controls exist: adding the first row already
    // changes the current index, and show_choice would then reach pointers that are still null.
    connect(contest_, &QComboBox::currentIndexChanged, this, [this] { show_choice(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(new_journal_, &QPushButton::clicked, this, [this] { start_new_journal(); });
    // The row's data names the contest, not its visible text, because row 0 shows a translated
    // phrase.
    connect(ok_, &QPushButton::clicked, this, [this] {
        // A settings file that cannot be written was reported; the choice holds for this run.
        (void)Choose_contest(s_, contest_->currentData().toString().toStdString(),
                             utf8_to_cp1252(my_exchange_->text().toStdString()));
        accept();
    });
    retranslate();
}

bool ContestWindow::open_contest()
{
    fill();
    return exec() == QDialog::Accepted;
}

// The order matters. Selecting a row that is already current sends no signal, and a signal that is
// sent comes before the journal is read, so without the last show_choice the count and the serial
// could be those of an earlier read.
void ContestWindow::fill()
{
    retranslate();
    const int at = contest_->findData(QString::fromStdString(s_.contest.id));
    // An id that is not among the rows is shown as row 0.
    contest_->setCurrentIndex(at < 0 ? 0 : at);
    my_exchange_->setText(QString::fromStdString(cp1252_to_utf8(s_.contest.my_exchange)));
    if (contest_in_force(s_.contest)) (void)Read_contest_journal(s_);
    show_choice();
}

// Ends in show_choice because the exchange and journal lines are composed there, in the same
// language.
void ContestWindow::retranslate()
{
    const uint8_t l = s_.Langue;
    setWindowTitle(in_language(l, "Contest", "Concours"));
    contest_label_->setText(in_language(l, "Contest:", "Concours :"));
    contest_->setItemText(0, in_language(l, "None (everyday operating)", "Aucun (trafic ordinaire)"));
    my_exchange_label_->setText(in_language(l, "My exchange:", "Mon échange :"));
    my_exchange_->setPlaceholderText(in_language(l, "zone, state or province", "zone, État ou province"));
    ok_->setText("OK");
    cancel_->setText(in_language(l, "Cancel", "Annuler"));
    new_journal_->setText(in_language(l, "New event...", "Nouvelle édition..."));
    new_journal_->setToolTip(in_language(l, "The journal is set aside: the serial starts again at 001",
                                         "Le journal est mis de côté : le numéro repart de 001"));
    show_choice();
}

void ContestWindow::show_choice()
{
    const uint8_t l = s_.Langue;
    const Contest* c = find_contest(contest_->currentData().toString().toStdString());
    my_exchange_->setEnabled(c != nullptr);
    if (!c) {
        new_journal_->hide();
        exchange_is_->clear();
        journal_->setText(in_language(l, "Without a contest the log book works as it always has.",
                                      "Sans concours le carnet de trafic fonctionne comme toujours."));
        return;
    }
    exchange_is_->setText(QString::fromUtf8(std::string(l == kEnglish ? c->exchange_en : c->exchange_fr).c_str()));
    // What the journal held when it was last read: only the contest in force has been read.
    const bool in_force = s_.contest.id == c->id && s_.contest.journal_read;
    // For a row that is not in force the line below says 0 contacts and serial 001, which tells
    // nothing of the file on disk. In force, with serials up to 41, it says 042.
    new_journal_->setVisible(in_force);
    new_journal_->setEnabled(in_force && !s_.contest.journal.empty());
    const std::size_t count = in_force ? s_.contest.journal.size() : 0;
    const std::string serial = serial_text(in_force ? next_serial(s_.contest) : 1);
    const std::string file = cp1252_to_utf8(Journal_name(*c));
    const std::string contacts = std::to_string(count) + (count == 1 ? " contact" : " contacts");
    journal_->setText(QString::fromUtf8(
        (l == kEnglish ? "Journal " + file + ": " + contacts + ", next serial " + serial
                       : "Journal " + file + " : " + contacts + ", prochain numéro " + serial)
            .c_str()));
}

// Reached from a button that shows only for the contest in force, so s_.contest.id names the row
// on display.
void ContestWindow::start_new_journal()
{
    const uint8_t l = s_.Langue;
    const std::string id = s_.contest.id;
    if (!s_.messages.confirm(l == kEnglish ? "Start a new event of " + id +
                                                 "? Its journal is set aside and the serial starts again at 001."
                                           : "Commencer une nouvelle édition de " + id +
                                                 " ? Son journal est mis de côté et le numéro repart de 001."))
        return;
    std::string aside;
    // Three ends: a failure is reported, a new name is shown, and success with an empty name
    // passes in silence, as the journal then held no contact and stayed where it was.
    if (const Outcome done = Start_new_journal(s_, aside); !done) Report_journal_failure(s_, done);
    else if (!aside.empty())
        s_.messages.information((l == kEnglish ? "The earlier journal is now " : "L'ancien journal est maintenant ") +
                                cp1252_to_utf8(aside));
    show_choice();
}

}  // namespace kavolin
