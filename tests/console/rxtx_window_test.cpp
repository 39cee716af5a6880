// The reception/transmission window driven as an operator drives it: recordings decoded by
// its own timer, typed text sent and played, the modes, sequences, macros and limits.
#include <QLineEdit>
#include <QRadioButton>
#include <fstream>

#include <QGroupBox>

#include "console/rxtx_window_fixture.h"
#include "console/editor_append.h"
#include "console/macro_library.h"
#include "console/sequences.h"
#include "receive/spectrum.h"
#include "console/personal_data.h"
#include "console/transmitted_pane.h"
#include "transmit/mode_switch.h"
#include "transmit/transmit_queue.h"

namespace kavolin::test {
namespace {

std::string samples_of(const std::string& wav_path)
{
    // Both files come from the same writer: header and data are compared whole.
    std::ifstream in(wav_path, std::ios::binary);
    // Stream-buffer iterators keep every byte, whitespace included; a file that cannot be opened
    // gives an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

// One source of a recording. `name` becomes the suffix of the test's name, and `make` runs inside
// the test because it needs that test's own directory; an empty path from it means the source is
// unavailable and the test is skipped.
struct Recording {
    const char* name;
    std::function<std::string(const TempDir&)> make;
};

class RxTxReceiveTest : public RxTxWindowTest, public ::testing::WithParamInterface<Recording> {};

TEST_P(RxTxReceiveTest, ARecordingDecodesIntoTheReceivePaneThroughTheWindowsTimer)
{
    const std::string path = GetParam().make(dir);
    if (path.empty()) GTEST_SKIP() << "minimodem is not installed";
    use_recording(path);
    ASSERT_TRUE(open());
    ASSERT_TRUE(wait_for([this] { return decoded_all(); }));
    EXPECT_TRUE(text("Memo1").contains(QStringLiteral("CQ CQ DE F6ABC F6ABC K"))) << text("Memo1").toStdString();
    // The engine keeps its pane as Windows-1252 bytes with CR LF line ends, while the widget gives
    // Unicode text with a bare LF. Both differences have to be removed before the two can be
    // compared whole.
    QString pane = QString::fromStdString(cp1252_to_utf8(s.receiver.pane));
    pane.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(text("Memo1"), pane);  // the window shows what the engine holds
}

// The same text comes once from the program's own encoder and once from an independent modem, so
// an error shared by the program's encoder and decoder cannot hide behind a matching pair.
INSTANTIATE_TEST_SUITE_P(
    Recordings, RxTxReceiveTest,
    ::testing::Values(
        Recording{"kavolin", [](const TempDir& d) { return encode_recording(d, "cq.wav", "RYRY CQ CQ DE F6ABC F6ABC K"); }},
        Recording{"minimodem",
                  [](const TempDir& d) -> std::string {
                      // `command -v` exits with a nonzero status when the program is not found,
                      // and the empty path then makes the test skip instead of fail.
                      if (std::system("command -v minimodem >/dev/null") != 0) return {};
                      const std::string path = (d / "mm.wav").string();
                      // The doubled backslash leaves `\n` for the shell's printf to turn into a
                      // line end. Mark 1275 and space 1445 are the tones a freshly opened window
                      // listens on, so no retuning is needed before decoding.
                      const std::string line = "printf 'RYRY CQ CQ DE F6ABC F6ABC K\\n' | minimodem --tx -q -f '" + path +
                                               "' -M 1275 -S 1445 rtty";
                      EXPECT_EQ(std::system(line.c_str()), 0);
                      return path;
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RxTxWindowTest, TypedTextAndEscPlayWhatEncodeRecordsWithTheKeyingAroundIt)
{
    use_serial_port();
    // Slot 1 is stored at index 0. Clicking its button turns the tag into the single character ®,
    // which ends the transmission when its turn comes.
    s.sequences.texts[0] = "<TX TO RX>";
    ASSERT_TRUE(open());
    ASSERT_TRUE(s.serial_port.is_open());
    type(QStringLiteral("cq cq de f6abc"));
    key(Qt::Key_Return);
    type(QStringLiteral("ur 599 73"));
    click("Sequence1");  // the end marker: back to reception once everything has been heard
    EXPECT_EQ(text("MEMO_EDITEUR"), QString::fromUtf8("CQ CQ DE F6ABC\nUR 599 73®"));
    // Drops what opening the port recorded, so that the first four entries checked below belong to
    // this transmission.
    serial.history.clear();
    key(Qt::Key_Escape);
    EXPECT_EQ(s.En_emission, 1);
    EXPECT_EQ(caption("Bouton_Edition"), QStringLiteral("Transmission in progress"));
    // Nobody asks for reception here: the marker typed last brings it back by itself. Waiting for
    // it also means that the played file holds the whole message before it is compared.
    ASSERT_TRUE(wait_for([this] { return s.En_reception == 1; }));
    EXPECT_EQ(text("Memo2"), QStringLiteral("CQ CQ DE F6ABC\nUR 599 73"));
    EXPECT_EQ(text("MEMO_EDITEUR"), QString());

    // \xC2\xAE is ® in UTF-8, so the reference ends with the same marker as the typed text.
    // Without it the two files would not have been made from the same message.
    const std::string reference = encode_recording(dir, "ref.wav", "CQ CQ DE F6ABC\nUR 599 73\xC2\xAE");
    EXPECT_EQ(samples_of((dir / "played.wav").string()), samples_of(reference));
    // A fatal check, because the next statement forms begin() + 4 and needs at least four entries.
    ASSERT_GE(serial.history.size(), 4u);
    // Both control lines rise before the message and fall after it, DTR ahead of RTS each time.
    EXPECT_EQ(std::vector<std::string>(serial.history.begin(), serial.history.begin() + 4),
              (std::vector<std::string>{"DTR+", "RTS+", "DTR-", "RTS-"}));
    w->close();
    EXPECT_EQ(serial.history.back(), "close");
    EXPECT_FALSE(s.serial_port.is_open());
}

TEST_F(RxTxWindowTest, ReceptionWaitsUntilEverythingQueuedHasBeenPlayed)
{
    ASSERT_TRUE(open());
    type(QStringLiteral("RYRYRYRY"));
    key(Qt::Key_Escape);
    ASSERT_EQ(s.En_emission, 1);
    click("Bouton_traduction");
    EXPECT_EQ(s.En_emission, 1);  // still playing: the request is not remembered
    EXPECT_EQ(caption("Bouton_Edition"), QStringLiteral("Transmission in progress"));
    // With no end marker in the text the window stays in transmission even after the last sound
    // has been played, so it takes another Esc to go back. Esc thus works both ways: it starts
    // transmission from reception and returns from it once the queue has drained.
    ASSERT_TRUE(wait_for([this] { return transmission_drained(s); }));
    key(Qt::Key_Escape);
    EXPECT_EQ(s.En_reception, 1);
    EXPECT_EQ(caption("Bouton_traduction"), QStringLiteral("Reception in progress"));
    EXPECT_TRUE(find<QPushButton>("Bouton_traduction")->font().bold());
}

// The captions expected for one language. Both arrays follow the order of `buttons` in the test:
// `reception` is what the window shows on opening, `stopped` what it shows after Bouton_Arret is
// pressed.
struct CaptionCase {
    uint8_t langue;
    const char* window;
    const char* label9;
    const char* reception[3];  // Bouton_Edition, Bouton_Arret, Bouton_traduction
    const char* stopped[3];
};

class RxTxCaptionTest : public RxTxWindowTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(RxTxCaptionTest, TheCaptionSetsFollowTheModeInTheChosenLanguage)
{
    const CaptionCase& c = GetParam();
    // Replaces the language from SetUp, and has to come before open() so that the window is built
    // with it.
    s.Langue = c.langue;
    ASSERT_TRUE(open());
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.window));
    EXPECT_EQ(find<QLabel>("Label9")->text(), QString::fromUtf8(c.label9));
    const char* buttons[] = {"Bouton_Edition", "Bouton_Arret", "Bouton_traduction"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(caption(buttons[i]), QString::fromUtf8(c.reception[i]));
    click("Bouton_Arret");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(caption(buttons[i]), QString::fromUtf8(c.stopped[i]));
    EXPECT_TRUE(find<QPushButton>("Bouton_Arret")->font().bold());
    key(Qt::Key_Escape);  // nothing in the stopped mode
    EXPECT_EQ(s.En_emission, 0);
    s.Langue = c.langue == 1 ? 2 : 1;
    w->retranslate();
    // Bouton_Arret can show the change of language because its stopped caption differs, "Stop in
    // progress" against "Arrêt en cours". Bouton_Edition could not: when stopped it reads
    // "Transmission" in both.
    EXPECT_NE(caption("Bouton_Arret"), QString::fromUtf8(c.stopped[1]));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, RxTxCaptionTest,
    ::testing::Values(CaptionCase{1, "RTTY RECEPTION / TRANSMISSION", "TRANSMITED",
                                  {"Transmission (or <Esc>)", "Stop", "Reception in progress"},
                                  {"Transmission", "Stop in progress", "Reception"}},
                      CaptionCase{2, "KAVOLIN", "TRANSMIS",
                                  {"Transmission (ou <Echap>)", "Arrêt", "Réception en cours"},
                                  {"Transmission", "Arrêt en cours", "Réception"}}));

// One control by object name, with its exact text in each language and without the access key's
// ampersand. The control has to be a group box, a button or a label: the test reads no other kind,
// and its text would come out empty.
struct WindowCaption {
    const char* control;
    const char* english;
    const char* french;
};

// Every caption of the window as the operator is to read it, in both languages.
constexpr WindowCaption kWindowCaptions[] = {
    {"RETOUR_MENU", "Return to the menu", "Retour au menu"},
    {"Label9", "TRANSMITED", "TRANSMIS"},
    {"Label2", "SPECTRUM (Hz)", "SPECTRE (Hz)"},
    {"GroupBox6", "Choice between reception, transmission or stop without return to the menu",
     "Choix entre réception, transmission ou arrêt sans retour au menu"},
    {"Label1", "TRANSLATED", "TRADUIT"},
    {"Nettoyage", "Clear windows", "Nettoyage fenêtres"},
    {"Envoi_sequences", "Transmission of sequence (or <F1> to <F8>)", "Emission de la séquence (ou <F1> à <F8>)"},
    {"GroupBox11", "Level/Gain (%)", "Niveau/Gain (%)"},
    {"Niveau_mixer", "Input level or AGC (Automatic Control Gain)",
     "Niveau d'entrée ou CAG (Contrôle Automatique de Gain)"},
    {"AGC", "AGC", "CAG"},
    {"GroupBox3", "Reception mode", "Réception"},
    {"RadioButton9", "normal", "normale"},
    {"RadioButton10", "reversed", "inversée"},
    {"GroupBox1", "RTTY speed en bauds", "Vitesse en bauds"},
    {"GroupBox9", "Mark / Space Frequencies", "Fréquences Mark / Space"},
    {"GroupBox7", "PC pb", "Pb PC"},
    {"Button2", "Letters/Figures", "Lettres/chiffres"},
    {"Label10", "It is reminded to click on the right peak", "Rappel: cliquez sur le pic de droite."},
    {"Label6", "'*' = short bell", "'*' = sonnerie"},
    {"Label12", "TEXT EDITOR", "EDITEUR DE TEXTE"},
    {"Button1", "Clear editor", "Efface éditeur"},
    {"Mixer", "Mixer adjustments (input-output)", "Réglages de la table de mixage (entrée-sortie)"},
    {"recording", "Recording control", "Contrôle de l'enregistrement"},
    {"Volume", "Output volume", "Volume de sortie"},
    {"Niveau_seul", "Level", "Niveau"},
    {"Indicatif_label", "Call", "Call"},
    {"Nom_label", "Name", "Name"},
    {"Freq_label", "Freq", "Freq"},
    {"Mode_label", "Mode", "Mode"},
    {"Son_RST_label", "Ur RST", "Ur RST"},
    {"Mon_RST_label", "My RST", "My RST"},
    {"QSL_label", "QSL", "QSL"},
    {"QTH_Note_label", "QTH/Note", "QTH/Note"},
    {"Carnet", "LOG BOOK", "CARNET DE TRAFIC"},
    {"Sauve", "Record", "Enregistre"},
    {"Label_enr", "Recorded!", "Enregistré!"},
    {"Efface", "Clear", "Efface"},
    {"Edite", "Log edition", "Edition du log"},
    {"Fichier", "File", "Fichier"},
    {"GroupBox5", "Leds", "Leds"},
    {"GroupBox8", "Sat", "Sat"},
    {"GroupBox10", "Tr.", "Tr."},
    {"date_et_heure", "UTC/GMT", "UTC/GMT"},
    {"MACROS", "Macros", "Macros"},
    {"RadioButton1", "45", "45"},
    {"RadioButton2", "50", "50"},
    {"RadioButton3", "75", "75"},
    {"RadioButton4", "100", "100"},
    {"FOIS_0_2", "x0.2", "x0.2"},
    {"FOIS_0_4", "x0.4", "x0.4"},
    {"FOIS_0_6", "x0.6", "x0.6"},
    {"FOIS_0_8", "x0.8", "x0.8"},
    {"FOIS_1", "x1", "x1"},
};

TEST_F(RxTxWindowTest, EveryCaptionReadsAsSpecifiedInBothLanguages)
{
    for (uint8_t langue : {1, 2}) {
        s.Langue = langue;
        // On the second pass the new window is built before the first is destroyed, since the
        // assignment in open() releases the old one last. The close at the end of each pass makes
        // sure that the old one is no longer on screen by then.
        ASSERT_TRUE(open());
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(langue == 1 ? "RTTY RECEPTION / TRANSMISSION" : "KAVOLIN"));
        for (const WindowCaption& c : kWindowCaptions) {
            // Looked up as a plain QWidget because the table mixes kinds; the casts then pick the
            // right accessor. QAbstractButton covers push buttons and radio buttons alike.
            QWidget* control = find<QWidget>(c.control);
            QString shown;
            if (auto* g = qobject_cast<QGroupBox*>(control)) shown = g->title();
            else if (auto* b = qobject_cast<QAbstractButton*>(control)) shown = b->text();
            else if (auto* l = qobject_cast<QLabel*>(control)) shown = l->text();
            shown.remove(QLatin1Char('&'));  // an access key's mark underlines a letter; it is no part of the text
            EXPECT_EQ(shown, QString::fromUtf8(langue == 1 ? c.english : c.french)) << c.control;
        }
        EXPECT_EQ(find<QLineEdit>("Mode_edit")->text(), QStringLiteral("RTTY"));
        EXPECT_EQ(find<QLineEdit>("QSL_edit")->text(), QStringLiteral("Y"));
        w->close();
    }
}

TEST_F(RxTxWindowTest, FunctionKeysAddStoredSequencesWhileReceivingAndSendThemWhileTransmitting)
{
    // Function keys count from 1 and the stored slots from 0, so F2 sends index 1 and F5, which
    // was left unset, is index 4.
    s.sequences.names[1] = "CQ";
    s.sequences.texts[1] = "CQ DE <MY CALL>";
    ASSERT_TRUE(open());
    key(Qt::Key_F2);
    EXPECT_EQ(text("MEMO_EDITEUR"), QStringLiteral("CQ DE <MY CALL>"));  // as stored
    key(Qt::Key_F5);                                                     // empty: nothing
    EXPECT_EQ(text("MEMO_EDITEUR"), QStringLiteral("CQ DE <MY CALL>"));
    // Text left in the editor would be transmitted on Esc and mix with the sequence.
    click("Button1");
    key(Qt::Key_Escape);
    ASSERT_EQ(s.En_emission, 1);
    key(Qt::Key_F2);
    EXPECT_EQ(s.Envoi_en_cours, 1);
    QPushButton* stop = find<QPushButton>("Arret_sequence");
    EXPECT_TRUE(stop->isVisible());
    EXPECT_EQ(stop->text(), QStringLiteral("Stop sending sequence CQ"));
    type(QStringLiteral("X"));  // refused while a sequence is being sent
    EXPECT_EQ(text("MEMO_EDITEUR"), QString());
    // Stopping does more than hide the button: whatever part of the sequence had not yet been
    // encoded leaves the queue as well.
    click("Arret_sequence");
    EXPECT_FALSE(stop->isVisible());
    EXPECT_EQ(s.Envoi_en_cours, 0);
    EXPECT_EQ(queue_length(s), 0u);
}

TEST_F(RxTxWindowTest, ASequenceButtonExpandsItsTagsFromTheLogFields)
{
    s.personal.fields[kMyCall] = "F6XYZ";
    // A click on the button expands tags at once, unlike F2 during reception, which adds the text
    // as stored. Here <CALL> and <UR RST> come from the two log fields filled in below, and <MY
    // CALL> from the personal data.
    s.sequences.texts[2] = "<CALL> DE <MY CALL> UR <UR RST>";
    ASSERT_TRUE(open());
    QTest::keyClicks(find<QLineEdit>("Call_edit"), QStringLiteral("F5ABC"));
    QTest::keyClicks(find<QLineEdit>("Ur_rst_edit"), QStringLiteral("599"));
    click("Sequence3");
    EXPECT_EQ(text("MEMO_EDITEUR"), QStringLiteral("F5ABC DE F6XYZ UR 599"));
}

TEST_F(RxTxWindowTest, TheEditorFiltersTypingAndKeepsItsLimit)
{
    ASSERT_TRUE(open());
    // During reception the editor may hold tags, so the angle brackets stay while % and @ are
    // refused and letters become capitals.
    type(QStringLiteral("q%@<a>"));
    EXPECT_EQ(text("MEMO_EDITEUR"), QStringLiteral("Q<A>"));
    click("Button1");
    key(Qt::Key_Escape);
    // During transmission characters go out as they are typed, with no tag left to expand, so `<`
    // is refused too and "a<b" gives "AB".
    type(QStringLiteral("a<b"));
    EXPECT_EQ(text("MEMO_EDITEUR"), QStringLiteral("AB"));
    // Typed text joins the end of the queue, so a caret moved to the left must not put "c" between
    // "A" and "B" on screen.
    key(Qt::Key_Left);
    type(QStringLiteral("c"));
    EXPECT_EQ(text("MEMO_EDITEUR"), QStringLiteral("ABC"));  // the caret stays at the end
}

TEST_F(RxTxWindowTest, BackspaceWhileTransmittingTakesBackOnlyWhatHasNotBeenEncoded)
{
    ASSERT_TRUE(open());
    key(Qt::Key_Escape);
    // Wait until the idle blocks are playing, so that nothing typed is encoded at once.
    type(QStringLiteral("A1"));
    key(Qt::Key_Return);
    // At this point the queue ends in A, the figures shift written as %, 1, CR and LF. It is kept
    // as a copy to measure what the two backspaces remove.
    const std::string queued = s.tx_queue.Texte_a_emettre;
    key(Qt::Key_Backspace);  // the line end, CR and LF together
    key(Qt::Key_Backspace);  // "1" and the FIGS in front of it
    // Two characters go for the line end and two for "%1", hence 4 in all for two key presses.
    EXPECT_EQ(s.tx_queue.Texte_a_emettre.size() + 4, queued.size());
    // Taking back the shift must also take back the remembered state, here letters. If it still
    // said figures, the "2" typed next would be queued without its own shift and be received as a
    // letter.
    EXPECT_EQ(s.Lettres_chiffres, 1);
    type(QStringLiteral("2"));
    EXPECT_EQ(s.tx_queue.Texte_a_emettre.substr(s.tx_queue.Texte_a_emettre.size() - 2), "%2");
    EXPECT_EQ(text("MEMO_EDITEUR").right(2), QStringLiteral("A2"));
    // An empty queue means that everything has been encoded, though it may not have been heard
    // yet; transmission_drained below waits for the sound as well.
    ASSERT_TRUE(wait_for([this] { return queue_length(s) == 0; }));
    const QString shown = text("MEMO_EDITEUR");
    key(Qt::Key_Backspace);  // already encoded: stays shown and is sent
    EXPECT_EQ(text("MEMO_EDITEUR"), shown);
    ASSERT_TRUE(wait_for([this] { return transmission_drained(s); }));
    EXPECT_EQ(text("Memo2"), QStringLiteral("A2"));
}

TEST_F(RxTxWindowTest, ATextFileIsAddedOnlyWithinTheEditorsLimit)
{
    ASSERT_TRUE(open());
    QString chosen;
    // Stands in for the file dialog. `chosen` is captured by reference, so each click on Fichier
    // picks up the path assigned just before it.
    w->choose_text_file = [&chosen] { return chosen; };
    const auto file_of = [this](const char* name, std::size_t size) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete when its path is returned.
        std::ofstream(dir / name, std::ios::binary) << std::string(size, 'E');
        return QString::fromStdString((dir / name).string());
    };
    chosen = file_of("big.txt", 40001);
    click("Fichier");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Error: the selected file has more than 40,000 characters."});
    // The limit itself is allowed: 40,000 characters go into an empty editor, and one more is
    // refused.
    chosen = file_of("full.txt", 40000);
    click("Fichier");
    EXPECT_EQ(text("MEMO_EDITEUR").size(), 40000);
    click("Button1");
    messages.shown.clear();
    // This file is within the limit by itself, but 10,001 + 30,000 makes 40,001. It is refused as
    // a whole and not cut to fit, so the editor keeps its 10,001 characters.
    Ajoute_editeur(*s.view, std::string(10001, 'T'));
    chosen = file_of("part.txt", 30000);
    click("Fichier");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"The text editor cannot contain more than 40,000 characters."});
    EXPECT_EQ(text("MEMO_EDITEUR").size(), 10001);
}

// The dialog gives the path as the system names it; a folder with an accent is no other folder.
TEST_F(RxTxWindowTest, ATextFileInAFolderWithAnAccentIsAdded)
{
    ASSERT_TRUE(open());
    const std::filesystem::path folder = dir / "Défi été";
    std::filesystem::create_directory(folder);
    std::ofstream(folder / "cq.txt", std::ios::binary) << "CQ CQ DE F6XYZ";
    w->choose_text_file = [&] { return QString::fromStdString((folder / "cq.txt").string()); };
    click("Fichier");
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().front();
    EXPECT_EQ(text("MEMO_EDITEUR"), QStringLiteral("CQ CQ DE F6XYZ"));
}

TEST_F(RxTxWindowTest, TheTransmittedPaneKeepsItsLast4999CharactersFrom20000)
{
    ASSERT_TRUE(open());
    key(Qt::Key_Escape);
    // Lines as an operator sends them; each line break counts two characters.
    for (int i = 0;; ++i) {
        // Each line is 49 letters and a break, 51 characters in the pane. From an empty pane 392
        // lines make 19,992, and eight more letters reach exactly 20,000.
        Affiche_emis(s.transmitted_pane, *s.view, i % 50 == 49 ? 13 : 'A' + i % 26);
        // Read before the limit is applied, because the cut would hide that the threshold was
        // reached. Applying it after each character also shows that nothing is cut earlier:
        // otherwise the size would not get to 20,000.
        const bool reached = s.transmitted_pane.text.size() >= 20000;
        Limite_emis(s.transmitted_pane, *s.view);
        if (reached) break;
    }
    EXPECT_EQ(s.transmitted_pane.text.size(), 4999u);
    QString shown = QString::fromStdString(s.transmitted_pane.text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(text("Memo2"), shown);
}

TEST_F(RxTxWindowTest, APressOnTheSpectrumRetunesMarkAndSpaceToTheSignal)
{
    use_recording(encode_recording(dir, "high.wav", "RYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRY", "--mark 2125 --space 2295"));
    ASSERT_TRUE(open());
    // The spectrum needs some of the signal before there is a peak to press on.
    ASSERT_TRUE(wait_for([this] { return s.receiver.blocks_taken >= 4; }));
    QWidget* image = find("Image_spectre");
    // The press goes on the higher of the two tones, 2295, the right peak that the window's
    // reminder asks for. Its column is computed from the frequency, so the test does not depend on
    // the width of the display.
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(spectrum_column(s, 2295), image->height() / 2));
    EXPECT_EQ(s.params.tuned, 1);
    // The mark found may be up to 6 Hz off, but the shift must be exact: 2295 - 2125 = 170.
    EXPECT_NEAR(s.params.mark, 2125, 6);
    EXPECT_EQ(s.params.space - s.params.mark, 170);
    EXPECT_EQ(find<QLabel>("F_reception")->text().toStdString(), frequency_label(s.params));
}

}  // namespace
}  // namespace kavolin::test

