/*
 * Builds the reception/transmission window and stands between its widgets and the engine. Clicks
 * and keys go to free functions that work on the shared Station; the engine answers through the
 * view methods near the end, which change widgets and decide nothing. open_window must run first:
 * it claims the port and sound card, installs this window as the station's view, shows it and lets
 * activate start the timer whose ticks drive the engine. closeEvent undoes this, and launch adds a
 * local event loop that lasts until the close. Text from the engine is Windows-1252 and is
 * converted on its way to Qt.
 */
#include "console/rxtx_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#include "console/filtered_editor_widget.h"
#include "console/rxtx_access_keys.h"
#include "console/rxtx_captions.h"
#include "console/rxtx_layout.h"
#include "console/rxtx_session.h"
#include "console/sequences.h"
#include "logbook/log_area_widget.h"
#include "logbook/qso_entry.h"
#include "receive/band_pane_widget.h"
#include "receive/gain_controls_widget.h"
#include "receive/receive_control.h"
#include "receive/spectrum.h"
#include "receive/spectrum_place_widget.h"
#include "rig/rig_frequency_widget.h"
#include "settings/configuration.h"
#include "station/callsign.h"
#include "station/cp1252.h"
#include "station/language.h"
#include "station/station.h"
#include "transmit/mode_switch.h"
#include "widgets/callsign_highlighter_qt.h"
#include "widgets/message_boxes_dialog.h"
#include "widgets/pane_text_qt.h"
#include "widgets/window_placement_qt.h"
#include "widgets/window_text_qt.h"

