/*
 * Edits the text and the name of a sequence in a modal dialog whose content is loaded from the
 * station at each showing. Typed keys and tag buttons both end in type_character, which filters a
 * character before inserting it. hold_to_limit then runs on each text change and cuts what exceeds
 * the size limit, however the text came in. The text and the name are recorded by separate
 * buttons, and closing records nothing by itself except through Sauvegarde_abandon, which closes
 * only once the text has been recorded.
 */
#include "console/sequence_editor_window.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <span>

#include "console/editor_filter.h"
#include "console/filtered_editor_widget.h"
#include "console/sequences.h"
#include "station/cp1252.h"
#include "station/station.h"
#include "widgets/pane_text_qt.h"

namespace kavolin {

namespace {

// The Enter key reaches type_character as this code; the editor itself holds the break as a single
// "\n".
constexpr uint8_t kCR = 13;
constexpr QSize kEditorSize(900, 560);  // pixels, as laid out

}  // namespace

// With these flags the title bar has a title but no close button.
TForm5::TForm5(Station& station, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), s_(station)
{
    setObjectName("TForm5");
    setModal(true);
    auto label = [&](const char* name, bool bold = false) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        if (bold) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        return l;
    };
    auto button = [&](const char* name, auto handler) {
        auto* b = new QPushButton(this);
        b->setObjectName(name);
        // In a QDialog an auto-default button would be pressed by Enter, for instance while the
        // name is being typed in Edit1.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };

    Label1 = label("Label1", true);
    Memo1 = new FilteredEditor(this);
    Memo1->setObjectName("Memo1");
    Memo1->type_character = [this](uint8_t c) { type_character(c); };
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(true);
    Memo1->installEventFilter(this);
    // Whatever the way text came in, what is recorded is what is shown.
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] { hold_to_limit(); });
    Edite_texte = button("Edite_texte", [this] { Memo1->setFocus(); });
    Sauvegarde_du_texte = button("Sauvegarde_du_texte", [this] { Sauvegarde_du_texteClick(); });
    Sauvegarde_abandon = button("Sauvegarde_abandon", [this] { Sauvegarde_abandonClick(); });
    // Closes without recording: changes made since the last successful recording are dropped, as
    // the next showing reloads the content.
    OKBouton = button("OKBouton", [this] { done(QDialog::Rejected); });
    Label2 = label("Label2", true);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setMaxLength(kSequenceNameMax);
    QFont courier("Courier New");
    courier.setStyleHint(QFont::Monospace);
    courier.setPixelSize(16);
    Edit1->setFont(courier);
    Edite_nom = button("Edite_nom", [this] { Edit1->setFocus(); });
    Sauve_nom = button("Sauve_nom", [this] { Sauve_nomClick(); });

    auto* text_side = new QGridLayout;
    text_side->addWidget(Label1, 0, 0, 1, 2);
    text_side->addWidget(Memo1, 1, 0, 1, 2);
    text_side->addWidget(Edite_texte, 2, 0);
    text_side->addWidget(Sauvegarde_du_texte, 2, 1);
    text_side->addWidget(Sauvegarde_abandon, 3, 0);
    text_side->addWidget(OKBouton, 3, 1);
    text_side->addWidget(Label2, 4, 0, 1, 2);
    text_side->addWidget(Edit1, 5, 0, 1, 2);
    text_side->addWidget(Edite_nom, 6, 0);
    text_side->addWidget(Sauve_nom, 6, 1);
    text_side->setRowStretch(1, 1);

    auto* tags = new QGridLayout;
    int row = 0;
    Label4 = label("Label4", true);
    tags->addWidget(Label4, row++, 0, 1, 2);
    // Lays out one titled group, its buttons two to a row, and leaves `row` on the first free row
    // for the next group.
    auto group = [&](QLabel* title, TagGroup g) {
        tags->addWidget(title, row++, 0, 1, 2);
        int column = 0;
        for (const SequenceTagButton& t : sequence_tag_buttons()) {
            if (t.group != g) continue;
            // The handler keeps a reference to the table entry, so the table behind
            // sequence_tag_buttons() must outlive this window.
            auto* b = button(t.name, [this, &t] { insert_tag(t.name); });
            b->setText(QString::fromLatin1(t.caption));
            // A click must not take the focus away from the text being edited.
            b->setFocusPolicy(Qt::NoFocus);
            tags->addWidget(b, row, column);
            if (++column == 2) {
                column = 0;
                ++row;
            }
        }
        // A half-filled last row is still to be passed: three buttons fill row r and the first
        // cell of r + 1, so the next title goes to r + 2. After an even number the loop has
        // already moved on.
        if (column != 0) ++row;
    };
    Label7 = label("Label7");
    Label5 = label("Label5");
    Label6 = label("Label6");
    group(Label7, TagGroup::Personal);
    group(Label5, TagGroup::OtherStation);
    group(Label6, TagGroup::Miscellaneous);
    tags->setRowStretch(row, 1);

    auto* columns = new QHBoxLayout(this);
    columns->addLayout(text_side, 3);
    columns->addLayout(tags, 2);
    // The captions must be set before sizeHint() is read, or the fixed size would be computed for
    // empty labels and buttons.
    retranslate();
    // Of a fixed size, so that no window manager offers to maximize it.
    setFixedSize(sizeHint().expandedTo(kEditorSize));
}

