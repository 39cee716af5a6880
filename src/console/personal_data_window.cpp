/*
 * Shows the operator's fourteen personal fields in a modal dialog for editing. Labels, edits and
 * fields are indexed in file order; kShownOrder only decides the grid rows and where Enter goes
 * next. Each showing loads the edits from the station, converted from Windows-1252 to UTF-8, so
 * what was typed before a Cancel is gone at the next opening. Record converts the edits back and
 * hands them to record_personal_data, which stores and writes them.
 */
#include "console/personal_data_window.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "station/cp1252.h"
#include "station/station.h"

namespace kavolin {

namespace {

// The edits' control names, in file order.
constexpr const char* kEditNames[kPersonalFieldCount] = {
    "MY_CALL",  "MY_NAME",     "MY_QTH",      "WEB_ADRESS", "WEB_SITE", "MY_RIG", "MY_ANTENNA",
    "MY_COMPUTER", "MY_SOFTWARE", "NOTE_1", "NOTE_2",     "NOTE_3",   "NOTE_4", "MY_LOCATOR"};
// The order the window shows them in: the locator beside the other station data.
constexpr PersonalField kShownOrder[kPersonalFieldCount] = {
    kMyCall, kMyName, kMyQth, kMyLocator, kWebAdress, kWebSite, kRig,
    kAntenna, kComputer, kSoftware, kNote1, kNote2, kNote3, kNote4};

}  // namespace

TForm11::TForm11(Station& station, QWidget* parent) : QDialog(parent), s_(station)
{
    setObjectName("TForm11");
    setModal(true);
    auto* grid = new QGridLayout(this);
    QPalette yellow;
    yellow.setColor(QPalette::Window, QColor(255, 255, 160));
    yellow.setColor(QPalette::WindowText, Qt::black);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    int row = 0;
    for (PersonalField f : kShownOrder) {
        auto* label = new QLabel(QString::fromUtf8(kPersonalFieldLabels[f]), this);
        label->setObjectName(QString("Label_") + kEditNames[f]);
        label->setAutoFillBackground(true);
        label->setPalette(yellow);
        label->setMargin(2);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(kEditNames[f]);
        // Limits what the edit holds in QChars; the limit in bytes is applied by
        // record_personal_data, which cuts the converted text again.
        edit->setMaxLength(kPersonalFieldMax);
        edit->setFont(fixed);
        edit->setMinimumWidth(420);
        // Sends the edit's key presses through eventFilter first, which takes Enter before it can
        // reach the dialog's default button.
        edit->installEventFilter(this);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        // Stored by file index, not by row: the locator stands in row 3 but its slot is 13, the
        // last line of the file.
        labels_[f] = label;
        edits_[f] = edit;
        ++row;
    }
    RETOUR = new QPushButton(this);
    RETOUR->setObjectName("RETOUR");
    SAUVEGARDE = new QPushButton(this);
    SAUVEGARDE->setObjectName("SAUVEGARDE");
    // Enter never throws typing away: Record is the button Enter presses, never Cancel.
    SAUVEGARDE->setDefault(true);
    connect(RETOUR, &QPushButton::clicked, this, &QDialog::reject);
    connect(SAUVEGARDE, &QPushButton::clicked, this, [this] { SAUVEGARDEClick(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SAUVEGARDE);
    buttons->addWidget(RETOUR);
    grid->addLayout(buttons, row, 0, 1, 2);
    retranslate();
}

void TForm11::retranslate()
{
    const PersonalDataCaptions c = personal_data_captions(s_.Langue);
    setWindowTitle(QString::fromUtf8(c.window));
    RETOUR->setText(QString::fromUtf8(c.RETOUR));
    SAUVEGARDE->setText(QString::fromUtf8(c.SAUVEGARDE));
}

void TForm11::showEvent(QShowEvent* e)
{
    retranslate();
    for (std::size_t i = 0; i < kPersonalFieldCount; ++i)
        edits_[i]->setText(QString::fromStdString(cp1252_to_utf8(s_.personal.fields[i])));
    edits_[kMyCall]->setFocus();
    QDialog::showEvent(e);
}

bool TForm11::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return QDialog::eventFilter(watched, e);
    // Enter in a field moves on to the next one as shown, and from the last one to Record.
    for (std::size_t i = 0; i < kPersonalFieldCount; ++i) {
        // From the QTH edit i is 2 and focus goes to kShownOrder[3], the locator, though the next
        // line in the file is the web address.
        if (watched != edits_[kShownOrder[i]]) continue;
        if (i + 1 < kPersonalFieldCount) edits_[kShownOrder[i + 1]]->setFocus(Qt::TabFocusReason);
        else SAUVEGARDE->setFocus(Qt::TabFocusReason);
        // True ends the key press here; passed on, it would reach the dialog and press Record from
        // any field.
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

// The station's fields are replaced before the file is written, so after a failed write they
// already hold these edits while the window stays open.
void TForm11::SAUVEGARDEClick()
{
    PersonalFields edits;
    for (std::size_t i = 0; i < kPersonalFieldCount; ++i) edits[i] = utf8_to_cp1252(edits_[i]->text().toStdString());
    // A failed write has been reported; the window stays open so that nothing looks recorded.
    if (record_personal_data(s_, edits) == 0) accept();
}

}  // namespace kavolin
