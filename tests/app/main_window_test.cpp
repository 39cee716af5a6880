/*
 * Drives the main window as a user does, by menu entries, buttons, radio buttons and keys, and
 * checks the captions, the windows that open, the status line and the files written. Widgets are
 * looked up by object name, so those names are part of what the tests rely on. Child windows open
 * modally, so whatever must happen inside one is passed to modal_opened_by as a callback that gets
 * the open window, and results come out through captured variables. Sound devices and the mixer
 * launcher are replaced through pointers in the shared station s, set before the control that
 * needs them is used.
 */
#include "app/main_window.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <csignal>

#include "app/help_window.h"
#include "app/shutdown_signals_qt.h"
#include "app/windowed_program_qt.h"
#include "console/personal_data_window.h"
#include "logbook/transcript.h"
#include "logbook/transcript_reader_window.h"
#include "station/language.h"
#include "support/qt/window_fixture.h"
#include "support/scripted_wave.h"

namespace kavolin::test {
namespace {

class MainWindowTest : public WindowTest {
protected:
    template <typename T>
    T* find(const char* name)
    {
        // The type must match as well as the name: a menu is found as QMenu, and its title in the
        // bar only through menuAction(). A failed lookup is reported here with the name itself.
        T* w = window.findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QAction* action(const char* name) { return find<QAction>(name); }
    QString label1() { return find<QLabel>("Label1")->text(); }
    void trigger(const char* name) { action(name)->trigger(); }
    // On the button's circle: a radio button takes clicks on its indicator and text only.
    void click_radio(const char* name)
    {
        QRadioButton* b = find<QRadioButton>(name);
        // Without a position mouseClick aims at the widget's centre, which is blank on a button
        // much wider than its caption.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }

    // The window exists before a test body runs, so anything a test then sets in s has to be
    // picked up when it is used, and a changed language needs retranslate_all().
    TForm1 window{s};
};

struct Text {
    const char* widget;
    const char* english;
    const char* french;
};

QString shown_text(QObject* o)
{
    // This cast covers push and radio buttons alike. A null object fails every cast and yields an
    // empty string, so a missing widget shows up as a wrong text and not as a crash.
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
    if (auto* m = qobject_cast<QMenu*>(o)) return m->title();
    if (auto* a = qobject_cast<QAction*>(o)) return a->text();
    return {};
}

// Goes English, French, English: the last pass catches a text that is translated on the way out
// but not on the way back.
TEST_F(MainWindowTest, LanguageSwitchChangesEveryTextBothWays)
{
    const Text texts[] = {
        {"Raccourcis", "Short cuts", "Touches de raccourci"},
        {"RTTY_RX_TX", "RX/TX", "RX/TX"},
        {"QSO", "Reading of the QSO", "Lecture du QSO"},
        {"Verifs_port_serie", "Checking serial port", "Vérification port série"},
        {"Niveaux", "Level on inputs", "Niveau des entrées"},
        {"Controle_mixer", "Mixer control", "Contrôle du mixage"},
        {"Donnees_perso", "Personal data", "Données personnelles"},
        {"LE_carnet_de_trafic", "Log book", "Carnet de trafic"},
        {"GroupBox1", "ZEPHANTO log used", "Log ZEPHANTO utilisé"},
        {"ZEP_non", "No", "Non"},
        {"ZEP_Oui", "Yes", "Oui"},
        {"LOG_ZEP", "Yes: use the same log than ZEPHANTO, if on the same directory.",
         "Oui: utilise le même log que ZEPHANTO, si sur le même répertoire."},
        {"Language1", "&Lang(u)age", "&Lang(u)age"},
        {"Aide", "&Help", "&Aide"},
        {"Portserie", "Serial &port", "&Port série"},
        {"VitesseRTTY", "R&TTY speed", "&Vitesse RTTY"},
        {"Mixer", "&Mixer", "&Table de mixage"},
        {"EntreGD1", "&Sound input", "&Entrée son"},
        {"Niveau_d_entree", "&Input level", "&Niveau d'entrée"},
        {"Niveau_de_sortie", "Speaker &out level", "N&iveau de sortie"},
        {"Sequence", "Se&quence", "Sé&quence"},
        {"Police", "&Police", "&Police"},
        {"Actions", "&Actions", "&Actions"},
        {"Abandon", "&Exit", "A&bandon"},
        {"Decodeur", "&Decoder", "&Décodeur"},
        {"A_propos_de", "About", "A propos de"},
        {"Help", "Help", "Aide"},
        {"Creation_sequence_5", "Sequence 5 creation", "Création de la séquence 5"},
        {"Traducteur_Editeur", "Reception / Transmission", "Réception / Transmission"},
        {"Lecture_fichier_QSO", "Reading of the QSO in progress and the previous QSO",
         "Lecture du QSO en cours ou du précédent QSO"},
        {"Verification_port_serie", "Checking of the selected serial port", "Vérification du port série choisi"},
        {"Niveau_sur_les_entrees_son", "Display of the level on sound inputs",
         "Affichage du niveau sur les entrées son"},
        {"Controle_mixage", "Mixer control", "Contrôle du mixage"},
        {"Carnet_de_trafic", "Log book", "Carnet de trafic"},
        {"Donnees_personnelles", "Personal data", "Données personnelles"},
        // Menu entries re-marked in the new language, the language menu naming itself.
        {"English1", "English...selected", "English"},
        {"Francais1", "Français", "Français...choisi"},
        {"Police_Normale", "Normal...selected", "Normale...choisi"},
        {"Entree_Gauche", "Line in left channel...selected", "Entrée ligne gauche...choisie"},
        {"AGC", "AGC (Auto)...selected", "CAG (Auto)...choisi"},
        {"Aucun_port_serie", "None...selected", "Aucun...choisi"},
    };
    const auto check = [&](bool english) {
        EXPECT_EQ(window.windowTitle(), english ? "KAVOLIN - VERSION 2.12 of 15/06/2002"
                                                : "KAVOLIN - VERSION 2.12 du 15/06/2002");
        // Rows mix several kinds of widget with actions, hence the lookup as plain QObject. EXPECT
        // lets one run list every wrong caption.
        for (const Text& t : texts)
            EXPECT_EQ(shown_text(window.findChild<QObject*>(t.widget)), QString::fromUtf8(english ? t.english : t.french))
                << t.widget;
        // The help menu has a hint in French only, so on the last pass this fails if the French
        // hint is left standing.
        EXPECT_EQ(find<QMenu>("Aide")->menuAction()->statusTip(),
                  english ? QString() : QString::fromUtf8("Informations et aide à l'utilisateur"));
        EXPECT_EQ(find<QMenu>("VitesseRTTY")->menuAction()->statusTip(),
                  QString::fromUtf8(english ? "Selection of the initial RTTY speed of the translator in bauds"
                                            : "Sélection de la vitesse initiale du traducteur RTTY en bauds"));
        // The other windows follow at once.
        EXPECT_EQ(window.transcript_reader().findChild<QPushButton*>("OKBouton")->text(),
                  QString::fromUtf8(english ? "Return to the menu" : "Retour au menu"));
        EXPECT_EQ(window.personal_data().findChild<QPushButton*>("SAUVEGARDE")->text(),
                  QString::fromUtf8(english ? "Record" : "Sauvegarder"));
    };
    check(true);
    trigger("Francais1");
    check(false);
    EXPECT_EQ(file("CONFTYER.SER")[kLanguageByte], 2);
    trigger("English1");
    check(true);
}

// Each row changes a different setting byte, so its previous entry is the one chosen at the start,
// whatever the rows before it did.
TEST_F(MainWindowTest, MarkingFollowsTheChoiceAndIsWrittenAtOnce)
{
    struct Choice {
        const char* entry;
        const char* previous;  // the entry chosen before, which loses its marking
        std::size_t byte;
        // The byte as stored, which need not be the number in the caption: "/ 64" is kept as 8 and
        // "x 0.6" as 60, while the speed 75 is kept as 75.
        uint8_t value;
        const char* caption;
    };
    const Choice choices[] = {
        {"DIV64", "DIV4", kSpeakerOutByte, 8, "/ 64...selected"},
        {"V75", "V45", kSpeedByte, 75, "75...selected"},
        {"x0_6", "AGC", kInputLevelByte, 60, "x 0.6...selected"},
        {"Microphon", "Entree_Gauche", kSoundInputByte, 3, "Microphone..........selected"},
        {"tres_grosse_police", "Police_Normale", kFontSizeByte, 3, "Very big...selected"},
    };
    for (const Choice& c : choices) {
        trigger(c.entry);
        EXPECT_EQ(action(c.entry)->text(), c.caption);
        // Looking for three dots finds a marking of any length: three after "/ 64", ten after
        // "Microphone".
        EXPECT_EQ(action(c.previous)->text().contains("..."), false) << c.previous;
        EXPECT_EQ(static_cast<uint8_t>(file("CONFTYER.SER")[c.byte]), c.value) << c.entry;
    }
}

TEST_F(MainWindowTest, UserAdjustmentSwapsTheLevelButtonForTheMixerControl)
{
    // isVisible() is false for any child of a hidden window, so without this the first check would
    // fail and the EXPECT_FALSE ones would pass for nothing.
    window.show();
    EXPECT_TRUE(find<QPushButton>("Niveaux")->isVisible());
    EXPECT_FALSE(find<QPushButton>("Controle_mixer")->isVisible());
    trigger("User_adjustment");
    EXPECT_FALSE(find<QPushButton>("Niveaux")->isVisible());
    EXPECT_TRUE(find<QPushButton>("Controle_mixer")->isVisible());
    EXPECT_FALSE(action("Niveau_sur_les_entrees_son")->isVisible());
    EXPECT_TRUE(action("Controle_mixage")->isVisible());
    // A menu's title in the bar is shown or hidden by its menuAction(); the QMenu's own visibility
    // only says whether it is popped up.
    for (const char* menu : {"EntreGD1", "Niveau_d_entree", "Niveau_de_sortie"})
        EXPECT_FALSE(find<QMenu>(menu)->menuAction()->isVisible()) << menu;
    trigger("Software_adjustment");
    EXPECT_TRUE(find<QPushButton>("Niveaux")->isVisible());
    EXPECT_TRUE(find<QMenu>("EntreGD1")->menuAction()->isVisible());
}

TEST_F(MainWindowTest, EachButtonAndEntryOpensItsWindowModally)
{
    struct Opening {
        const char* control;
        const char* window;  // "" for the windows not wired in yet
    };
    const Opening openings[] = {
        {"QSO", "TForm7"},
        {"Lecture_fichier_QSO", "TForm7"},
        {"Donnees_perso", "TForm11"},
        {"Donnees_personnelles", "TForm11"},
        {"A_propos_de", "TForm2"},
        {"Correspondance", "TForm4"},
        {"Creation_sequence_3", "TForm5"},
        {"RTTY_RX_TX", "Form3"},
        {"Traducteur_Editeur", "Form3"},
        {"LE_carnet_de_trafic", "TForm8"},
        {"Carnet_de_trafic", "TForm8"},
        {"Niveaux", "TForm9"},
        {"Configuration_station", "Station_setup"},
        {"Concours", "Contest_window"},
    };
    // The level window opens only once the full sound check has found the devices.
    ScriptedCapture capture;
    ScriptedPlayback playback;
    s.capture = &capture;
    s.playback = &playback;
    window.show();
    for (const Opening& o : openings) {
        // The table names buttons and menu entries alike, so the lookup is untyped and the cast
        // below picks a click or a trigger. A null control must stop the test here, as the
        // callback would dereference it.
        QObject* control = window.findChild<QObject*>(o.control);
        ASSERT_NE(control, nullptr) << o.control;
        // Reset for each row, so that a window that never opens cannot borrow the true of the row
        // before.
        bool modal = false;
        const QString opened = modal_opened_by(
            [&] {
                if (auto* b = qobject_cast<QPushButton*>(control)) QTest::mouseClick(b, Qt::LeftButton);
                else qobject_cast<QAction*>(control)->trigger();
            },
            [&](QWidget* w) { modal = w->isModal(); });
        EXPECT_EQ(opened, o.window) << o.control;
        if (*o.window) {
            EXPECT_TRUE(modal) << o.control;
        }
    }
    EXPECT_EQ(s.sequences.current, 3);
}

// Three cases share the one help window, closed after each so that the next isVisible() speaks for
// the new key press alone.
TEST_F(MainWindowTest, F1OpensTheHelpFromEveryWindowOverAModalOneToo)
{
    window.show();
    HelpWindow& help = window.help_window();
    QTest::keyClick(&window, Qt::Key_F1);
    EXPECT_TRUE(help.isVisible());
    EXPECT_FALSE(help.isModal());
    help.close();
    // Over the log book, which is modal, the help takes the keyboard and the mouse itself.
    bool shown = false, modal = false;
    const QString opened = modal_opened_by([&] { QTest::mouseClick(find<QPushButton>("LE_carnet_de_trafic"), Qt::LeftButton); },
                                           [&](QWidget* log_book) {
                                               QTest::keyClick(log_book, Qt::Key_F1);
                                               shown = help.isVisible();
                                               modal = help.isModal();
                                               help.close();
                                           });
    EXPECT_EQ(opened, QStringLiteral("TForm8"));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(modal);

    // In the reception/transmission window's editor F1 stays the key of sequence 1.
    ScriptedCapture capture;
    ScriptedPlayback playback;
    s.capture = &capture;
    s.playback = &playback;
    // F1 is expected to put texts[0] into the editor: the index is one below the sequence number.
    s.sequences.texts[0] = "CQ";
    // Both start at the opposite of what is expected, so a callback that never runs fails the
    // test.
    bool after_f1 = true, after_shift_f1 = false;
    QString editor_text;
    modal_opened_by([&] { trigger("Traducteur_Editeur"); },
                    [&](QWidget* rxtx) {
                        auto* editor = rxtx->findChild<QPlainTextEdit*>(QStringLiteral("MEMO_EDITEUR"));
                        editor->setFocus();
                        QTest::keyClick(editor, Qt::Key_F1);
                        after_f1 = help.isVisible();
                        editor_text = editor->toPlainText();
                        QTest::keyClick(editor, Qt::Key_F1, Qt::ShiftModifier);
                        after_shift_f1 = help.isVisible();
                        help.close();
                    });
    EXPECT_FALSE(after_f1);
    EXPECT_EQ(editor_text, QStringLiteral("CQ"));
    EXPECT_TRUE(after_shift_f1);
}

TEST_F(MainWindowTest, HintsAndTheSerialCheckReachTheStatusLine)
{
    use_language(kFrench);
    // The fixture's window already carries its English texts, so they have to be set again before
    // the hints are French.
    window.retranslate_all();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QMenuBar* bar = window.menuBar();
    // Through the window system, as the pointer goes.
    const auto hover = [&](const char* menu) {
        // actionGeometry() is in the menu bar's coordinates, while the event goes to the top-level
        // window, hence mapTo().
        const QPoint p = bar->actionGeometry(find<QMenu>(menu)->menuAction()).center();
        QTest::mouseMove(window.windowHandle(), bar->mapTo(&window, p));
    };
    hover("Aide");
    EXPECT_EQ(label1(), QString::fromUtf8("Informations et aide à l'utilisateur"));
    // Actions has no hint, so moving onto it must clear the one from Aide.
    hover("Actions");
    EXPECT_EQ(label1(), QString());
    QTest::mouseClick(find<QPushButton>("Verifs_port_serie"), Qt::LeftButton);
    EXPECT_EQ(label1(), QString::fromUtf8("Pas de port série sélectionné."));
}

TEST_F(MainWindowTest, MixerControlOpensTheVolumeControlOrSaysWhatToInstall)
{
    RecordingLauncher launcher;
    // Set while the launcher still works, so that the empty status line below shows the reason is
    // used only on failure.
    launcher.why_not = "install pavucontrol";
    s.launcher = &launcher;
    trigger("User_adjustment");
    window.show();
    QTest::mouseClick(find<QPushButton>("Controle_mixer"), Qt::LeftButton);
    EXPECT_EQ(launcher.panels, (std::vector<MixerPanel>{MixerPanel::Playback, MixerPanel::Recording}));
    EXPECT_EQ(label1(), "");
    launcher.works = false;
    trigger("Controle_mixage");
    EXPECT_EQ(label1(), "install pavucontrol");
}

TEST_F(MainWindowTest, ActivationMarksTheSharedLogChoiceWithoutCheckingTheLogAgain)
{
    // With the file gone, its return is the sign that the log was checked and re-initialised.
    std::filesystem::remove(dir / kOwnLogName);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(find<QRadioButton>("ZEP_non")->isChecked());
    // Activation only marks the radio button; if that marking counted as a choice, the file would
    // be back by now.
    EXPECT_FALSE(std::filesystem::exists(dir / kOwnLogName));
    EXPECT_TRUE(messages.shown.empty());
    // A click is a choice: the log is checked and re-initialised.
    click_radio("ZEP_non");
    // ZEP_non was checked already, and Qt then emits clicked() but not toggled(), so the choice
    // has to hang on the click.
    EXPECT_TRUE(std::filesystem::exists(dir / kOwnLogName));
}

TEST_F(MainWindowTest, ChoosingTheSiblingLogWhenItIsAbsentFallsBackToTheOwnLog)
{
    window.show();
    // The sibling log is absent here, so Yes cannot hold: the mark jumps back to No and Shared_log
    // ends at 0.
    click_radio("ZEP_Oui");
    EXPECT_TRUE(find<QRadioButton>("ZEP_non")->isChecked());
    EXPECT_EQ(s.log.Shared_log, 0);
}

// Puts 16 known characters into the transcript; finding exactly these in the file afterwards is
// how the two exit tests see that the shutdown ran.
void fill_transcript(Station& s)
{
    for (char c : std::string("CQ CQ DE F6ABC K")) Transcript_append(s, static_cast<uint8_t>(c));
}

TEST_F(MainWindowTest, ExitRunsTheShutdown)
{
    fill_transcript(s);
    window.show();
    trigger("Abandon");
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(file(kTranscriptFile), "CQ CQ DE F6ABC K");
}

TEST_F(MainWindowTest, SigtermRunsTheSameShutdownEvenWithAModalWindowOpen)
{
    fill_transcript(s);
    window.show();
    ShutdownSignals on_signal([this] { close_program(window); });
    // The handler must be in place before the signal is raised: by default SIGTERM would end the
    // whole test program, hence the ASSERT.
    ASSERT_TRUE(on_signal.installed());
    const QString opened = modal_opened_by([&] { trigger("Donnees_personnelles"); },
                                           [&](QWidget* w) {
                                               // This only starts the shutdown: the windows close
                                               // while events are processed, hence the waits,
                                               // bounded at 5 seconds each.
                                               std::raise(SIGTERM);
                                               // The signal is handled by the window's own loop.
                                               EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }, 5000));
                                           });
    EXPECT_EQ(opened, "TForm11");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000));
    EXPECT_EQ(file(kTranscriptFile), "CQ CQ DE F6ABC K");
}

}  // namespace
}  // namespace kavolin::test