namespace kavolin {

namespace {

constexpr int kSpectrumHeight = 121;  // pixels
constexpr int kLampColumn = 60;       // pixels: the four lamp groups beside the spectrum
constexpr int kLampGap = 8;           // pixels between the spectrum and its lamps

// QString::fromStdString reads UTF-8, so a Windows-1252 byte above 127 has to be converted first
// or it would show as a broken character.
QString text_of(const std::string& cp1252) { return QString::fromStdString(cp1252_to_utf8(cp1252)); }

// Both columns open with a title over a read-only pane.
QVBoxLayout* pane_column(QWidget* column, QLabel*& title, const char* title_name, QPlainTextEdit*& pane,
                         const char* pane_name)
{
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(2, 1, 2, 1);
    v->setSpacing(3);
    title = named(new QLabel, title_name);
    v->addWidget(title);
    pane = named(new QPlainTextEdit, pane_name);
    pane->setReadOnly(true);
    v->addWidget(pane);
    return v;
}

QLabel* lamp(const char* name)
{
    auto* l = named(new QLabel, name);
    // paint changes nothing but the palette's Window colour, which shows because the label fills
    // its own background.
    l->setAutoFillBackground(true);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setFixedSize(16, 12);
    return l;
}

void paint(QLabel* l, Colour c)
{
    QColor colour = QApplication::palette().color(QPalette::Button);
    if (c == Colour::Red) colour = Qt::red;
    else if (c == Colour::Green) colour = QColor(0, 128, 0);
    QPalette p = l->palette();
    // Setting a palette makes the label repaint, so a lamp told to show the colour it already has
    // is left alone.
    if (p.color(QPalette::Window) == colour) return;
    p.setColor(QPalette::Window, colour);
    l->setPalette(p);
}

// Alt and a key, AltGr (Alt with Ctrl) aside: an access key.
bool alt_key(const QKeyEvent* e)
{
    return (e->modifiers() & Qt::AltModifier) && !(e->modifiers() & Qt::ControlModifier);
}

QGroupBox* lamp_group(const char* name, std::initializer_list<QLabel*> lamps)
{
    auto* g = named(new QGroupBox, name);
    auto* h = new QHBoxLayout(g);
    h->setContentsMargins(4, 2, 4, 2);
    for (QLabel* l : lamps) h->addWidget(l);
    return g;
}

}  // namespace

// The widgets must exist before they are connected, and they must hang under this window before
// retranslate, which looks many of them up by object name. The timer is set up here but stands
// still until activate starts it.
TForm3::TForm3(Station& station, QWidget* parent) : QWidget(parent), s_(station)
{
    setObjectName(QStringLiteral("Form3"));
    build();
    connect_controls();
    connect_keys();
    timer_ = named(new QTimer(this), "Timer1");
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(1);
    connect(timer_, &QTimer::timeout, this, &TForm3::tick);
    retranslate();
}

TForm3::~TForm3()
{
    // Destroyed while still installed, the window would leave the engine calling a dead view.
    // After an ordinary close the station has its earlier view back and nothing happens here.
    if (s_.view == this) s_.view = previous_view_;
}

void TForm3::build()
{
    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    left_column_ = new QWidget;
    right_column_ = new QWidget;
    build_left_column(left_column_);
    build_right_column(right_column_);
    // Equal stretch gives each column half the width, the same share rxtx_pane_size counts on for
    // a pane.
    top->addWidget(left_column_, 1);
    top->addWidget(right_column_, 1);
    // Their height is the fit's; until then, the smallest.
    for (QPlainTextEdit* m : {memo1_, memo2_}) m->setFixedHeight(kPaneMinimumHeight);
}

void TForm3::build_left_column(QWidget* column)
{
    QVBoxLayout* v = pane_column(column, label9_, "Label9", memo2_, "Memo2");

    label11_ = named(new QLabel, "Label11");
    label11_->setAutoFillBackground(true);
    QPalette navy = label11_->palette();
    navy.setColor(QPalette::Window, QColor(0, 0, 128));
    label11_->setPalette(navy);
    label11_->setFixedSize(16, 16);
    label11_->hide();
    heure_date_ = named(new QLabel, "heure_date");
    auto* editor_titles = new QHBoxLayout;
    label12_ = named(new QLabel, "Label12");
    label6_ = named(new QLabel, "Label6");
    editor_titles->addWidget(label12_);
    editor_titles->addStretch();
    editor_titles->addWidget(heure_date_);
    editor_titles->addStretch();
    editor_titles->addWidget(label6_);
    v->addLayout(editor_titles);
    editor_ = named(new FilteredEditor, "MEMO_EDITEUR");
    editor_->type_character = [this](uint8_t c) { type_character(c); };
    editor_->setContextMenuPolicy(Qt::NoContextMenu);
    editor_->setMinimumHeight(60);
    // The one item of this column with a stretch factor: Memo2 has a fixed height, so height left
    // over goes to the editor, which keeps at least its 60 pixels.
    v->addWidget(editor_, 1);

    auto* tools = new QHBoxLayout;
    button1_ = named(new QPushButton, "Button1");
    fichier_ = named(new QPushButton, "Fichier");
    macros_ = named(new QPushButton, "MACROS");
    button6_ = named(new QPushButton, "Button6");
    button6_->setEnabled(false);
    button6_->setFixedWidth(8);
    date_heure_ = named(new QPushButton, "date_et_heure");
    const std::initializer_list<QWidget*> tool_widgets = {button1_, fichier_, macros_, button6_, date_heure_, label11_};
    for (QWidget* w : tool_widgets) tools->addWidget(w);
    tools->addStretch();
    v->addLayout(tools);

    envoi_sequences_ = named(new QGroupBox, "Envoi_sequences");
    auto* seq = new QGridLayout(envoi_sequences_);
    seq->setContentsMargins(4, 2, 4, 4);
    seq->setSpacing(3);
    for (std::size_t i = 0; i < sequences_.size(); ++i) {
        sequences_[i] = new QPushButton;
        sequences_[i]->setObjectName(QStringLiteral("Sequence%1").arg(i + 1));
        // The filter is there for the right button, which opens the sequence's editor: QPushButton
        // emits clicked for the left button alone.
        sequences_[i]->installEventFilter(this);
        // Eight names of up to six characters share the row evenly.
        sequences_[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        seq->addWidget(sequences_[i], 0, static_cast<int>(i));
    }
    v->addWidget(envoi_sequences_);
    gain_controls_ = new GainControls(s_);
    v->addWidget(gain_controls_);

    group6_ = named(new QGroupBox, "GroupBox6");
    auto* modes = new QHBoxLayout(group6_);
    modes->setContentsMargins(4, 2, 4, 4);
    edition_ = named(new QPushButton, "Bouton_Edition");
    arret_ = named(new QPushButton, "Bouton_Arret");
    traduction_ = named(new QPushButton, "Bouton_traduction");
    modes->addWidget(edition_);
    modes->addWidget(arret_);
    modes->addWidget(traduction_);
    v->addWidget(group6_);

    auto* bottom = new QHBoxLayout;
    retour_ = named(new QPushButton, "RETOUR_MENU");
    nettoyage_ = named(new QPushButton, "Nettoyage");
    button2_ = named(new QPushButton, "Button2");
    bottom->addWidget(retour_);
    bottom->addWidget(nettoyage_);
    arret_sequence_ = named(new QPushButton, "Arret_sequence");
    arret_sequence_->hide();
    bottom->addWidget(arret_sequence_);
    bottom->addStretch();
    bottom->addWidget(button2_);
    v->addLayout(bottom);

    // Both are needed: a text edit receives its keys itself, but its mouse events arrive at the
    // viewport.
    editor_->installEventFilter(this);
    editor_->viewport()->installEventFilter(this);
}

void TForm3::build_right_column(QWidget* column)
{
    QVBoxLayout* v = pane_column(column, label1_, "Label1", memo1_, "Memo1");
    memo1_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memo1_->viewport()->installEventFilter(this);
    new CallsignHighlighter(memo1_->document(), memo1_->palette());
    band_pane_ = new BandPane(s_);
    v->addWidget(band_pane_);

    auto* titles = new QHBoxLayout;
    label10_ = named(new QLabel, "Label10");
    label2_ = named(new QLabel, "Label2");
    // Created ahead of its own row because the title row above it takes its switch button.
    spectrum_ = new SpectrumPlace(s_);
    auto* spectrum_titles = new QVBoxLayout;
    spectrum_titles->addWidget(label10_);
    auto* view_title = new QHBoxLayout;  // the title and the switch to the other view
    view_title->addWidget(label2_);
    view_title->addWidget(spectrum_->button());
    view_title->addStretch();
    spectrum_titles->addLayout(view_title);
    titles->addLayout(spectrum_titles);
    titles->addStretch();
    v->addLayout(titles);

    auto* picture = new QHBoxLayout;
    picture->addWidget(spectrum_);
    auto* lamps = new QVBoxLayout;
    lamps->setSpacing(0);
    label3_ = lamp("Label3");
    label4_ = lamp("Label4");
    label5_ = lamp("Label5");
    label7_ = lamp("Label7");
    label8_ = lamp("Label8");
    group5_ = lamp_group("GroupBox5", {label3_, label4_});
    group7_ = lamp_group("GroupBox7", {label5_});
    group8_ = lamp_group("GroupBox8", {label7_});
    group10_ = lamp_group("GroupBox10", {label8_});
    for (QGroupBox* g : {group5_, group7_, group8_, group10_}) {
        g->setFixedWidth(kLampColumn);
        lamps->addWidget(g);
    }
    picture->addLayout(lamps);
    picture->addStretch();
    v->addLayout(picture);

    auto* receive = new QHBoxLayout;
    group1_ = named(new QGroupBox, "GroupBox1");
    auto* speeds = new QHBoxLayout(group1_);
    speeds->setContentsMargins(2, 0, 2, 0);
    speeds->setSpacing(0);
    const char* speed_names[] = {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4"};
    const char* speed_captions[] = {"45", "50", "75", "100"};
    auto* speed_group = new QButtonGroup(this);
    for (std::size_t i = 0; i < speed_.size(); ++i) {
        speed_[i] = named(new QRadioButton(QString::fromLatin1(speed_captions[i])), speed_names[i]);
        speed_group->addButton(speed_[i]);
        speeds->addWidget(speed_[i]);
    }
    group3_ = named(new QGroupBox, "GroupBox3");
    auto* senses = new QHBoxLayout(group3_);
    senses->setContentsMargins(2, 0, 2, 0);
    senses->setSpacing(0);
    normal_ = named(new QRadioButton, "RadioButton9");
    reversed_ = named(new QRadioButton, "RadioButton10");
    // These two need no button group: radio buttons under one parent exclude one another by
    // default.
    senses->addWidget(normal_);
    senses->addWidget(reversed_);
    group9_ = named(new QGroupBox, "GroupBox9");
    auto* freq = new QHBoxLayout(group9_);
    freq->setContentsMargins(2, 0, 2, 0);
    f_reception_ = named(new QLabel, "F_reception");
    freq->addWidget(f_reception_);
    freq->addWidget(new RigFrequencyLabel(s_));
    // Joins the row begun above the spectrum, behind that row's stretch, and so stands at its
    // right end.
    titles->addWidget(group9_);
    receive->addWidget(group1_);
    receive->addWidget(group3_);
    receive->setSpacing(3);
    receive->addStretch();
    v->addLayout(receive);

    log_area_ = new LogArea(s_);
    log_area_->back_to_editor = [this] { focus(Control::Editor); };
    // The hook is looked up when it is called, not copied now, so it may be set after the window
    // is built; while it is unset the request does nothing.
    log_area_->open_log_book = [this] {
        if (open_log_book) open_log_book();
    };
    v->addWidget(log_area_);
    v->addStretch();
}

void TForm3::connect_controls()
{
    // The lambdas below keep a reference to the Station, which therefore has to outlive these
    // connections.
    Station& s = s_;
    connect(edition_, &QPushButton::clicked, this, [&s] { Demande_emission(s); });
    connect(traduction_, &QPushButton::clicked, this, [&s] { Demande_reception(s); });
    connect(arret_, &QPushButton::clicked, this, [&s] { Arret_sans_retour_au_menu(s); });
    // Leaves through closeEvent, as the title bar's close button does, so the engine is stopped
    // and the port released on both ways out.
    connect(retour_, &QPushButton::clicked, this, [this] { close(); });
    connect(button1_, &QPushButton::clicked, this, [&s] { Button1Click(s); });
    connect(nettoyage_, &QPushButton::clicked, this, [&s] { NettoyageClick(s); });
    connect(button2_, &QPushButton::clicked, this, [&s] { Bascule_lettres_chiffresClick(s); });
    connect(date_heure_, &QPushButton::clicked, this, [&s] { date_et_heureClick(s); });
    connect(arret_sequence_, &QPushButton::clicked, this, [&s] { Arret_sequenceClick(s); });
    connect(fichier_, &QPushButton::clicked, this, [this] {
        // A cancelled dialog gives an empty path, and add_text_file returns on one without
        // touching the editor. When choose_text_file is set it stands in for the dialog.
        const QString filter = in_language(s_.Langue, "Text files (*.txt *.TXT)", "Fichiers texte (*.txt *.TXT)");
        const QString path = choose_text_file ? choose_text_file()
                                              : QFileDialog::getOpenFileName(this, QString(), QString(), filter);
        add_text_file(s_, path.toStdString(), editor_length());
    });
    connect(macros_, &QPushButton::clicked, this, [this, &s] {
        // Clic_sequence comes after the library hook has returned and the editor has the focus
        // again; it runs as well when no hook is set.
        if (open_macro_library) open_macro_library();
        update();
        focus(Control::Editor);
        Clic_sequence(s, kSendMacro);
    });
    for (std::size_t i = 0; i < sequences_.size(); ++i)
        connect(sequences_[i], &QPushButton::clicked, this, [&s, i] { Clic_sequence(s, i + 1); });

    // Handlers, speed_ and the captions 45, 50, 75 and 100 are tied together by index, and focus
    // relies on the same order, so a change in one has to be made in the others.
    void (*const speed_handlers[])(Station&) = {Vitesse_45MouseUP, Vitesse_50MouseUP, Vitesse_75MouseUP,
                                                Vitesse_100MouseUP};
    for (std::size_t i = 0; i < speed_.size(); ++i)
        connect(speed_[i], &QRadioButton::clicked, this, [&s, h = speed_handlers[i]] { h(s); });
    connect(normal_, &QRadioButton::clicked, this, [&s] { RadioButton9MouseUP(s); });
    connect(reversed_, &QRadioButton::clicked, this, [&s] { RadioButton10MouseUP(s); });
    spectrum_->pressed = [&s](int x) { Image_spectreMouseDown(s, x); };
    // A click on a call in a line of the Band pane works that station, as one in the received text.
    band_pane_->word_clicked = [this](const QString& line, int position) {
        const int n = Pick_clicked_word(s_, ascii_positions(line), static_cast<std::size_t>(position));
        if (n != 0) log_area_->show_field(n);
    };
    // The band pane shows with the waterfall; the panes around it give it room.
    spectrum_->switched = [this] {
        // The order counts: the title over the picture names the view, so the captions are redone
        // after the switch, and the fit comes last because a hidden pane adds nothing to the
        // column's minimum height.
        band_pane_->setVisible(s_.spectrum.waterfall);
        retranslate();
        fit_to_client(size());
    };

}

void TForm3::retranslate()
{
    const uint8_t l = s_.Langue;
    setWindowTitle(in_language(l, "RTTY RECEPTION / TRANSMISSION", "KAVOLIN"));
    for (std::size_t i = 0; i < sequences_.size(); ++i) sequences_[i]->setText(text_of(s_.sequences.names[i]));
    for (const ControlCaption& c : rxtx_captions()) {
        // A name with no widget gives null; the three casts then give null too and the entry is
        // passed over. Radio buttons are covered by QAbstractButton.
        auto* w = findChild<QWidget*>(QString::fromLatin1(c.control));
        const QString text = in_language(l, c.english, c.french);
        if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(text);
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
        else if (auto* t = qobject_cast<QLabel*>(w)) t->setText(text);
    }
    // The mode buttons follow the mode, the stop-sending button its sending.
    set_mode_captions(captions_of_mode(s_));
    arret_sequence_->setText(QString::fromStdString(s_.sequences.Arret_sequence));
    spectrum_->retranslate(l);
    band_pane_->retranslate(l);
    // Set after the loop, so that the table's captions cannot replace it while the waterfall is
    // shown.
    if (s_.spectrum.waterfall) label2_->setText(in_language(l, "WATERFALL (Hz)", "CASCADE (Hz)"));
    // Has to follow the captions: it reads them back from the widgets and puts the mark in, and a
    // caption set afterwards would lose its access key.
    show_access_keys();
    log_area_->show_worked_before();
}

void TForm3::show_access_keys()
{
    const uint8_t l = s_.Langue;
    for (const AccessKey& k : rxtx_access_keys()) {
        auto* w = findChild<QWidget*>(QString::fromLatin1(k.control));
        if (!w) continue;
        const auto marked = [&](const QString& caption) {
            const std::string plain = caption.toStdString();
            std::string bare;
            // Takes off the marks of an earlier call, since with_access_key would double them: a
            // lone '&' is dropped and a pair becomes one. "&Call" gives "Call" and "A&&B" gives
            // "A&B", where ++i steps onto the second of the pair. This lets retranslate run as
            // often as it likes.
            for (std::size_t i = 0; i < plain.size(); ++i)
                if (plain[i] != '&' || (i + 1 < plain.size() && plain[i + 1] == '&' && ++i)) bare += plain[i];
            return QString::fromStdString(with_access_key(bare, access_key(k.control, l)));
        };
        QString hint = QString::fromStdString(access_key_hint(k.control, l));
        if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(marked(g->title()));
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(marked(b->text()));
        else if (auto* t = qobject_cast<QLabel*>(w)) t->setText(marked(t->text()));
        // The view switch keeps the tooltip it has, with its key added behind it, in place of the
        // table's hint.
        if (w == spectrum_->button()) hint = w->toolTip() + QStringLiteral(" (Alt+%1)").arg(QChar::fromLatin1(access_key(k.control, l)));
        if (std::string_view(k.control) == "Sauve") hint += QStringLiteral(", ") + QString::fromLatin1(kRecordKey);
        w->setToolTip(hint);
        // A label's access key moves the focus to its buddy, so the field carries the same hint.
        // Fields inside the log area also name F6, which leads back from there.
        auto* t = qobject_cast<QLabel*>(w);
        if (t && t->buddy() && log_area_->isAncestorOf(t->buddy()))
            t->buddy()->setToolTip(hint + in_language(l, " (F6: back to the editor)", " (F6 : retour à l'éditeur)"));
        else if (t && t->buddy())
            t->buddy()->setToolTip(hint);
    }
    editor_->setToolTip(in_language(l,
                                    "F1 to F8: sequences; Esc: reception or transmission; F6: the log fields; "
                                    "Ctrl+Enter: record the contact; Shift+F1: help",
                                    "F1 à F8 : séquences ; Echap : réception ou émission ; F6 : les champs du log ; "
                                    "Ctrl+Entrée : enregistre le contact ; Maj+F1 : aide"));
}

// True for the keys the editor must leave to Qt's access keys and shortcuts: those with Alt, F6,
// and Ctrl with either Enter key. eventFilter claims the others for the editor, so a new shortcut
// of the window that should work while the editor has the focus must be added here too.
bool TForm3::window_key(const QKeyEvent* e)
{
    const Qt::KeyboardModifiers m = e->modifiers();
    const int key = e->key();
    if (alt_key(e)) return true;
    if (key == Qt::Key_F6) return true;
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && (m & Qt::ControlModifier);
}

void TForm3::connect_keys()
{
    // Tab stays a refused character in the editor: F6 goes between it and the log fields.
    auto* switch_focus = new QShortcut(QKeySequence(Qt::Key_F6), this);
    connect(switch_focus, &QShortcut::activated, this, [this] {
        if (log_area_->holds_focus()) focus(Control::Editor);
        else log_area_->focus_fields();
    });
    // Qt gives the main Enter key and the keypad's different codes, so each needs its own
    // shortcut.
    for (const QKeyCombination record : {Qt::ControlModifier | Qt::Key_Return, Qt::ControlModifier | Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(record), this);
        connect(shortcut, &QShortcut::activated, this, [this] { log_area_->record(); });
    }
    // A first click may be the start of a double click. The pick of a single click therefore waits
    // for the system's double-click time, and a double click within it stops this timer.
    click_pick_ = new QTimer(this);
    click_pick_->setSingleShot(true);
    click_pick_->setInterval(QApplication::doubleClickInterval());
    connect(click_pick_, &QTimer::timeout, this, &TForm3::pick_clicked_word);
}

void TForm3::fit_to_client(QSize client)
{
    // What each column needs besides its pane, with the pane at the height it has now.
    const auto need = [](QWidget* column, QPlainTextEdit* pane) {
        // A fixed height is also the pane's minimum height, so the difference is the other
        // controls alone, whatever the pane measures now. A column that needs 600 with a pane of
        // 200 gives 400, and so it does at 700 with a pane of 300.
        return column->layout()->minimumSize().height() - pane->minimumHeight();
    };
    const RxTxFit fit =
        rxtx_fit(client.width(), client.height(), {need(left_column_, memo2_), need(right_column_, memo1_)});
    for (QPlainTextEdit* m : {memo1_, memo2_}) m->setFixedHeight(fit.pane.height);
    // The width stays the layout's; below this height a control would be cut.
    setMinimumHeight(fit.minimum_height);
}

void TForm3::resizeEvent(QResizeEvent* e)
{
    fit_to_client(e->size());
    QWidget::resizeEvent(e);
}

QSize TForm3::room_on_screen() const
{
    const QScreen* screen = main_window_ ? main_window_->screen() : QGuiApplication::primaryScreen();
    // The available area leaves out the taskbar and the like. With 1920 by 1040 available and a
    // main window whose frame adds 16 by 39, the client area can be 1904 by 1001.
    QSize room = screen->availableGeometry().size();
    // Before it shows, this window's frame is unknown: the main window's is the best guess.
    if (main_window_ && main_window_->isVisible()) room -= main_window_->frameGeometry().size() - main_window_->size();
    return room;
}

bool TForm3::open_window(QWidget* main_window, QSize client)
{
    // On false nothing here has changed yet: the main window is still shown, the station keeps its
    // view, and launched_ stays unset.
    if (!begin_launch(s_)) return false;
    // Pairs this begin_launch with one end_launch: closeEvent calls end_launch when the flag is
    // set and then clears it.
    launched_ = true;
    main_window_ = main_window;
    // An empty size asks for a maximized window, which still needs a real size for the pane and
    // spectrum widths worked out below.
    const bool maximized = client.isEmpty();
    // Must be asked before the main window is hidden: room_on_screen takes the frame off while
    // that window is visible and skips this once it is not.
    if (maximized) client = room_on_screen();
    if (main_window_) {
        main_window_place_ = main_window_->geometry();
        main_window_->hide();
    }
    // If this window is the view already, saving it would make it its own predecessor, and the
    // close would leave the engine pointing at a closed window.
    if (s_.view != this) previous_view_ = s_.view;
    s_.view = this;
    // The main window is hidden meanwhile: boxes open over this one.
    if (auto* boxes = dynamic_cast<MessageBoxes*>(&s_.messages)) boxes->set_parent(this);

    retranslate();
    pane_width_ = rxtx_pane_size(client.width(), client.height()).width;
    resize(client);
    // A hidden window gets its resize event when it is shown, so the panes are fitted here for the
    // size just asked for.
    fit_to_client(client);
    QFont pane_font = memo1_->font();
    pane_font.setBold(true);
    pane_font.setPointSize(font_points(s_.config));
    // The element type is spelled out because editor_ points to a derived class, and a list of
    // mixed pointer types cannot be deduced.
    for (QPlainTextEdit* m : std::initializer_list<QPlainTextEdit*>{memo1_, memo2_, editor_}) m->setFont(pane_font);
    // Has to precede the show: Qt does not apply a new modality to a window that is already
    // visible.
    setWindowModality(Qt::ApplicationModal);
    if (maximized) showMaximized();
    else show();
    activate();
    return true;
}

void TForm3::launch(QWidget* main_window)
{
    if (!open_window(main_window)) return;
    // Closed already while it opened (a termination signal, a message box's event loop): the
    // loop would wait for a close that has happened.
    if (!isVisible()) return;
    // A termination signal closes this window through the program's own handler, which
    // releases the keying before the main window's shutdown.
    QEventLoop loop;
    // closeEvent ends the wait through this pointer. The loop lives on this stack frame, so the
    // pointer is cleared as soon as exec returns; it is null when open_window was called without
    // launch.
    modal_loop_ = &loop;
    loop.exec();
    modal_loop_ = nullptr;
}

void TForm3::activate()
{
    // The spectrum takes the pane's width less the lamps beside it.
    const int spectrum_width = std::min(pane_width_ - kLampColumn - kLampGap, kMaxCurvePoints);
    // A pane 640 pixels wide leaves 640 - 60 - 8 = 572 for the picture, or kMaxCurvePoints if that
    // is less. The widget is sized first because it returns the text height that
    // set_spectrum_image needs.
    const int text_height = spectrum_->set_image_size(std::max(spectrum_width, 2), kSpectrumHeight);
    set_spectrum_image(s_, spectrum_width, kSpectrumHeight, text_height);
    // Prepares the reception, with the view installed and the picture sized, so that what the
    // engine shows meanwhile reaches this window.
    A_l_activation_de_la_fiche(s_);
    spectrum_->show_chosen();
    // After the activation, which sets Mode and QSL: what is shown is what a save records.
    log_area_->show_fields();
    // Started last, so that no tick reaches the engine before its queue, log fields and reception
    // are set up.
    timer_->start();
}

void TForm3::closeEvent(QCloseEvent* e)
{
    // Stopped first: end_launch may open a message box, whose event loop would otherwise go on
    // ticking an engine that is shutting down.
    timer_->stop();
    Arret_total(s_);
    // With both flags at 0 the key and button handlers that test the mode find neither one and
    // start nothing.
    s_.En_reception = 0;
    s_.En_emission = 0;
    // Comes after Arret_total, since it closes the serial port, and before the message boxes
    // change parent, so that an error held back until now still opens over this window.
    if (launched_) end_launch(s_);
    launched_ = false;
    if (s_.view == this) s_.view = previous_view_;
    if (auto* boxes = dynamic_cast<MessageBoxes*>(&s_.messages)) boxes->set_parent(main_window_);
    if (main_window_) {
        main_window_->show();
        put_back_once_shown(main_window_, main_window_place_);
    }
    main_window_ = nullptr;
    e->accept();
    // Lets launch return. It stands at the end, when the main window is back and the station has
    // its earlier view.
    if (modal_loop_) modal_loop_->quit();
}

void TForm3::tick() { rxtx_tick(s_); }

std::size_t TForm3::editor_length() const
{
    // Without copying the text: every block but the last ends in a line break, which counts two.
    const QTextDocument* d = editor_->document();
    // Qt counts a final paragraph mark too, hence the first -1. "ab", a break and "cd" give 6
    // characters and 2 blocks: 6 - 1 + 2 - 1 = 6, the break counted as two. An empty editor gives
    // 1 - 1 + 1 - 1 = 0.
    return static_cast<std::size_t>(d->characterCount() - 1 + d->blockCount() - 1);
}

void TForm3::insert_in_editor(uint8_t key)
{
    QTextCursor c = editor_->textCursor();
    // While transmitting, text goes to the end wherever the caret was, in the order it is sent.
    // The move also drops a selection, which the insertion would otherwise replace. In the other
    // modes the character goes in at the caret.
    if (s_.En_emission == 1) c.movePosition(QTextCursor::End);
    // Inserting through a cursor raises no key event, so the character is not put through
    // editor_key again. editor_show_sent relies on this for the characters of a sending.
    c.insertText(key == 10 || key == 13 ? QStringLiteral("\n") : text_of(std::string(1, static_cast<char>(key))));
    editor_->setTextCursor(c);
}

// True means the key is dealt with and eventFilter keeps it from the editor; false leaves it to
// the editor's own handling. Special keys are sorted out first, and what remains is reduced to a
// single character for type_character.
bool TForm3::editor_key_event(QKeyEvent* e)
{
    const int key = e->key();
    if (key == Qt::Key_Escape) {
        escape_key(s_);
        return true;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F8) {
        function_key(s_, static_cast<std::size_t>(key - Qt::Key_F1 + 1));
        return true;
    }
    if (key == Qt::Key_Backspace) {
        const BackspaceAction action = backspace_key(s_);
        if (action == BackspaceAction::EditorDeletes) return false;
        if (action == BackspaceAction::TakeBack) {
            // By now the engine has taken the character out of its queue, and the editor must lose
            // the same one. Unqueued characters behind it go with it: "AB" followed by two of them
            // has a tail of 2, so 3 are selected and "A" remains. A line break is one character
            // both in this text and for the cursor, so the counts agree.
            const std::string text = utf8_to_cp1252(editor_->toPlainText().toStdString());
            QTextCursor c = editor_->textCursor();
            c.movePosition(QTextCursor::End);
            c.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor,
                           static_cast<int>(unqueued_tail(text) + 1));
            c.removeSelectedText();
            editor_->setTextCursor(c);
        }
        // Reached for Nothing as well: the key is swallowed, so the editor cannot delete a
        // character that is already encoded or belongs to a sending.
        return true;
    }
    // An Alt key no control takes is no character either: the editor would insert it unfiltered.
    if (alt_key(e)) return true;
    // A paste comes in as typing does, through the filter (the editor's insertion hook).
    if (e->matches(QKeySequence::Paste)) {
        editor_->paste();
        return true;
    }
    QString typed = e->text();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) typed = QStringLiteral("\r");
    // Tab is a character, and the filter refuses it.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) typed = QStringLiteral("\t");
    // One UTF-16 unit that is Enter, Tab or a code from the space up, without Ctrl or Alt. Arrow
    // keys carry no text and an emoji takes two units, so neither counts as a character.
    const bool character = typed.size() == 1 &&
                           (typed[0] == QLatin1Char('\r') || typed[0] == QLatin1Char('\t') || typed[0].unicode() >= 32) &&
                           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // While transmitting the caret stays at the end; otherwise editing keys work.
    if (!character) return s_.En_emission == 1;
    type_character(static_cast<uint8_t>(utf8_to_cp1252(typed.toStdString())[0]));
    return true;
}

void TForm3::type_character(uint8_t c)
{
    // The engine decides first, and while transmitting this call also queues the character; a
    // refused one, returned as 0, is not shown. What goes into the editor is the value returned,
    // which need not be the one typed.
    const uint8_t accepted = editor_key(s_, c, editor_length());
    if (accepted != 0) insert_in_editor(accepted);
}

bool TForm3::eventFilter(QObject* watched, QEvent* event)
{
    if (!memo1_ || !editor_) return false;  // still being built
    const QEvent::Type t = event->type();
    if (watched == editor_ && t == QEvent::KeyPress) return editor_key_event(static_cast<QKeyEvent*>(event));
    // Qt sends this event before it tries its shortcuts. Accepting it makes the key arrive as an
    // ordinary key press, which the branch above then handles.
    if (watched == editor_ && t == QEvent::ShortcutOverride) {
        // Every key reaches the editor's own handler first, but those of the whole window.
        if (!window_key(static_cast<QKeyEvent*>(event))) event->accept();
        return false;
    }
    if (watched == editor_->viewport() && drag_mode_ &&
        (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick || t == QEvent::MouseMove ||
         t == QEvent::MouseButtonRelease))
        return true;  // the caret stays where typing is appended
    // A press sets picking_, and the pick that follows clears it. A dragged selection or a double
    // click is picked at once, while a plain click on a word first waits in click_pick_. The
    // events are passed on, because the pane makes its selection from them.
    if (watched == memo1_->viewport()) {
        // The second press of a double click comes as the double click, which selects the word;
        // the pick runs once the pane has handled the event, and only once per press.
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) picking_ = true;
        // Ends the wait that the first release began; the double click makes the pick instead.
        if (t == QEvent::MouseButtonDblClick) click_pick_->stop();
        if (t == QEvent::MouseButtonDblClick && picking_) QTimer::singleShot(0, this, [this] { pick_from_receive_pane(); });
        if (t == QEvent::MouseButtonRelease && picking_) {
            // Worked out now and captured by value, since the event no longer exists when the
            // deferred call runs.
            const int at = character_at(static_cast<QMouseEvent*>(event)->position().toPoint());
            QTimer::singleShot(0, this, [this, at] { released_in_receive_pane(at); });
        }
        return false;
    }
    // The press is noted and then passed on, so a left press still ends in the button's clicked
    // signal and its Clic_sequence.
    if (t == QEvent::MouseButtonPress) {
        for (std::size_t i = 0; i < sequences_.size(); ++i)
            if (watched == sequences_[i])
                sequence_pressed(static_cast<int>(i + 1), static_cast<QMouseEvent*>(event)->button());
    }
    return QWidget::eventFilter(watched, event);
}

