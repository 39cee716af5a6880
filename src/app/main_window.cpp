/*
 * Builds the main window and routes the user's choices to the code that serves them. The
 * constructor makes the menus, then the central widgets, then the other windows, and fills in the
 * texts last, because retranslate_all() dereferences all of them. Setting entries go through
 * choose_entry(), which changes the shared Station and then refreshes either every text or just
 * the menu captions and visibility. Handlers leave their messages in s_.config.status_line, and
 * run_and_show_status() carries them to Label1. Closing the window runs shut_down() on the station
 * once.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusTipEvent>
#include <QVBoxLayout>
#include <cstring>

#include "app/about_dialog.h"
#include "app/decoder_menu_widget.h"
#include "app/help_keys_qt.h"
#include "app/help_window.h"
#include "app/menu_bar_fit_qt.h"
#include "app/menu_bar_keys_qt.h"
#include "console/delay.h"
#include "console/macro_library_window.h"
#include "console/personal_data_window.h"
#include "console/rxtx_window.h"
#include "console/sequence_editor_window.h"
#include "logbook/contest_window.h"
#include "logbook/log_file.h"
#include "logbook/logbook_window.h"
#include "logbook/transcript_reader_window.h"
#include "receive/baudot_chart_window.h"
#include "rig/station_setup.h"
#include "rig/station_setup_window.h"
#include "settings/configuration.h"
#include "settings/startup.h"
#include "sound/input_level_window.h"
#include "sound/sound_check.h"
#include "station/language.h"
#include "station/station.h"
#include "transmit/serial_port.h"
#include "widgets/window_text_qt.h"

namespace kavolin {

namespace {

// Also the floor handed to MenuBarFitter, which sets the window's minimum width to the larger of
// this and what the bar needs: a bar needing 700 gives 700, one needing 500 leaves 632.
constexpr int kDesignedWidth = 632;  // pixels, as laid out

// The hints the status line shows while a menu of the bar is highlighted.
struct MenuHint {
    // The menu's object name, not its title, so the lookup does not depend on the language.
    const char* menu;
    const char* english;
    const char* french;
};
// A menu may be left out of this table, as Language1 is; its hint is then empty, and highlighting
// it clears the status line.
constexpr MenuHint kMenuHints[] = {
    {"Aide", "", "Informations et aide à l'utilisateur"},
    {"VitesseRTTY", "Selection of the initial RTTY speed of the translator in bauds",
     "Sélection de la vitesse initiale du traducteur RTTY en bauds"},
    {"Portserie",
     "Selection of the serial port on which the DTR/RQS pins are activated (in case of no VOX available)",
     "Port série choisi sur lequel les broches DTR/RQS sont activées (en cas de défaut de VOX)"},
    {"Mixer", "Software adjustment of the mixer (Sound Input, Input level and Speaker out) or user adjustment",
     "Réglage de la table de mixage par le logiciel (Entrée son, Niveau d'entrée et Niveau de sortie) ou par "
     "l'utilisateur"},
    {"EntreGD1", "Selection of the sound card input connected to the receiver.",
     "Sélection de l'entrée de la carte son: ligne gauche, droite ou microphone."},
    {"Niveau_d_entree", "Selection of the AF input signal amplification or AGC (for Automatic Gain Control)",
     "Sélection de l'amplification du signal d'entrée BF ou CAG (pour Contrôle Automatique de Gain)"},
    {"Niveau_de_sortie", "Selection of the speaker output level of the sound card",
     "Sélection du niveau de sortie du signal issu de la carte son"},
    {"Sequence", "Creation of a sequence (text and associated name)",
     "Création d'une séquence (texte et nom associé)"},
    {"Police",
     "Selection of translation/transmission windows police size (normal, big, very big), to help for reading.",
     "Sélection de la taille de la police (normale, grosse, très grosse) des fenêtres d'émission/réception, pour "
     "aide à la lecture."},
    {"Actions", "", ""},
};

// Linear search by object name; the first match wins, so a name should have a single row.
QString menu_hint(const Station& s, const QString& menu)
{
    for (const MenuHint& h : kMenuHints)
        if (menu == QLatin1String(h.menu)) return in_language(s.Langue, h.english, h.french);
    return {};
}

// This program's own versions, newest first; each item in English with its French translation.
constexpr const char* kChangeHistory =
    "Version 0.1.0 of 24/12/2026 (du 24/12/2026)\n"
    "- First version for Linux desktops (Première version pour les bureaux Linux).\n"
    "- Reception at 45, 50, 75 and 100 bauds, normal or reversed (Réception à 45, 50, 75 et 100 bauds, normale "
    "ou inversée).\n"
    "- Transmission at 45 bauds with DTR/RTS keying on a serial port (Emission à 45 bauds avec commande DTR/RTS "
    "sur un port série).\n"
    "- Log book with filters, exports to text and ADIF (Carnet de trafic avec filtres, exports texte et ADIF).\n"
    "- Eight sequences, macros and personal data (Huit séquences, macros et données personnelles).\n"
    "- Sound through ALSA or PulseAudio, recordings as input (Son par ALSA ou PulseAudio, enregistrements en "
    "entrée).\n"
    "- The same engine on the command line: kavolin --help (Le même moteur en ligne de commande : kavolin "
    "--help).\n"
    "- Help in English and French (Aide en anglais et en français).\n";

}  // namespace

// The order of the steps matters. build_menus() must come first because add_menu() and the two
// insertAction() calls below place their items before entries it creates, and retranslate_all()
// must come after every window and widget exists.
TForm1::TForm1(Station& station, QWidget* parent) : QMainWindow(parent), s_(station)
{
    setObjectName("TForm1");
    build_menus();
    new MenuBarKeys(menuBar());
    // Made after the bar's own entries, so adding those does not set off a fit each time, and
    // before retranslate_all(), which ends its pass over this window with fit().
    menu_bar_fitter_ = new MenuBarFitter(this, kDesignedWidth);
    build_central();
    // The windows this one opens, in the program's order: TForm4, TForm5, TForm7, then TForm3,
    // TForm2, TForm9, TForm8, TForm6, TForm11, TForm10.
    form4_ = std::make_unique<TForm4>(s_, this);
    form5_ = std::make_unique<TForm5>(s_, this);
    form7_ = std::make_unique<TForm7>(s_, this);
    form3_ = std::make_unique<TForm3>(s_, this);
    // form3_ has this window as parent; without the flag a plain child widget would be drawn
    // inside the main window instead of standing as a window of its own.
    form3_->setWindowFlag(Qt::Window);
    form2_ = std::make_unique<TForm2>(s_, this);
    form9_ = std::make_unique<TForm9>(s_, this);
    form8_ = std::make_unique<TForm8>(s_, this);
    form11_ = std::make_unique<TForm11>(s_, this);
    form10_ = std::make_unique<TForm10>(s_, this);
    // These callbacks read form8_, form10_ and form5_ through this when they are called, not when
    // they are set, so the pointers need only be filled by the time the user acts.
    form3_->open_log_book = [this] { form8_->open_log_book(); };
    form3_->open_macro_library = [this] { form10_->exec(); };
    form3_->open_sequence_editor = [this](int n) { Creation_sequence(n); };
    // Created without a parent, unlike the windows above, so it does not close along with this
    // one; closeEvent() closes it explicitly.
    help_ = std::make_unique<HelpWindow>(s_);
    new HelpKeys(*help_, this);
    auto* decoder_menu = new DecoderMenu(s_, this);
    decoder_menu->setObjectName("Decodeur");
    // Inserted after build_menus() has collected setting_menus_, so retranslate() neither titles
    // this menu nor gives it a hint; the registration below keeps its texts in step with the
    // language.
    add_menu(decoder_menu);
    add_retranslation([decoder_menu] { decoder_menu->retranslate(); });
    auto* station_setup = new StationSetupWindow(s_, system_catalog(), this);
    QAction* setup_entry = named(new QAction(this), "Configuration_station");
    Actions->insertAction(Niveau_sur_les_entrees_son_, setup_entry);
    connect(setup_entry, &QAction::triggered, this, [this, station_setup] {
        // A COM number chosen there is checked as the Serial port menu checks it.
        run_and_show_status([station_setup] { station_setup->open_setup(); });
        // The setup can change values that the setting menus display, so their captions and the
        // visibility of the mixer items are worked out again once it returns.
        refresh_menus();
    });
    add_retranslation([this, setup_entry, station_setup] {
        setup_entry->setText(in_language(s_.Langue, "Station setup...", "Configuration de la station..."));
        station_setup->retranslate();
    });
    auto* contest_window = new ContestWindow(s_, this);
    QAction* contest_entry = named(new QAction(this), "Concours");
    Actions->insertAction(Donnees_personnelles_, contest_entry);
    connect(contest_entry, &QAction::triggered, this,
            [this, contest_window] { run_and_show_status([contest_window] { contest_window->open_contest(); }); });
    add_retranslation([this, contest_entry, contest_window] {
        contest_entry->setText(in_language(s_.Langue, "Contest...", "Concours..."));
        contest_window->retranslate();
    });
    // The width is a starting point: if the fitter finds that the titles need more, the raised
    // minimum width widens the window.
    resize(kDesignedWidth, 420);
    retranslate_all();
    // What the start-up's mixer probe found missing.
    if (!s_.config.status_line.empty()) show_status(QString::fromStdString(s_.config.status_line));
}

// Defined here, where the window classes are complete: the header only forward declares them, and
// unique_ptr needs the full type to delete its object. The members go before the QMainWindow base
// deletes its remaining children, so windows that are both held here and parented to this one are
// deleted once.
TForm1::~TForm1() = default;

// Creates the menus and actions with empty captions; retranslate() and refresh_menus() write the
// texts later. The object names given here are the keys by which retranslate(), arrange() and
// menu_hint() find the menus again, so a renamed menu must be renamed there too.
void TForm1::build_menus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu1");
    auto add_menu_named = [&](const char* name) { return named(bar->addMenu(QString()), name); };
    auto add_action = [](QMenu* menu, const char* name, auto handler, QObject* context) {
        QAction* a = named(menu->addAction(QString()), name);
        connect(a, &QAction::triggered, context, handler);
        return a;
    };

    // Setting menus are made from their definitions; the bar shows them in this order.
    const char* order[] = {"Language1", "Aide", "Portserie", "VitesseRTTY", "Mixer", "EntreGD1",
                           "Niveau_d_entree", "Niveau_de_sortie", "Sequence", "Police", "Actions"};
    // Aide, Sequence and Actions are built by hand; any other name is matched against
    // menu_definitions(). A definition missing from the list would get no menu, yet retranslate()
    // looks one up for each definition and uses it unchecked, so the two must be kept in step.
    for (const char* name : order) {
        if (std::strcmp(name, "Aide") == 0) {
            Aide = add_menu_named("Aide");
            A_propos_de_ = add_action(Aide, "A_propos_de", [this] { A_propos_de(); }, this);
            Help_ = add_action(Aide, "Help", [this] { Help(); }, this);
            Correspondance_ = add_action(Aide, "Correspondance", [this] { Correspondance(); }, this);
            continue;
        }
        if (std::strcmp(name, "Sequence") == 0) {
            Sequence = add_menu_named("Sequence");
            // Slots count from 1 and the vector from 0: slot k sits at index k - 1, which
            // retranslate() relies on. k is captured by value because the handler runs long after
            // the loop has ended.
            for (int k = 1; k <= 8; ++k) {
                const std::string entry = "Creation_sequence_" + std::to_string(k);
                sequence_entries_.push_back(
                    add_action(Sequence, entry.c_str(), [this, k] { Creation_sequence(k); }, this));
            }
            continue;
        }
        if (std::strcmp(name, "Actions") == 0) {
            Actions = add_menu_named("Actions");
            Traducteur_Editeur_ = add_action(Actions, "Traducteur_Editeur", [this] { Traducteur_Editeur(); }, this);
            Lecture_fichier_QSO_ =
                add_action(Actions, "Lecture_fichier_QSO", [this] { Lecture_fichier_QSO(); }, this);
            Verification_port_serie_ =
                add_action(Actions, "Verification_port_serie", [this] { Verification_port_serie(); }, this);
            Niveau_sur_les_entrees_son_ = add_action(Actions, "Niveau_sur_les_entrees_son",
                                                     [this] { Niveau_sur_les_entrees_son(); }, this);
            Controle_mixage_ = add_action(Actions, "Controle_mixage", [this] { Controle_mixage(); }, this);
            Carnet_de_trafic_ = add_action(Actions, "Carnet_de_trafic", [this] { Carnet_de_trafic(); }, this);
            Donnees_personnelles_ =
                add_action(Actions, "Donnees_personnelles", [this] { Donnees_personnelles(); }, this);
            continue;
        }
        for (const MenuDefinition& d : menu_definitions()) {
            if (std::strcmp(d.name, name) != 0) continue;
            QMenu* menu = add_menu_named(d.name);
            if (d.menu == Menu::Language) Language1 = menu;
            // The handler keeps a reference to the entry, not a copy, so the definitions must live
            // as long as this window.
            for (const MenuEntry& e : d.entries)
                setting_entries_.push_back(add_action(menu, e.name, [this, &e] { choose_entry(e.name); }, this));
        }
    }
    // Takes every menu created so far, Aide, Sequence and Actions included, so that retranslate()
    // can give them all their hints. It must therefore stay after the loop.
    for (QMenu* m : bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) setting_menus_.push_back(m);
    // The bar's own menus show their hints while highlighted, as the entries inside do.
    connect(bar, &QMenuBar::hovered, this, [this](QAction* a) { show_status(a->statusTip()); });
    // A plain action on the bar rather than a menu: choosing it closes the window at once, by the
    // same closeEvent() as the window's own close button. It also marks the place before which
    // add_menu() inserts.
    Abandon = named(bar->addAction(QString()), "Abandon");
    connect(Abandon, &QAction::triggered, this, [this] { close(); });
}

// Needs Abandon, so it can be called only after build_menus(). Successive menus appear in the
// order they were added, each one directly before Abandon.
void TForm1::add_menu(QMenu* menu)
{
    menuBar()->insertMenu(Abandon, menu);
}

// Runs the function once straight away, so a window registered after the last language change
// still gets its texts, then keeps it for retranslate_all(). Whatever the function captures must
// stay alive as long as this window may be retranslated.
void TForm1::add_retranslation(std::function<void()> retranslate)
{
    retranslations_.push_back(std::move(retranslate));
    retranslations_.back()();
}

// Lays out the shortcut buttons, the shared-log choice, the history and the status label. Captions
// stay empty until retranslate(), and which of the mixer buttons shows is left to arrange().
void TForm1::build_central()
{
    auto* central = named(new QWidget(this), "central");
    auto* column = new QVBoxLayout(central);

    Raccourcis = named(new QLabel(central), "Raccourcis");
    QFont heading = Raccourcis->font();
    heading.setPointSize(14);
    heading.setBold(true);
    Raccourcis->setFont(heading);
    Raccourcis->setAlignment(Qt::AlignCenter);
    column->addWidget(Raccourcis);

    auto* grid = new QGridLayout;
    // Buttons call the same private methods as the matching entries of the Actions menu, so a
    // change in such a method reaches both.
    auto button = [&](const char* name, auto handler) {
        auto* b = named(new QPushButton(central), name);
        b->setMinimumHeight(32);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    RTTY_RX_TX = button("RTTY_RX_TX", [this] { Traducteur_Editeur(); });
    QSO = button("QSO", [this] { Lecture_fichier_QSO(); });
    Verifs_port_serie = button("Verifs_port_serie", [this] { Verification_port_serie(); });
    Niveaux = button("Niveaux", [this] { Niveau_sur_les_entrees_son(); });
    Controle_mixer = button("Controle_mixer", [this] { Controle_mixage(); });
    Donnees_perso = button("Donnees_perso", [this] { Donnees_personnelles(); });
    LE_carnet_de_trafic = button("LE_carnet_de_trafic", [this] { Carnet_de_trafic(); });
    grid->addWidget(RTTY_RX_TX, 0, 0);
    grid->addWidget(QSO, 0, 1);
    grid->addWidget(Verifs_port_serie, 0, 2);
    // Niveaux and Controle_mixer share the fourth place; the mixer mode shows one of them.
    grid->addWidget(Niveaux, 0, 3);
    grid->addWidget(Controle_mixer, 0, 3);
    grid->addWidget(Donnees_perso, 1, 0);
    grid->addWidget(LE_carnet_de_trafic, 2, 0, Qt::AlignTop);
    // Equal stretch shares spare width evenly among the four columns, whatever the length of the
    // captions.
    for (int c = 0; c < 4; ++c) grid->setColumnStretch(c, 1);

    QPalette yellow;
    yellow.setColor(QPalette::Window, QColor(255, 255, 160));
    // The text colour is set along with the background: under a dark desktop theme the inherited
    // light text would be hard to read on pale yellow.
    yellow.setColor(QPalette::WindowText, Qt::black);
    GroupBox1 = named(new QGroupBox(central), "GroupBox1");
    GroupBox1->setAutoFillBackground(true);
    GroupBox1->setPalette(yellow);
    auto* choice = new QHBoxLayout(GroupBox1);
    ZEP_non = named(new QRadioButton(GroupBox1), "ZEP_non");
    ZEP_Oui = named(new QRadioButton(GroupBox1), "ZEP_Oui");
    choice->addWidget(ZEP_non);
    choice->addWidget(ZEP_Oui);
    // Only a click switches the log: the marking at activation must not check the log again.
    connect(ZEP_non, &QRadioButton::clicked, this, [this] { Select_own_log(s_); });
    // When the other log cannot be selected, the mark goes back to No. setChecked() does not emit
    // clicked, so this does not run Select_own_log() as well.
    connect(ZEP_Oui, &QRadioButton::clicked, this, [this] {
        if (!Select_sibling_log(s_)) ZEP_non->setChecked(true);
    });
    LOG_ZEP = named(new QLabel(central), "LOG_ZEP");
    LOG_ZEP->setAutoFillBackground(true);
    LOG_ZEP->setPalette(yellow);
    LOG_ZEP->setWordWrap(true);
    LOG_ZEP->setMargin(4);
    // The group covers rows 1 and 2 of column 1, and the explanation the same rows of columns 2
    // and 3, so both stand beside the two buttons stacked in column 0.
    grid->addWidget(GroupBox1, 1, 1, 2, 1);
    grid->addWidget(LOG_ZEP, 1, 2, 2, 2);
    column->addLayout(grid);

    Memo1 = named(new QPlainTextEdit(central), "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Each item of the history carries both languages, so it is set once here and retranslate()
    // leaves it alone.
    Memo1->setPlainText(QString::fromUtf8(kChangeHistory));
    // The stretch of 1 gives the history the spare height when the window grows; the rows around
    // it have none.
    column->addWidget(Memo1, 1);

    Label1 = named(new QLabel(central), "Label1");
    Label1->setFrameShape(QFrame::Panel);
    Label1->setFrameShadow(QFrame::Sunken);
    // A long hint must not widen the window.
    Label1->setMinimumWidth(1);
    Label1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(Label1);
    setCentralWidget(central);
}

// Rewrites this window's own texts from the station's language. It can be called any number of
// times, but needs the menus, the central widgets and the fitter to exist.
void TForm1::retranslate()
{
    const Station& s = s_;
    setWindowTitle(in_language(s.Langue, "KAVOLIN - VERSION 2.12 of 15/06/2002",
                               "KAVOLIN - VERSION 2.12 du 15/06/2002"));
    for (const MenuDefinition& d : menu_definitions()) {
        QMenu* m = menuBar()->findChild<QMenu*>(QLatin1String(d.name));
        m->setTitle(in_language(s.Langue, d.english_title, d.french_title));
    }
    // The letter after & is the access key and changes with the language. In French, Aide and
    // Actions both take A, the case of shared keys that menu_for_access_key() resolves by moving
    // from one menu to the next.
    Aide->setTitle(in_language(s.Langue, "&Help", "&Aide"));
    Sequence->setTitle(in_language(s.Langue, "Se&quence", "Sé&quence"));
    Actions->setTitle(in_language(s.Langue, "&Actions", "&Actions"));
    Abandon->setText(in_language(s.Langue, "&Exit", "A&bandon"));
    // The hint is put on the menu's action, since that is what the bar passes to the hovered
    // handler set up in build_menus().
    for (QMenu* m : setting_menus_) m->menuAction()->setStatusTip(menu_hint(s, m->objectName()));

    A_propos_de_->setText(in_language(s.Langue, "About", "A propos de"));
    Help_->setText(in_language(s.Langue, "Help", "Aide"));
    Correspondance_->setText(
        in_language(s.Langue, "BAUDOT/characters chart", "Correspondance BAUDOT/caractères"));
    for (int k = 1; k <= 8; ++k) {
        const std::string n = std::to_string(k);
        sequence_entries_[k - 1]->setText(QString::fromUtf8(
            choose(s.Langue, "Sequence " + n + " creation", "Création de la séquence " + n)));
    }
    Traducteur_Editeur_->setText(
        in_language(s.Langue, "Reception / Transmission", "Réception / Transmission"));
    Lecture_fichier_QSO_->setText(in_language(s.Langue, "Reading of the QSO in progress and the previous QSO",
                                              "Lecture du QSO en cours ou du précédent QSO"));
    Verification_port_serie_->setText(
        in_language(s.Langue, "Checking of the selected serial port", "Vérification du port série choisi"));
    Niveau_sur_les_entrees_son_->setText(in_language(s.Langue, "Display of the level on sound inputs",
                                                     "Affichage du niveau sur les entrées son"));
    Controle_mixage_->setText(in_language(s.Langue, "Mixer control", "Contrôle du mixage"));
    Carnet_de_trafic_->setText(in_language(s.Langue, "Log book", "Carnet de trafic"));
    Donnees_personnelles_->setText(in_language(s.Langue, "Personal data", "Données personnelles"));

    Raccourcis->setText(in_language(s.Langue, "Short cuts", "Touches de raccourci"));
    RTTY_RX_TX->setText("RX/TX");
    QSO->setText(in_language(s.Langue, "Reading of the QSO", "Lecture du QSO"));
    Verifs_port_serie->setText(in_language(s.Langue, "Checking serial port", "Vérification port série"));
    Niveaux->setText(in_language(s.Langue, "Level on inputs", "Niveau des entrées"));
    // This button and the next two copy their captions from the menu entries, so those entries
    // must have been translated first.
    Controle_mixer->setText(Controle_mixage_->text());
    Donnees_perso->setText(Donnees_personnelles_->text());
    LE_carnet_de_trafic->setText(Carnet_de_trafic_->text());
    GroupBox1->setTitle(in_language(s.Langue, "ZEPHANTO log used", "Log ZEPHANTO utilisé"));
    ZEP_non->setText(in_language(s.Langue, "No", "Non"));
    ZEP_Oui->setText(in_language(s.Langue, "Yes", "Oui"));
    LOG_ZEP->setText(in_language(s.Langue, "Yes: use the same log than ZEPHANTO, if on the same directory.",
                                 "Oui: utilise le même log que ZEPHANTO, si sur le même répertoire."));
    // Before the fit, because it can hide or show the mixer menus, and the fitter measures visible
    // titles only.
    refresh_menus();
    menu_bar_fitter_->fit();
}

// Dereferences every window pointer, so it may run only once the constructor has created them all.
// The functions registered with add_retranslation() come last.
void TForm1::retranslate_all()
{
    retranslate();
    form4_->retranslate();
    form5_->retranslate();
    form7_->retranslate();
    form3_->retranslate();
    form2_->retranslate();
    form9_->retranslate();
    form8_->retranslate();
    form11_->retranslate();
    form10_->retranslate();
    help_->retranslate();
    for (const auto& r : retranslations_) r();
}

// An entry's caption is worked out from the station and the entry's object name, so it has to be
// asked for again after any change of setting, not just of language.
void TForm1::refresh_menus()
{
    for (QAction* a : setting_entries_)
        a->setText(QString::fromStdString(menu_caption(s_, a->objectName().toLatin1().constData())));
    arrange();
}

// Applies the visibility flags held in the configuration. The flags for Niveaux and Controle_mixer
// should not both be set, as the two buttons occupy the same grid cell.
void TForm1::arrange()
{
    const MainWindowArrangement& a = s_.config.arrangement;
    Niveaux->setVisible(a.Niveaux);
    Controle_mixer->setVisible(a.Controle_mixer);
    Controle_mixage_->setVisible(a.Controle_mixer);
    Niveau_sur_les_entrees_son_->setVisible(a.Niveau_sur_les_entrees_son);
    // The action is hidden, not the QMenu, since the action is what puts the title on the bar. The
    // change also reaches the fitter through its event filter, so the bar is measured again. The
    // three menus must exist under these names.
    for (const char* name : {"EntreGD1", "Niveau_d_entree", "Niveau_de_sortie"})
        menuBar()->findChild<QMenu*>(QLatin1String(name))->menuAction()->setVisible(a.mixer_menus);
}

void TForm1::show_status(const QString& status) { Label1->setText(status); }

// The line is cleared first so that a message left by an earlier action is not taken for this
// one's. A handler that leaves nothing does not touch the label, which keeps what it showed
// before. The message appears only after the handler has returned.
void TForm1::run_and_show_status(const std::function<void()>& handler)
{
    s_.config.status_line.clear();
    handler();
    if (!s_.config.status_line.empty()) show_status(QString::fromStdString(s_.config.status_line));
}

// The language is noted before the choice and compared after it, so the entries that change it
// need no special case. The full retranslation already includes refresh_menus(), hence one or the
// other.
void TForm1::choose_entry(const char* entry_name)
{
    const uint8_t langue = s_.Langue;
    run_and_show_status([&] { choose_menu_entry(s_, entry_name); });
    if (s_.Langue != langue) retranslate_all();
    else refresh_menus();
}

bool TForm1::event(QEvent* e)
{
    // The application's hints land in the status line; an empty hint empties it.
    if (e->type() == QEvent::StatusTip) {
        // The event is consumed here: QMainWindow would look for a QStatusBar, while this window
        // shows its hints in Label1.
        show_status(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    // Activation is only observed; the event still goes on to QMainWindow for its normal handling.
    if (e->type() == QEvent::WindowActivate) on_activation();
    return QMainWindow::event(e);
}

// Brings the radio buttons back in line with the station each time the window becomes active. A
// Shared_log of 1 marks Yes and any other value marks No. The marked button also takes the focus,
// so focus held elsewhere in the window moves there.
void TForm1::on_activation()
{
    QRadioButton* chosen = s_.log.Shared_log == 1 ? ZEP_Oui : ZEP_non;
    chosen->setChecked(true);
    chosen->setFocus(Qt::ActiveWindowFocusReason);
}

void TForm1::closeEvent(QCloseEvent* e)
{
    if (!shut_down_) {
        // Set before the call, so that a second close event, even one arriving while shut_down()
        // is still running, does not shut the station down again.
        shut_down_ = true;
        shut_down(s_);
    }
    // With Qt's default setting the application runs on while a window without a parent is still
    // visible, so an open help window would keep it alive.
    help_->close();
    e->accept();
}

void TForm1::Traducteur_Editeur()
{
    // A launch refused for its serial port says why in the status line.
    run_and_show_status([this] { form3_->launch(this); });
}

void TForm1::Lecture_fichier_QSO() { form7_->exec(); }

void TForm1::Verification_port_serie()
{
    // The kavolin:: prefix is required: inside the class the plain name means this method, which
    // hides the free function of the same name. The text comes back as the return value, so
    // run_and_show_status() is not needed.
    show_status(QString::fromStdString(
        kavolin::Verification_port_serie(s_, s_.config.port_in_use, s_.config.port_number)));
}

// A failed sound check ends the action before the level window opens.
void TForm1::Niveau_sur_les_entrees_son()
{
    // The level window holds the screen saver off and re-applies the sound input itself.
    if (!full_sound_check(s_)) return;
    form9_->open_level_window();
}

// The two panels open in turn and the first failure stops the sequence: if the playback panel
// cannot be opened, the recording one is not tried, and why_not holds the reason to show.
void TForm1::Controle_mixage()
{
    std::string why_not;
    // The output levels first, then the recording ones on top: the receiver's input is what the
    // operator came to set.
    if (!s_.launcher->open_volume_control(MixerPanel::Playback, s_.Langue, why_not) ||
        !s_.launcher->open_volume_control(MixerPanel::Recording, s_.Langue, why_not))
        show_status(QString::fromStdString(why_not));
}

void TForm1::Carnet_de_trafic() { form8_->open_log_book(); }

void TForm1::Donnees_personnelles() { form11_->exec(); }

// Reached from the eight entries of the Sequence menu, with slots 1 to 8, and from form3_ through
// its callback. The slot travels to the editor in s_.sequences.current, since exec() takes no
// argument, so it must be stored before the editor opens.
void TForm1::Creation_sequence(int slot)
{
    Arret_haut_parleur(s_);
    s_.sequences.current = static_cast<uint8_t>(slot);
    form5_->exec();
}

void TForm1::A_propos_de() { form2_->exec(); }

// The result can be ignored: on failure open_help() has already shown its message.
void TForm1::Help() { help_->open_help(); }

void TForm1::Correspondance() { form4_->exec(); }

}  // namespace kavolin
