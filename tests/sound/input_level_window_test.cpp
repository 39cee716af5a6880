/*
 * Runs the real level window modally against scripted sound input and checks its texts, its
 * read-outs and what it leaves behind on closing. Since open_level_window returns only when the
 * window is closed, the tests queue their actions on a timer beforehand. The window reaches the
 * capture, mixer and screen saver through the station, and the tests read the logs of those three
 * afterwards.
 */
#include "sound/input_level_window.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "station/station.h"
#include "support/fakes.h"
#include "support/recording_mixer.h"
#include "support/scripted_wave.h"

namespace kavolin {
namespace {

// Keeps the calls in order: true holds the screen saver off, false lets it work again. A proper
// run of the window therefore leaves exactly true, false.
class RecordingScreenSaver final : public ScreenSaver {
public:
    void inhibit(bool on) override { calls.push_back(on); }
    std::vector<bool> calls;
};

class InputLevelWindowTest : public ::testing::Test {
protected:
    InputLevelWindowTest()
    {
        clock.step = 20;  // every reading moves time on, so that a bound on a wait is reached
        s.capture = &capture;
        s.screen_saver = &saver;
        s.config.mixer = &mixer;
        s.config.software_mixer = true;
        s.config.input_level_percent = 100;
        s.Langue = 1;
    }
    // Finds a label by its object name; an unknown name gives null, so the names here must match
    // those set in the window.
    QLabel* label(const char* name) { return window.findChild<QLabel*>(name); }
    // Runs the modal window; `while_shown` drives it, then presses the button.
    void run(const std::function<void()>& while_shown)
    {
        // Queued before the window opens, since the next call blocks; the window's own event loop
        // then runs the lambda. Without the click at its end, the call would not return.
        QTimer::singleShot(0, &window, [&] {
            while_shown();
            QTest::mouseClick(window.findChild<QPushButton*>("Retour_au_menuBouton"), Qt::LeftButton);
        });
        window.open_level_window();
    }

    test::RecordingMessages messages;
    test::AdvancingClock clock;
    Station s{messages, clock};
    test::ScriptedCapture capture;
    RecordingScreenSaver saver;
    test::RecordingMixer mixer;
    // Declared last, so it is built after the station and the devices the station points to, and
    // destroyed before them.
    TForm9 window{s};
};

TEST_F(InputLevelWindowTest, TextsInBothLanguages)
{
    struct Case {
        uint8_t langue;
        const char *title, *button, *left, *right, *micro;
    } const cases[] = {
        {1, "Level on sound inputs", "Return to the menu", "Line in left channel", "Line in right channel", "Microphone"},
        {2, "Niveau des entrées son", "Retour au menu", "Entrée ligne gauche", "Entrée ligne droite",
         "Entrée microphone"},
    };
    // The same window is translated twice, which shows that retranslate replaces texts already set
    // and reads the language at the time of the call.
    for (const Case& c : cases) {
        s.Langue = c.langue;
        window.retranslate();
        EXPECT_EQ(window.windowTitle().toStdString(), c.title);
        EXPECT_EQ(window.findChild<QPushButton*>("Retour_au_menuBouton")->text().toStdString(), c.button);
        EXPECT_EQ(window.findChild<QGroupBox*>("Entree_ligne_gauche")->title().toStdString(), c.left);
        EXPECT_EQ(window.findChild<QGroupBox*>("Entree_ligne_droite")->title().toStdString(), c.right);
        EXPECT_EQ(window.findChild<QGroupBox*>("Entree_micro")->title().toStdString(), c.micro);
    }
}

TEST_F(InputLevelWindowTest, ShowsEachInputWhileTheScreenSaverIsHeldOff)
{
    for (double amplitude : {127.5, 0.0, 63.75}) {
        for (int i = 0; i < kLevelBlock; ++i)
            capture.source.push_back(static_cast<uint8_t>(
                std::lround(127.5 + amplitude * std::sin(2 * std::numbers::pi * 1000 * i / kLevelRate))));
    }
    // The operator chose the microphone in the main window.
    s.config.record[kSoundInputByte] = 3;
    apply_sound_input(s);
    // Drops the entry made by the line above, so that index 0 below is the window's first
    // selection.
    mixer.applied.clear();
    run([&] {
        EXPECT_EQ(saver.calls, std::vector<bool>{true});
        EXPECT_TRUE(label("affichage_entree_gauche")->text().isEmpty());
        // qWaitFor keeps events running, so the window's timer can tick. The microphone comes
        // last; once its text is there, the other two are complete.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !label("affichage_entree_micro")->text().isEmpty(); }, 5000));
    });
    EXPECT_EQ(label("affichage_entree_gauche")->text().toStdString(), "100 %");
    EXPECT_EQ(label("affichage_entree_droite")->text().toStdString(), "0 %");
    EXPECT_EQ(label("affichage_entree_micro")->text().toStdString(), "50 %");
    EXPECT_EQ(saver.calls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(window.isVisible());
    // Each input was selected in turn, then the one of the main window again.
    ASSERT_GE(mixer.applied.size(), 4u);
    EXPECT_FALSE(mixer.applied[0].microphone);
    EXPECT_TRUE(mixer.applied[2].microphone);
    EXPECT_TRUE(mixer.applied.back().microphone);
    EXPECT_EQ(mixer.applied.back().recording_left, s.config.recording_left);
}

TEST_F(InputLevelWindowTest, ACardThatDeliversNothingIsShownAndTheWindowStillCloses)
{
    s.Langue = 2;
    // No samples were queued, so the read-out can come only from the time limit, which the
    // advancing clock reaches.
    run([&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !label("affichage_entree_gauche")->text().isEmpty(); }, 5000));
    });
    EXPECT_EQ(label("affichage_entree_gauche")->text().toStdString(), "Rien reçu");
    // Compared with each other, not with a number, because the next input may already have been
    // opened when the button is pressed.
    EXPECT_EQ(capture.opens, capture.closes) << "no recording is left open";
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(InputLevelWindowTest, EscapeLeavesAsTheButtonDoes)
{
    QTimer::singleShot(0, &window, [&] { QTest::keyClick(&window, Qt::Key_Escape); });
    window.open_level_window();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(saver.calls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(s.level.running);
    EXPECT_EQ(capture.opens, capture.closes);
}

}  // namespace
}  // namespace kavolin