void TForm3::sequence_pressed(int n, Qt::MouseButton button)
{
    if (button == Qt::RightButton) {
        // n counts from 1, as the object names and function keys do. The station is told which
        // sequence is meant before its editor opens.
        s_.sequences.current = static_cast<uint8_t>(n);
        if (open_sequence_editor) open_sequence_editor(n);
    }
    // Read again once the editor has returned, because the sequence may have a new name. For a
    // left press it writes the same caption back.
    sequences_[static_cast<std::size_t>(n - 1)]->setText(text_of(s_.sequences.names[static_cast<std::size_t>(n - 1)]));
}

void TForm3::pick_from_receive_pane()
{
    // One press can queue more than one deferred call, from the double click and from the release
    // after it. The first to pick clears the flag, and a later one stops here.
    if (!picking_) return;
    const int n = Pick_word(s_, selection_data_text(memo1_->textCursor().selectedText()));
    log_area_->show_field(n);
    memo1_->setFocus();
    // Moving the caret to the end drops the selection and scrolls back to the newest text.
    memo1_->moveCursor(QTextCursor::End);
    memo1_->viewport()->update();
    picking_ = false;
    focus(Control::Editor);
}

int TForm3::character_at(QPoint point) const
{
    // The cursor lands on the boundary nearest the point: left of it, the character before.
    const QTextCursor c = memo1_->cursorForPosition(point);
    const int at = c.position();
    // In the right half of character 4 the nearest boundary is 5, which lies right of the point,
    // so the answer is 4. In its left half the boundary is 4 already. At the start of the text the
    // answer stays 0.
    return point.x() < memo1_->cursorRect(c).left() && at > 0 ? at - 1 : at;
}