namespace kavolin::test {
namespace {

TEST_F(RxTxWindowTest, TheMacroChosenInTheLibraryIsExpandedWithTheLogFields)
{
    ASSERT_TRUE(open());
    // Takes the place of the library window and makes the choice at once. The click handler
    // expands the chosen text after this returns, which is why the call sign must already be in
    // its field.
    w->open_macro_library = [this] { choose_macro(s, "<CALL>"); };
    QTest::keyClicks(find<QLineEdit>("Call_edit"), QStringLiteral("F5ABC"));
    click("MACROS");
    EXPECT_EQ(text("MEMO_EDITEUR"), QStringLiteral("F5ABC"));
}

TEST_F(RxTxWindowTest, ASpeedButtonRestartsReceptionOnItsTonesAndTheLabelFollows)
{
    ASSERT_TRUE(open());
    EXPECT_EQ(find<QLabel>("F_reception")->text(), QStringLiteral("1275 Hz / 1445 Hz"));
    // At 50 baud the mark stays at 1275 and the shift grows from 170 to 425 Hz, giving 1700.
    // Reversed reception then swaps the two tones without moving either.
    QTest::mouseClick(find<QRadioButton>("RadioButton2"), Qt::LeftButton);
    EXPECT_EQ(s.params.speed, 50);
    EXPECT_EQ(find<QLabel>("F_reception")->text(), QStringLiteral("1275 Hz / 1700 Hz"));
    QTest::mouseClick(find<QRadioButton>("RadioButton10"), Qt::LeftButton);
    EXPECT_EQ(find<QLabel>("F_reception")->text(), QStringLiteral("1700 Hz / 1275 Hz"));
}

TEST_F(RxTxWindowTest, ClearWindowsClearsThePaneOfTheModeOnly)
{
    ASSERT_TRUE(open());
    // With the whole recording decoded, the pane has text to clear and no later text can fill it
    // again after the last click.
    ASSERT_TRUE(wait_for([this] { return decoded_all(); }));
    click("Bouton_Arret");
    click("Nettoyage");
    EXPECT_FALSE(text("Memo1").isEmpty());  // stopped: both panes stay
    click("Bouton_traduction");
    click("Nettoyage");
    EXPECT_TRUE(text("Memo1").isEmpty());
    // The engine's copy has to be emptied with the widget, since the window shows what that copy
    // holds.
    EXPECT_TRUE(s.receiver.pane.empty());
}

}  // namespace
}  // namespace kavolin::test

namespace kavolin::test {
namespace {

TEST_F(RxTxWindowTest, ARightClickOnASequenceButtonOpensItsEditorAndTheButtonTakesTheNewName)
{
    ASSERT_TRUE(open());
    int opened = 0;
    // Stands in for the editor window and renames the slot as the editor would. It receives the
    // number counted from 1, so Sequence4 is stored at index 3; the button's caption is refreshed
    // once it returns.
    w->open_sequence_editor = [&](int n) {
        opened = n;
        s.sequences.names[static_cast<std::size_t>(n - 1)] = "NEW";
    };
    QTest::mouseClick(find<QPushButton>("Sequence4"), Qt::RightButton);
    EXPECT_EQ(opened, 4);
    // The slot number is also left in the station, where the sequence editor looks for the slot to
    // open.
    EXPECT_EQ(s.sequences.current, 4);
    EXPECT_EQ(caption("Sequence4"), QStringLiteral("NEW"));
}

}  // namespace
}  // namespace kavolin::test
