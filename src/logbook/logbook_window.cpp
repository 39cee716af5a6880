/*
 * Builds and runs the modal log book window, in which the operator pages through, filters,
 * changes, imports and exports contacts. The constructor creates the controls and texts once;
 * open_log_book then refreshes them through activate and blocks until the dialog closes. A click
 * goes to a handler that calls a log function on station_ and then redraws from the model with
 * show_page and show_counters. The commands on one contact take the record under the caret of
 * Memo1, so the caret's line has to be read before a redraw and put back after it. When a change
 * fails, the handlers for modifying, deleting one contact, compressing and importing read the log
 * from disk again.
 */
#include "logbook/logbook_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMouseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <thread>

#include "logbook/adif3_export.h"
#include "logbook/adif_import.h"
#include "logbook/adx_export.h"
#include "logbook/cabrillo_export.h"
#include "logbook/contest_journal.h"
#include "logbook/export_path.h"
#include "logbook/log_export.h"
#include "logbook/log_file.h"
#include "logbook/log_maintenance.h"
#include "logbook/log_view.h"
#include "logbook/modification_dialog.h"
#include "station/cp1252.h"
#include "station/language.h"
#include "station/station.h"
#include "widgets/pane_text_qt.h"
#include "widgets/window_text_qt.h"