void TForm3::released_in_receive_pane(int position)
{
    // Leaves when the press has been picked already or a click is still waiting for its double
    // click, so one click is not counted twice.
    if (!picking_ || click_pick_->isActive()) return;
    if (!memo1_->textCursor().hasSelection() && position >= 0 &&
        pick_word_at(ascii_positions(memo1_->toPlainText()), static_cast<std::size_t>(position)).kind !=
            WordKind::None) {
        // The position is kept rather than a selection, as a plain click makes none. A click on no
        // word, like a dragged selection, skips the wait.
        click_position_ = position;
        click_pick_->start();
        return;
    }
    pick_from_receive_pane();
}

void TForm3::pick_clicked_word()
{
    // Does nothing if a double click or a selection has used up the press during the wait.
    if (!picking_) return;
    picking_ = false;
    // The text may have grown meanwhile, at its end only: the word is where it was.
    const int n = Pick_clicked_word(s_, ascii_positions(memo1_->toPlainText()), static_cast<std::size_t>(click_position_));
    if (n != 0) log_area_->show_field(n);
    memo1_->moveCursor(QTextCursor::End);
    focus(Control::Editor);
}

// ---- What the engine shows

void TForm3::paint_lamp(Lamp which, Colour c)
{
    switch (which) {
    case Lamp::Space: paint(label3_, c); break;
    case Lamp::Mark: paint(label4_, c); break;
    case Lamp::Overload: paint(label5_, c); break;
    case Lamp::TransmitActive: paint(label8_, c); break;
    case Lamp::Saturation: paint(label7_, c); break;
    }
}

