/*
 * Builds a modal dialog with one button per tag from the three tables, in rows of seven. A click
 * stores the tag through choose_macro and accepts; Cancel, Escape and the title bar's close come
 * through reject, which clears the current macro first. Captions are set at construction and again
 * at each showing, so a change of language takes effect at the next opening.
 */
#include "console/macro_library_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <span>

#include "console/macro_library.h"
#include "station/station.h"

namespace kavolin {

namespace {

// A control name from a tag: "<MY CALL>" -> "MY_CALL", "<UTC/GMT>" -> "UTC_GMT".
QString button_name(const char* tag)
{
    QString n = QString::fromLatin1(tag).mid(1);
    n.chop(1);
    for (QChar& c : n)
        if (!c.isLetterOrNumber()) c = QLatin1Char('_');
    return n;
}

}  // namespace

TForm10::TForm10(Station& station, QWidget* parent) : QDialog(parent), s_(station)
{
    setObjectName("TForm10");
    setModal(true);
    auto* grid = new QGridLayout(this);
    constexpr int kPerRow = 7;
    int row = 0;
    auto group = [&](const char* label_name, std::span<const char* const> tags) {
        auto* label = new QLabel(this);
        label->setObjectName(label_name);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        grid->addWidget(label, row++, 0, 1, kPerRow);
        int column = 0;
        for (const char* tag : tags) {
            auto* b = new QPushButton(QString::fromLatin1(tag), this);
            b->setObjectName(button_name(tag));
            b->setAutoDefault(false);
            // The lambda copies only the pointer, which is enough: it points to a string literal
            // in the tables, which outlives the button.
            connect(b, &QPushButton::clicked, this, [this, tag] {
                choose_macro(s_, tag);
                accept();
            });
            grid->addWidget(b, row, column);
            if (++column == kPerRow) {
                column = 0;
                ++row;
            }
        }
        // A full last row has already moved `row` on. Fourteen tags fill two rows and end with
        // column 0, while four end with column 4 and need this step.
        if (column != 0) ++row;
        return label;
    };
    Label7 = group("Label7", kPersonalMacroTags);
    Label5 = group("Label5", kOtherStationMacroTags);
    Label6 = group("Label6", kMiscellaneousMacroTags);
    annulation = new QPushButton(this);
    annulation->setObjectName("annulation");
    connect(annulation, &QPushButton::clicked, this, &TForm10::reject);
    grid->addWidget(annulation, row, 0, 1, kPerRow, Qt::AlignHCenter);
    retranslate();
}

void TForm10::retranslate()
{
    const MacroLibraryCaptions c = macro_library_captions(s_.Langue);
    setWindowTitle(QString::fromUtf8(c.window));
    Label7->setText(QString::fromUtf8(c.personal));
    Label5->setText(QString::fromUtf8(c.other_station));
    Label6->setText(QString::fromUtf8(c.miscellaneous));
    annulation->setText(QString::fromUtf8(c.annulation));
}

void TForm10::showEvent(QShowEvent* e)
{
    retranslate();
    // Focus returns to Cancel at each opening, not to the tag last clicked.
    annulation->setFocus();
    QDialog::showEvent(e);
}

void TForm10::reject()
{
    cancel_macro(s_);
    QDialog::reject();
}

}  // namespace kavolin