namespace kavolin {

namespace {

constexpr int kFilteredMs = 200;   // "Filtered!" stays this long
constexpr int kFinishedMs = 1000;  // the end of an export, a compression, an archiving
constexpr int kImportPollMs = 50;  // how often the import's progress is shown

// The filters compare this text with the bytes of the records, and the exports take it as a file
// name, so it leaves Qt's Unicode here.
std::string cp1252_of(const QLineEdit* edit) { return utf8_to_cp1252(edit->text().toStdString()); }

// Created without text: retranslate, show_counters or the progress functions fill it later. The
// parent deletes it.
QLabel* titled_label(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

// A title over a control, as the layout stacks them.
QVBoxLayout* over(QWidget* title, QLayout* below)
{
    // Made without a parent; the layout it is later added to takes ownership. The same holds for
    // the rows below.
    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    column->addWidget(title);
    column->addLayout(below);
    return column;
}

QHBoxLayout* row_of(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(3);
    for (QWidget* w : widgets) row->addWidget(w);
    return row;
}

}  // namespace

// The order matters: retranslate writes to the controls made by build and also calls Form6, so
// both must exist before it runs. The child objects belong to this dialog and go with it.
TForm8::TForm8(Station& station, QWidget* parent) : QDialog(parent), station_(station)
{
    setObjectName("TForm8");
    setModal(true);
    Form6 = new TForm6(station, this);
    progress_timer_ = new QTimer(this);
    // Fires once for each start, so a finished message is hidden a single time and the timer then
    // rests.
    progress_timer_->setSingleShot(true);
    connect(progress_timer_, &QTimer::timeout, this, &TForm8::hide_progress);
    build();
    retranslate();
}

QPushButton* TForm8::button(const char* name)
{
    auto* b = new QPushButton(this);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default otherwise, and Enter typed in one of the boxes
    // would press one of them, possibly a command that changes the log.
    b->setAutoDefault(false);
    return b;
}

QToolButton* TForm8::arrow(const char* name, Qt::ArrowType type)
{
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setArrowType(type);
    b->setFixedSize(28, 16);
    return b;
}

void TForm8::build()
{
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    // Comes before the interaction flags, since setReadOnly sets flags of its own and would undo
    // them.
    Memo1->setReadOnly(true);
    // Read-only, yet with a caret: the commands act on the line that holds it.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A record stays on one row however narrow the window is; the horizontal bar brings its far
    // columns into view.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The box is made high enough for a full page, and other records are reached by the move
    // buttons, so there is nothing to scroll down to.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    // Equal character widths keep the blank-padded fields under their titles.
    font.setFixedPitch(true);
    font.setPixelSize(13);
    font.setUnderline(true);
    Memo1->setFont(font);
    QPalette aqua = Memo1->palette();
    aqua.setColor(QPalette::Base, QColor(0, 255, 255));
    aqua.setColor(QPalette::Text, Qt::black);
    Memo1->setPalette(aqua);
    const int lines = 2 + Page_size;  // the titles, a full page and a margin
    // The horizontal bar is permanent, so its height is counted in; otherwise it would cover the
    // last rows. With a Page_size of 10 this makes room for 12 text lines, the frame, the bar and
    // 10 spare pixels.
    Memo1->setFixedHeight(QFontMetrics(font).lineSpacing() * lines + 2 * Memo1->frameWidth() +
                          Memo1->horizontalScrollBar()->sizeHint().height() + 10);

    Nombre_enr = titled_label(this, "Nombre_enr");
    Num_dernier_QSO = titled_label(this, "Num_dernier_QSO");
    Label6 = titled_label(this, "Label6");
    Label6->setStyleSheet("font-weight: bold; color: darkred;");
    // The progress label keeps its place while hidden, so the row does not shift each time a
    // message comes and goes.
    QSizePolicy keep = Label6->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    Label6->setSizePolicy(keep);
    Label6->hide();
    Label1 = titled_label(this, "Label1");
    Label1->setFrameShape(QFrame::StyledPanel);
    Label1->setFrameShadow(QFrame::Sunken);
    // The status line is often empty; the minimum height stops the window from changing size when
    // a hint appears.
    Label1->setMinimumHeight(Label1->fontMetrics().height() + 6);

    unite = titled_label(this, "unite");
    unite_up = arrow("NAVIGATEUR_unite_up", Qt::UpArrow);
    unite_down = arrow("NAVIGATEUR_unite_down", Qt::DownArrow);
    page = titled_label(this, "page");
    page_up = arrow("NAVIGATEUR_page_up", Qt::UpArrow);
    page_down = arrow("NAVIGATEUR_page_down", Qt::DownArrow);
    Debut = button("Debut");
    Fin = button("Fin");

    Label3 = titled_label(this, "Label3");
    // One validator serves the three date boxes. It lets digits through and also an empty box,
    // which Parse_pair later reads as 0.
    auto* digits = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
    auto date_box = [&](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMaxLength(2);
        e->setValidator(digits);
        e->setFixedWidth(e->fontMetrics().horizontalAdvance("000") + 14);
        e->setAlignment(Qt::AlignCenter);
        return e;
    };
    Jour = date_box("Jour");
    Mois = date_box("Mois");
    annee = date_box("annee");
    Superieur = button("Superieur");
    egal = button("egal");
    Inferieur = button("Inferieur");
    // The widest sign sets one width for the three buttons, whose texts are the same in both
    // languages.
    for (QPushButton* b : {Superieur, egal, Inferieur}) b->setFixedWidth(b->fontMetrics().horizontalAdvance("=<") + 24);

    Label2 = titled_label(this, "Label2");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setMaxLength(15);
    Edit1->setFixedWidth(Edit1->fontMetrics().horizontalAdvance(QString(15, 'W')) * 2 / 3);
    Filtrage_call = button("Filtrage_call");
    Tout = button("Tout");

    Modification = button("Modification");
    Suppression_QSO = button("Suppression_QSO");
    Suppression = button("Suppression");
    Compression = button("Compression");
    Archivage = button("Archivage");
    Import_ADIF = button("Import_ADIF");
    Archives = button("Archives");
    Abandon = button("Abandon");

    auto name_box = [&](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMaxLength(100);
        // Wide enough to show a name of the default's length, although up to 100 characters can be
        // typed and scrolled.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance("Export 00-00-00") + 40);
        return e;
    };
    Label4 = titled_label(this, "Label4");
    Editeur_nom_de_fichier_texte = name_box("Editeur_nom_de_fichier_texte");
    Label5 = titled_label(this, "Label5");
    Export_TXT = button("Export_TXT");
    Label8 = titled_label(this, "Label8");
    // This one name serves the two ADIF 3 exports and the Cabrillo one as well; the extension
    // chosen by the kind of export tells the files apart.
    Editeur_nom_de_fichier_ADIF = name_box("Editeur_nom_de_fichier_ADIF");
    Label9 = titled_label(this, "Label9");
    EXPORT_ADI = button("EXPORT_ADI");
    EXPORT_ADIF3 = button("EXPORT_ADIF3");
    EXPORT_ADX = button("EXPORT_ADX");
    EXPORT_CABRILLO = button("EXPORT_CABRILLO");

    // Rows: the page and its counters; moving and the date filter; the call filter; changing;
    // exporting; the hints. Each row fits a 1024-pixel screen in both languages.
    auto* counters = row_of({Nombre_enr, Num_dernier_QSO});
    counters->setSpacing(24);
    // The stretch takes up the spare width and holds the progress label against the right edge.
    counters->addStretch(1);
    counters->addWidget(Label6);

    auto* moves = new QHBoxLayout;
    auto* unite_pair = new QVBoxLayout;
    unite_pair->setSpacing(0);
    unite_pair->addWidget(unite_up);
    unite_pair->addWidget(unite_down);
    auto* page_pair = new QVBoxLayout;
    page_pair->setSpacing(0);
    page_pair->addWidget(page_up);
    page_pair->addWidget(page_down);
    moves->addLayout(over(unite, unite_pair));
    moves->addSpacing(12);
    moves->addLayout(over(page, page_pair));
    moves->addSpacing(12);
    moves->addWidget(Debut, 0, Qt::AlignBottom);
    moves->addWidget(Fin, 0, Qt::AlignBottom);
    moves->addSpacing(24);
    auto* date = row_of({Jour, Mois, annee});
    date->addSpacing(6);
    date->addWidget(Superieur);
    date->addWidget(egal);
    date->addWidget(Inferieur);
    moves->addLayout(over(Label3, date));
    moves->addStretch(1);

    auto* call = new QHBoxLayout;
    call->addLayout(over(Label2, row_of({Edit1, Filtrage_call})));
    call->addWidget(Tout, 0, Qt::AlignBottom);
    call->addStretch(1);

    auto* changes = row_of({Modification, Suppression_QSO, Suppression, Compression, Archivage, Archives, Import_ADIF});
    changes->addStretch(1);
    // The export rows are full: the contest's own export stands where there is room.
    changes->addWidget(EXPORT_CABRILLO);
    changes->addWidget(Abandon);

    auto* exports = new QHBoxLayout;
    exports->addLayout(over(Label4, row_of({Editeur_nom_de_fichier_texte, Label5, Export_TXT})));
    exports->addSpacing(24);
    exports->addLayout(over(Label8, row_of({Editeur_nom_de_fichier_ADIF, Label9, EXPORT_ADI, EXPORT_ADIF3, EXPORT_ADX})));
    exports->addStretch(1);

    // Setting the layout on the dialog gives the nested rows an owner once they are added.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(Memo1);
    layout->addLayout(counters);
    layout->addLayout(moves);
    layout->addLayout(call);
    layout->addSpacing(6);
    layout->addLayout(changes);
    layout->addSpacing(6);
    layout->addLayout(exports);
    layout->addWidget(Label1);

    // Mouse events of a scrolling text box arrive at its viewport, not at the box itself, so the
    // filter for the double click has to sit there.
    Memo1->viewport()->installEventFilter(this);

    // Down means towards later contacts and up towards earlier ones, as the page lists them.
    connect(unite_down, &QToolButton::clicked, this, [this] { move(LogMove::Next_QSO); });
    connect(unite_up, &QToolButton::clicked, this, [this] { move(LogMove::Previous_QSO); });
    connect(page_down, &QToolButton::clicked, this, [this] { move(LogMove::Next_page); });
    connect(page_up, &QToolButton::clicked, this, [this] { move(LogMove::Previous_page); });
    connect(Debut, &QPushButton::clicked, this, [this] { move(LogMove::Debut); });
    connect(Fin, &QPushButton::clicked, this, [this] { move(LogMove::Fin); });
    connect(Superieur, &QPushButton::clicked, this, [this] { date_filter(DateTest::Superieur); });
    connect(egal, &QPushButton::clicked, this, [this] { date_filter(DateTest::Egal); });
    connect(Inferieur, &QPushButton::clicked, this, [this] { date_filter(DateTest::Inferieur); });
    connect(Filtrage_call, &QPushButton::clicked, this, &TForm8::FiltrageClick);
    connect(Tout, &QPushButton::clicked, this, &TForm8::ToutClick);
    connect(Modification, &QPushButton::clicked, this, &TForm8::ModificationClick);
    connect(Suppression_QSO, &QPushButton::clicked, this, &TForm8::Suppression_QSOClick);
    connect(Suppression, &QPushButton::clicked, this, &TForm8::SuppressionClick);
    connect(Compression, &QPushButton::clicked, this, &TForm8::CompressionClick);
    connect(Archivage, &QPushButton::clicked, this, &TForm8::ArchivageClick);
    connect(Import_ADIF, &QPushButton::clicked, this, &TForm8::Import_ADIFClick);
    connect(Archives, &QPushButton::clicked, this, &TForm8::ArchivesClick);
    // The five export buttons share one handler, which picks the writer from the kind.
    connect(Export_TXT, &QPushButton::clicked, this, [this] { export_present(ExportKind::Text); });
    connect(EXPORT_ADI, &QPushButton::clicked, this, [this] { export_present(ExportKind::Adif); });
    connect(EXPORT_ADIF3, &QPushButton::clicked, this, [this] { export_present(ExportKind::Adif3); });
    connect(EXPORT_ADX, &QPushButton::clicked, this, [this] { export_present(ExportKind::Adx); });
    connect(EXPORT_CABRILLO, &QPushButton::clicked, this, [this] { export_present(ExportKind::Cabrillo); });
    connect(Abandon, &QPushButton::clicked, this, &QDialog::reject);
}

// Runs at construction and again at each opening, so a language changed in between takes effect.
// The hints quote the export names, which is why activate fills those boxes first.
void TForm8::retranslate()
{
    const uint8_t l = station_.Langue;
    // Sets a text only on push buttons and labels; another widget gets just its hint. Without
    // hint_en the existing status tip is left as it is.
    auto set = [l](QWidget* w, const char* en, const char* fr, const char* hint_en = nullptr,
                   const char* hint_fr = nullptr) {
        if (auto* b = qobject_cast<QPushButton*>(w)) b->setText(choose(l, en, fr));
        if (auto* label = qobject_cast<QLabel*>(w)) label->setText(choose(l, en, fr));
        if (hint_en) w->setStatusTip(choose(l, hint_en, hint_fr));
    };
    setWindowTitle(choose(l, "LOG BOOK", "CARNET DE TRAFIC"));
    set(Abandon, "Exit", "Abandon");
    set(page, "Page by page", "Page par page");
    set(unite, "QSO by QSO", "QSO par QSO");
    set(Label3, "  Day   /  Month / Year", "  Jour   /  Mois  / Année");
    set(Superieur, ">=", ">=", "Select present QSO records which date is superior or equal than the chosen one",
        "Sélectionne les QSO présents dont la date est supérieure ou égale à celle choisie");
    set(egal, "=", "=", "Select present QSO records which date is equal than the chosen one",
        "Sélectionne les QSO présents dont la date est égale à celle choisie");
    set(Inferieur, "=<", "=<", "Select present QSO records which date is inferior or equal than the chosen one",
        "Sélectionne les QSO présents dont la date est inférieure ou égale à celle choisie");
    set(Label2, "Filter editor", "Editeur du filtre");
    set(Filtrage_call, "Call filter", "Filtre sur indicatif", "Call filter, with the call written on the filter editor",
        "Filtre sur l'indicatif proposé dans l'éditeur du filtre");
    set(Tout, "Display all", "Affiche tout", "Display all the QSO records of the log book",
        "Affichage de tous les enregistrements de QSO du carnet de trafic");
    set(Debut, "Log start", "Début du log", "Display the first present QSO records",
        "Affichage des premiers enregistrements de QSO présents");
    set(Fin, "Log end", "Fin du log", "Display the last present QSO records",
        "Affichage des derniers enregistrements de QSO présents");
    // The arrows are tool buttons, so the empty texts are ignored and only the hint is set.
    for (QWidget* w : {static_cast<QWidget*>(unite_up), static_cast<QWidget*>(unite_down)})
        set(w, "", "", "Next or preceding QSO", "QSO suivant ou précédent");
    for (QWidget* w : {static_cast<QWidget*>(page_up), static_cast<QWidget*>(page_down)})
        set(w, "", "", "Next or preceding page of QSO", "Page de QSO suivante ou précédente");
    set(Suppression, "Delete all", "Supprime tout", "Delete all the present QSO records",
        "Supprime tous les enregistrements de QSO présents ");
    set(Suppression_QSO, "Delete QSO", "Supprime le QSO", "Delete the QSO located under the cursor",
        "Supprime le QSO situé sous le curseur");
    set(Modification, "QSO modification", "Modification du QSO", "Modify the QSO located under the cursor",
        "Modification du QSO situé sous le curseur");
    set(Compression, "Compression", "Compression", "File compression (suppression of deleted QSO)",
        "Compression du fichier (enlèvement des QSO supprimés)");
    set(Archivage, "Archiving", "Archivage", "Log file archiving in an .ARC file",
        "Archivage du fichier log dans un fichier .ARC");
    set(Archives, "Archives...", "Archives...", "Read the archive and the earlier ones kept beside it",
        "Lecture de l'archive et des précédentes conservées à côté");
    set(Import_ADIF, "Import ADIF...", "Importer ADIF...",
        "Import the contacts of another logger's ADIF file (.adi or .adx); those already in the log are skipped",
        "Importation des contacts du fichier ADIF d'un autre carnet (.adi ou .adx) ; ceux déjà présents sont ignorés");
    set(Label4, "Export file name", "Nom du fichier d'exportation");
    set(Label8, "Export file name", "Nom du fichier d'exportation");
    // The extension is shown beside the box and comes from the same function as in the hints.
    Label5->setText(QString(" ") + export_extension(ExportFormat::Text));
    Label9->setText(QString(" ") + export_extension(ExportFormat::Adif));

    const QString text_file = Editeur_nom_de_fichier_texte->text() + export_extension(ExportFormat::Text);
    const QString adif_name = Editeur_nom_de_fichier_ADIF->text();
    Export_TXT->setText(in_language(l, "Export in text format", "Exportation en format texte"));
    Export_TXT->setStatusTip(in_language(l, "Export present QSO records, on the text file ",
                                         "Exportation des QSO présents dans le fichier texte ") +
                             text_file);
    EXPORT_ADI->setText(in_language(l, "Export in ADIF format", "Exportation en format ADIF"));
    EXPORT_ADI->setStatusTip(in_language(l, "Export present QSO records, on the ADIF file ",
                                         "Exportation des QSO présents dans le fichier ADIF ") +
                             adif_name + export_extension(ExportFormat::Adif));
    EXPORT_ADIF3->setText(in_language(l, "Standard ADIF 3 (.adi)", "ADIF 3 standard (.adi)"));
    EXPORT_ADIF3->setStatusTip(
        in_language(l, "Export present QSO records in standard ADIF 3.1.4 for other loggers, on the file ",
                    "Exportation des QSO présents en ADIF 3.1.4 standard pour d'autres carnets, dans le fichier ") +
        adif_name + export_extension(ExportFormat::Adif3));
    EXPORT_ADX->setText("ADIF 3 XML (.adx)");
    EXPORT_ADX->setStatusTip(
        in_language(l, "Export present QSO records in ADIF 3.1.4 XML, accents kept, for other loggers, on the file ",
                    "Exportation des QSO présents en ADIF 3.1.4 XML, accents conservés, pour d'autres carnets, dans "
                    "le fichier ") +
        adif_name + export_extension(ExportFormat::Adx));
    // A null contest means that none is in force: the Cabrillo button is then hidden and its hint,
    // which needs the contest's id, is skipped.
    const Contest* contest = contest_in_force(station_.contest);
    EXPORT_CABRILLO->setVisible(contest != nullptr);
    EXPORT_CABRILLO->setText(QString("Cabrillo (") + export_extension(ExportFormat::Cabrillo) + ")");
    if (contest) {
        // The length is passed along, so the id need not end in a zero byte.
        const QString id = QString::fromLatin1(contest->id.data(), static_cast<qsizetype>(contest->id.size()));
        EXPORT_CABRILLO->setStatusTip(
            in_language(l, "Export the contest journal of ", "Exportation du journal du concours ") + id +
            in_language(l, " as the sponsor's Cabrillo 3.0 log, on the file ",
                        " en log Cabrillo 3.0 pour l'organisateur, dans le fichier ") +
            adif_name + export_extension(ExportFormat::Cabrillo));
    }
    // The counters' sentences depend on the language too, and the modification dialog has texts of
    // its own.
    show_counters();
    Form6->retranslate();
}

// Puts the window in its opening state. The present list is not reloaded here, so a filter applied
// earlier still holds in the model.
void TForm8::activate()
{
    // As wide as the screen allows, for the long records, and only as high as the layout asks. The
    // size is left alone when there is no screen.
    if (QScreen* sc = screen()) resize(sc->availableGeometry().width() - 1, sizeHint().height());
    const QString name = pane_text(Default_export_name(station_));
    Editeur_nom_de_fichier_texte->setText(name);
    Editeur_nom_de_fichier_ADIF->setText(name);
    Jour->setText("01");
    Mois->setText("01");
    annee->setText("01");
    Edit1->clear();
    retranslate();
    // Clears what an earlier opening left in the status line, whether a hint or the name of an
    // exported file.
    Label1->clear();
    hide_progress();
    show_page();
    show_counters();
    focus_page();
    if (first_opening_) {
        // Setting the page text leaves the caret on the titles, where no command finds a record;
        // on the first opening it moves to the first record. With an empty list that line does not
        // exist and the caret stays.
        first_opening_ = false;
        put_caret_on_line(1);
    }
}

// exec runs its own event loop, so the caller continues only after the window is closed.
void TForm8::open_log_book()
{
    activate();
    exec();
}

bool TForm8::event(QEvent* e)
{
    // The hints show in the window's own status line.
    if (e->type() == QEvent::StatusTip) {
        // Qt passes the tip of the control under the pointer up through its parents to this
        // dialog, and sends an empty one when the pointer leaves, which clears the line.
        Label1->setText(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QDialog::event(e);
}

bool TForm8::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Memo1->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        const auto* click = static_cast<QMouseEvent*>(e);
        if (click->button() == Qt::LeftButton) {
            // The caret must move before the command runs, since ModificationClick looks up the
            // record by the caret's line. Returning true afterwards keeps the text box from also
            // selecting the word under the pointer.
            Memo1->setTextCursor(Memo1->cursorForPosition(click->position().toPoint()));
            ModificationClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// Redraws from the model without reading the file. Replacing the text sends the caret back to the
// titles, so a handler that wants to keep its line notes it first and calls put_caret_on_line
// afterwards.
void TForm8::show_page()
{
    QString text = pane_text(Show_page(station_.log));
    text.chop(1);  // no empty line under the page for the caret to land on
    Memo1->setPlainText(text);
    Memo1->verticalScrollBar()->setValue(0);  // the titles stay in sight
}

void TForm8::show_counters()
{
    const LogCounters c = Show_counters(station_);
    // The counters' texts are the program's own, in UTF-8 already.
    Nombre_enr->setText(QString::fromStdString(c.Nombre_enr));
    Num_dernier_QSO->setText(QString::fromStdString(c.Num_dernier_QSO));
}

// Without wrapping, each page line is one block.
int TForm8::caret_line() const { return Memo1->textCursor().blockNumber(); }

void TForm8::put_caret_on_line(int line)
{
    const QTextBlock block = Memo1->document()->findBlockByNumber(std::max(line, 0));
    if (!block.isValid()) return;
    QTextCursor c(block);
    Memo1->setTextCursor(c);
}

// A click on a push button takes the focus; giving it back lets the arrow keys move the caret
// through the records again.
void TForm8::focus_page() { Memo1->setFocus(); }

// The way back after a failed change, when memory may no longer agree with the file. Every present
// record is loaded again, so filters are lost.
void TForm8::show_log_as_on_disk()
{
    Load_log(station_);
    show_page();
    show_counters();
}

void TForm8::show_progress(LogProgress p, int hide_after_ms)
{
    // A timer still running for an earlier message would otherwise hide this one too soon.
    progress_timer_->stop();
    Label6->setText(Progress_text(station_.Langue, p));
    Label6->show();
    // Painted at once, because the work that usually follows keeps the event loop from running and
    // the label would appear only after it.
    Label6->repaint();
    // Without a positive delay the text stays until hide_progress or the next message.
    if (hide_after_ms > 0) progress_timer_->start(hide_after_ms);
}

void TForm8::hide_progress()
{
    progress_timer_->stop();
    Label6->hide();
    Label6->clear();
}

void TForm8::move(LogMove m)
{
    if (!Move_page(station_.log, m)) return;
    const int line = caret_line();
    show_page();
    focus_page();
    put_caret_on_line(line);
    show_counters();
}

// The common course of both filters: `apply` shortens the present list, then page and counters
// follow it.
void TForm8::filter(const std::function<void(LogBook&)>& apply)
{
    show_progress(LogProgress::Filtered);
    apply(station_.log);
    show_page();
    show_counters();
    // Shown a second time to start the short delay only now, after the work; started earlier, it
    // would count the filtering as display time.
    show_progress(LogProgress::Filtered, kFilteredMs);
    focus_page();
}

void TForm8::date_filter(DateTest t)
{
    filter([&](LogBook& log) { Date_filter(log, t, cp1252_of(Jour), cp1252_of(Mois), cp1252_of(annee)); });
}

void TForm8::FiltrageClick()
{
    filter([&](LogBook& log) { Call_filter(log, cp1252_of(Edit1)); });
}

void TForm8::ToutClick()
{
    // The qualified name is needed, since inside this class Tout alone means the button. If
    // loading fails the list is empty, and the page is redrawn to show just that.
    kavolin::Tout(station_);
    show_page();
    show_counters();
    focus_page();
}

void TForm8::ModificationClick()
{
    const int line = caret_line();
    const int32_t r = Record_under_line(station_.log, line);
    if (r != 0) {
        // Current_QSO carries the contact between the steps: filled from the record here, edited
        // by the dialog, and written back by Save_modification. It must be filled before the
        // dialog opens.
        Fill_current_QSO(station_, r);
        if (Form6->modify_current_qso()) {
            // The record number was taken before the dialog opened. Records appended by another
            // program meanwhile do not shift it, and Save_modification refuses to write if the
            // file was changed in another way.
            if (Save_modification(station_, r)) {
                show_page();
                put_caret_on_line(line);
            } else {
                show_log_as_on_disk();
            }
        }
    }
    focus_page();
}

void TForm8::Suppression_QSOClick()
{
    const int line = caret_line();
    // Checked first so that a negative result from Delete_QSO can mean only that the file was not
    // changed, which calls for a reload.
    if (Record_under_line(station_.log, line) != 0) {
        const int back_to = Delete_QSO(station_, line);
        if (back_to < 0) {
            show_log_as_on_disk();
        } else {
            show_page();
            show_counters();
            put_caret_on_line(back_to);
        }
    }
    focus_page();
}

void TForm8::SuppressionClick()
{
    focus_page();
    // Asks the operator, reports failures and reloads the log itself if the list no longer matches
    // the file. Whatever the answer, the redraw below shows the list as it now stands.
    Delete_all(station_);
    show_page();
    show_counters();
    focus_page();
}

void TForm8::CompressionClick()
{
    show_progress(LogProgress::Compressing);
    if (Compress_log(station_)) {
        // Compress_log has already reloaded the log, so drawing is enough here. The whole log is
        // on show afterwards, without the earlier filters.
        show_page();
        show_counters();
        show_progress(LogProgress::Compressed, kFinishedMs);
    } else {
        hide_progress();
        show_log_as_on_disk();
    }
    focus_page();
}

void TForm8::ArchivageClick()
{
    show_progress(LogProgress::Archiving);
    // The log's own file is not rewritten by archiving, so the page is not redrawn; a failure has
    // been reported by then and only the progress text is left to remove.
    if (Archive_log(station_))
        show_progress(LogProgress::Archived, kFinishedMs);
    else
        hide_progress();
    focus_page();
}

// Importing has two stages: read_import only reads the chosen file, and can be cancelled, then
// Take_in_import changes the log on the window's own thread.
void TForm8::Import_ADIFClick()
{
    const uint8_t l = station_.Langue;
    const QString file = QFileDialog::getOpenFileName(
        this, choose(l, "Import ADIF", "Importer ADIF"), import_folder_,
        choose(l, "ADIF files (*.adi *.adx *.ADI *.ADX);;All files (*)",
               "Fichiers ADIF (*.adi *.adx *.ADI *.ADX);;Tous les fichiers (*)"));
    focus_page();
    if (file.isEmpty()) return;
    // Remembered so that the next import opens in the same folder; a cancelled choice returned
    // above and leaves it unchanged.
    import_folder_ = QFileInfo(file).absolutePath();
    const std::string path = file.toStdString();
    const ImportedFile read = read_import(path);
    ImportSummary summary;
    if (read.cancelled) {
        focus_page();
        return;  // nothing was written
    }
    if (Take_in_import(station_, path, read, summary)) {
        show_page();
        show_counters();
        // Reported after the redraw, so the new contacts are already on the page behind the
        // message.
        Report_import_summary(station_, summary);
    } else {
        show_log_as_on_disk();
    }
    focus_page();
}

// The file is read on a thread of its own, so that the window stays live: the progress shows,
// and Cancel ends the read with nothing written.
ImportedFile TForm8::read_import(const std::string& path)
{
    const uint8_t l = station_.Langue;
    // This and the next two variables are shared with the reading thread by reference, so they
    // must outlive it; the join before the return guarantees that.
    ImportProgress progress;
    ImportedFile read;
    std::atomic<bool> done{false};
    QProgressDialog dialog(choose(l, "Reading the file...", "Lecture du fichier..."), choose(l, "Cancel", "Abandon"), 0,
                           1000, this);
    dialog.setObjectName("import_progress");
    dialog.setWindowTitle(choose(l, "Import ADIF", "Importer ADIF"));
    dialog.setWindowModality(Qt::WindowModal);
    // With these two left on, reaching 1000 would reset and close the dialog by itself while the
    // reader may still be finishing.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    // Shown at once instead of after Qt's usual wait for long operations.
    dialog.setMinimumDuration(0);
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kImportPollMs);
    // Cancelling only raises the flag. The loop below goes on until the reader has noticed it and
    // returned, so the thread is never abandoned.
    connect(&dialog, &QProgressDialog::canceled, &dialog, [&] { progress.cancel = true; });
    connect(&poll, &QTimer::timeout, &dialog, [&] {
        // The total is 0 until the reader has set it, and dividing must wait for that. Then 3000
        // done of 12000 gives 250 on the scale of 1000, and the minimum caps the value at the end
        // of the scale.
        if (progress.total > 0)
            dialog.setValue(static_cast<int>(std::min<int64_t>(1000, progress.done * 1000 / progress.total)));
        // The poll is what ends the loop, so the window reacts at most about one interval after
        // the reader finishes.
        if (done) loop.quit();
    });
    // The thread touches no widget, as Qt allows those only on the main thread; it speaks through
    // `progress` and `done`. `done` is set last, after the whole result is stored.
    std::thread reader([&] {
        read = Read_import_file(station_, path, &progress);
        done = true;
    });
    poll.start();
    dialog.show();
    loop.exec();
    // Required before `read` is used and before the locals disappear; destroying a std::thread
    // that is still joinable would end the program.
    reader.join();
    return read;
}

void TForm8::ArchivesClick()
{
    focus_page();
    const uint8_t l = station_.Langue;
    // With no archive there is nothing to choose from, so a message takes the place of the dialog.
    const std::vector<int32_t> numbers = Archive_numbers(station_);
    if (numbers.empty()) {
        station_.messages.information(choose(l, "There is no archive yet.", "Il n'y a pas encore d'archive."));
        return;
    }
    QDialog dialog(this);
    dialog.setObjectName("archives");
    dialog.setWindowTitle(choose(l, "Archives", "Archives"));
    auto* choice = new QComboBox(&dialog);
    choice->setObjectName("archive_choice");
    // Each entry carries its archive number as data, so the file is found by number and not by the
    // displayed name. The list is filled before the signal is connected, so filling it does not
    // start a read.
    for (const int32_t n : numbers) choice->addItem(pane_text(Archive_file_name(station_.log, n)), n);
    auto* text = new QPlainTextEdit(&dialog);
    text->setObjectName("archive_text");
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The page's fixed-pitch font, so the fields of archived records line up as well.
    text->setFont(Memo1->font());
    auto* close = new QPushButton(choose(l, "Exit", "Abandon"), &dialog);
    connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    // The text is replaced even when the read fails: Archive_page has given its message by then,
    // and the previous archive's lines must not remain under the new name.
    const auto show = [&] {
        std::string lines;
        Archive_page(station_, choice->currentData().toInt(), lines);
        text->setPlainText(pane_text(lines));
    };
    connect(choice, &QComboBox::currentIndexChanged, &dialog, show);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(choice);
    layout->addWidget(text);
    layout->addWidget(close, 0, Qt::AlignRight);
    dialog.resize(width(), height());
    // The local function, not the dialog's own show: it loads the entry selected at the start, for
    // which no change signal comes.
    show();
    dialog.exec();
    focus_page();
}

// Writes the file for one kind of export and reports it. Text uses the first name box, the other
// kinds the second.
void TForm8::export_present(ExportKind kind)
{
    focus_page();
    // With an empty list no progress is announced, but the export function is still called and its
    // result decides what follows.
    if (station_.log.Present_count() > 0) show_progress(LogProgress::Exporting);
    bool ok = false;
    // Only the two ADIF 3 exports receive it to fill in; for the other kinds it reaches the report
    // as constructed.
    AdifExportSummary summary;
    const std::string text_name = cp1252_of(Editeur_nom_de_fichier_texte);
    const std::string adif_name = cp1252_of(Editeur_nom_de_fichier_ADIF);
    switch (kind) {
    case ExportKind::Text: ok = Export_text(station_, text_name); break;
    case ExportKind::Adif: ok = Export_ADIF(station_, adif_name); break;
    case ExportKind::Adif3: ok = Export_ADIF3(station_, adif_name, &summary); break;
    case ExportKind::Adx: ok = Export_ADX(station_, adif_name, &summary); break;
    case ExportKind::Cabrillo: {
        CabrilloSummary contacts;
        const Outcome outcome = Export_cabrillo(station_, adif_name, contacts);
        ok = outcome.ok();
        // Unlike the others this export returns an Outcome, so its failure is reported here, and
        // its contact summary is shown here on success.
        if (!ok) Report_journal_failure(station_, outcome);
        else station_.messages.information(Cabrillo_summary_text(station_.Langue, contacts));
        break;
    }
    }
    // Built from the same box and kind as the export itself, so the status line names the file
    // just written.
    const std::string written = export_file_name(kind, kind == ExportKind::Text ? text_name : adif_name);
    if (ok) {
        show_progress(LogProgress::Exported, kFinishedMs);
        // Where it went, in the status line, until the next hint.
        Label1->setText(QString::fromStdString(Export_written_line(station_, written)));
        Report_export_summary(station_, summary);
    } else {
        hide_progress();
    }
    focus_page();
}

}  // namespace kavolin