void TForm3::show_transmit_indicator(bool visible) { label11_->setVisible(visible); }

void TForm3::set_mode_captions(const ModeCaptions& m)
{
    // In the order that bold counts: with bold at 1 Bouton_Arret is bold and the other two are set
    // back to plain, so the previous mode does not stay marked.
    QPushButton* buttons[] = {edition_, arret_, traduction_};
    const std::string* texts[] = {&m.edition, &m.arret, &m.traduction};
    for (int i = 0; i < 3; ++i) {
        buttons[i]->setText(QString::fromStdString(*texts[i]));
        QFont f = buttons[i]->font();
        f.setBold(i == m.bold);
        buttons[i]->setFont(f);
    }
}

void TForm3::focus(Control c)
{
    switch (c) {
    case Control::Editor: editor_->setFocus(); break;
    // Accepted and ignored: the focus stays where it is, and typing goes on in the control that
    // has it.
    case Control::ReceivePane:
    case Control::TransmitPane: break;
    // setChecked does not emit clicked, so a speed, sense or other choice reported by the engine
    // does not run the click handler and come back to it as a new request.
    case Control::Speed45: speed_[0]->setChecked(true); break;
    case Control::Speed50: speed_[1]->setChecked(true); break;
    case Control::Speed75: speed_[2]->setChecked(true); break;
    case Control::Speed100: speed_[3]->setChecked(true); break;
    case Control::Normal: normal_->setChecked(true); break;
    case Control::Reversed: reversed_->setChecked(true); break;
    case Control::GainX02:
    case Control::GainX04:
    case Control::GainX06:
    case Control::GainX08:
    case Control::GainX1:
    case Control::GainAuto: gain_controls_->check(c); break;
    }
}