void TForm5::retranslate()
{
    const SequenceEditorCaptions c = sequence_editor_captions(s_.Langue);
    Label4->setText("Macros:");
    Label7->setText(QString::fromUtf8(c.Label7));
    Label5->setText(QString::fromUtf8(c.Label5));
    Label6->setText(QString::fromUtf8(c.Label6));
    Label1->setText(QString::fromUtf8(c.Label1));
    Edite_texte->setText(QString::fromUtf8(c.Edite_texte));
    Sauvegarde_du_texte->setText(QString::fromUtf8(c.Sauvegarde_du_texte));
    Sauvegarde_abandon->setText(QString::fromUtf8(c.Sauvegarde_abandon));
    OKBouton->setText(QString::fromUtf8(c.OKBouton));
    Label2->setText(QString::fromUtf8(c.Label2));
    Edite_nom->setText(QString::fromUtf8(c.Edite_nom));
    Sauve_nom->setText(QString::fromUtf8(c.Sauve_nom));
}

void TForm5::showEvent(QShowEvent* e)
{
    // Content is read afresh here, so one window object can serve successive showings. The name
    // comes in cp1252 and is converted, while the caption is taken as UTF-8.
    const SequenceEditorContent content = open_sequence_editor(s_);
    Edit1->setText(QString::fromStdString(cp1252_to_utf8(content.name)));
    retranslate();
    Memo1->setPlainText(pane_text(content.text));
    setWindowTitle(QString::fromStdString(content.caption));
    Memo1->setFocus();
    Memo1->moveCursor(QTextCursor::End);
    QDialog::showEvent(e);
}

// The size check in type_character and the recording both use this conversion, so they measure and
// store the same bytes.
std::string TForm5::memo_text() const
{
    return data_text(Memo1->toPlainText());
}

void TForm5::hold_to_limit()
{
    const QString t = Memo1->toPlainText();
    std::size_t bytes = 0;
    qsizetype kept = 0;
    for (; kept < t.size(); ++kept) {
        bytes += t[kept] == QLatin1Char('\n') ? 2 : 1;  // a line break is CR LF in the file
        if (bytes > kSequenceTextMax) break;
    }
    if (kept == t.size()) return;
    // Without the blocker the removal below would emit textChanged and re-enter this function.
    const QSignalBlocker blocker(Memo1);
    QTextCursor cut(Memo1->document());
    // `kept` is the index of the first character that does not fit. With one byte left, a line
    // break counts two, so it goes entirely, along with all that follows it.
    cut.setPosition(static_cast<int>(kept));
    cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
}

// Inserts at the caret what the filter returns, which may differ from `c`. A refused character, or
// a full text, leaves the editor unchanged. A line break typed with one byte left passes the test
// here and is taken out again by hold_to_limit.
void TForm5::type_character(uint8_t c)
{
    const FilteredCharacter f = Filtre_edition(c);
    if (!f.accepted || memo_text().size() >= kSequenceTextMax) return;
    if (f.c == kCR) Memo1->textCursor().insertText(QStringLiteral("\n"));
    else Memo1->textCursor().insertText(QString::fromStdString(cp1252_to_utf8(std::string(1, char(f.c)))));
}

// Returning false lets the editor handle the key itself; true means the character has been dealt
// with here and must not be inserted a second time.
bool TForm5::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != Memo1 || e->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, e);
    auto* key = static_cast<QKeyEvent*>(e);
    // Editing and shortcut keys keep their meaning; only typed characters are filtered (a paste
    // goes through the filter in the editor's insertion hook).
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) return false;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        type_character(kCR);
        return true;
    }
    const QString typed = key->text();
    // Arrows and other keys without printable text go to the editor, as does Tab, which moves the
    // focus.
    if (typed.isEmpty() || !typed.at(0).isPrint()) return false;
    for (unsigned char c : utf8_to_cp1252(typed.toStdString())) type_character(c);
    return true;
}

// The tag goes in character by character, under the same filter and limit as typing. The length
// passed is the one before the insertion.
void TForm5::insert_tag(const char* button)
{
    for (unsigned char c : tag_button_insertion(button, memo_text().size())) type_character(c);
    Memo1->setFocus();
}

// The kavolin:: is needed: inside the class the plain name is the button, which hides the
// function.
bool TForm5::Sauvegarde_du_texteClick() { return kavolin::Sauvegarde_du_texte(s_, memo_text()); }

// A text that was not recorded stays in the editor, to be recorded again.
void TForm5::Sauvegarde_abandonClick()
{
    if (Sauvegarde_du_texteClick()) done(QDialog::Accepted);
}

void TForm5::Sauve_nomClick()
{
    // On failure the name stays in the edit; the message has said why.
    (void)kavolin::Sauve_nom(s_, utf8_to_cp1252(Edit1->text().toStdString()));
    Memo1->setFocus();
}

}  // namespace kavolin