void TForm3::set_spectrum_enabled(bool enabled) { spectrum_->setEnabled(enabled); }

void TForm3::show_frequencies(const std::string& text) { f_reception_->setText(QString::fromStdString(text)); }

void TForm3::show_gain_controls(bool software_mixer) { gain_controls_->show_gain_controls(software_mixer); }

void TForm3::show_level(LevelLabel which, const std::string& text) { gain_controls_->show_level(which, text); }

void TForm3::show_utc_time(const std::string& text) { heure_date_->setText(QString::fromStdString(text)); }

void TForm3::received_character(uint8_t ch) { append_character(memo1_, ch); }

// At the end of the pane whatever its caret: a pick or a click never splits the text arriving.
void TForm3::append_character(QPlainTextEdit* pane, uint8_t ch)
{
    QTextCursor c(pane->document());
    c.movePosition(QTextCursor::End);
    c.insertText(ch == 13 ? QStringLiteral("\n") : text_of(std::string(1, static_cast<char>(ch))));
    // Text inserted through a separate cursor does not scroll the pane, so the bar is moved to
    // keep the newest line in sight.
    QScrollBar* bar = pane->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void TForm3::received_pane_replaced(const std::string& text) { memo1_->setPlainText(pane_text(text)); }

// The signal carries no data: the curve is read from the station, which holds the one copy that
// counts.
void TForm3::spectrum_changed() { spectrum_->apply(s_.spectrum); }

void TForm3::band_changed() { band_pane_->refresh(); }

void TForm3::transmitted_character(uint8_t ch) { append_character(memo2_, ch); }

void TForm3::transmitted_pane_replaced(const std::string& text)
{
    memo2_->setPlainText(pane_text(text));
    // setPlainText leaves the caret at the start; moving it to the end brings the latest text back
    // into view.
    memo2_->moveCursor(QTextCursor::End);
}

void TForm3::editor_show_sent(uint8_t ch) { insert_in_editor(ch); }

std::string TForm3::editor_text() { return data_text(editor_->toPlainText()); }

// Clears the widget alone. The transmit queue is the caller's to empty, as Button1Click does, or
// characters no longer shown would still go out.
void TForm3::clear_editor() { editor_->clear(); }

void TForm3::append_to_editor(const std::string& text)
{
    // A cursor of its own leaves the operator's selection alone, and the text goes in without
    // passing through editor_key, so it is not queued for sending.
    QTextCursor c(editor_->document());
    c.movePosition(QTextCursor::End);
    c.insertText(pane_text(text));
}

void TForm3::editor_caret_to_end() { editor_->moveCursor(QTextCursor::End); }

// While this is on, eventFilter swallows mouse presses, moves and releases over the editor's text.
void TForm3::set_editor_drag_mode(bool on) { drag_mode_ = on; }

void TForm3::set_stop_sending_visible(bool visible)
{
    // The caption is read from the station again at each change, so the button names the present
    // sending when it appears.
    arret_sequence_->setText(QString::fromStdString(s_.sequences.Arret_sequence));
    arret_sequence_->setVisible(visible);
}

// Asks for a repaint at the next return to the event loop; nothing is drawn during the call
// itself.
void TForm3::refresh() { update(); }

}  // namespace kavolin
