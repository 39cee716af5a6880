// The log area and the launch of the reception/transmission window, as the operator meets them.
#include <QLineEdit>
#include <csignal>
#include <filesystem>

#include "app/shutdown_signals_qt.h"
#include "console/rxtx_window_fixture.h"
#include "logbook/log_file.h"
#include "receive/receive_driver.h"
#include "transmit/tone_synthesis.h"
#include "transmit/transmit_queue.h"

namespace kavolin::test {
namespace {

// Each test starts from an open window whose receive pane already holds the decoded recording, so
// words such as F6XYZ can be looked up and clicked. A fatal failure in SetUp skips the test body.
class RxTxLogAreaTest : public RxTxWindowTest {
protected:
    void SetUp() override
    {
        RxTxWindowTest::SetUp();
        ASSERT_TRUE(open());
        ASSERT_TRUE(wait_for([this] { return decoded_all(); }));  // "... DE F6XYZ F6XYZ ..."
    }
    // The lookup asserts the widget's type as well as its name, so the tests can use QLineEdit
    // calls directly.
    QLineEdit* edit(const char* name) { return find<QLineEdit>(name); }
    // Double click on the first occurrence of `word` in the receive pane.
    void double_click_word(const QString& word)
    {
        auto* memo = find<QPlainTextEdit>("Memo1");
        QTextCursor c = memo->document()->find(word);
        // A fatal assertion in a helper leaves the helper only; the calling test goes on and fails
        // at its own check of the field.
        ASSERT_FALSE(c.isNull());
        // One character in, between the F and the 6 of F6XYZ, the point lies inside the word and
        // not on its edge. Setting the position also drops the selection that find() made.
        c.setPosition(c.selectionStart() + 1);
        const QPoint at = memo->cursorRect(c).center();
        // cursorRect gives viewport coordinates, so the click has to be sent to the viewport and
        // not to the pane around it.
        QTest::mouseDClick(memo->viewport(), Qt::LeftButton, {}, at);
        QTest::qWait(5);
    }
    // Typing key by key runs the field's own handling of input, which setting the text would
    // bypass. The clear comes first so that a value already there is not prefixed to the new one.
    void fill(const char* name, const QString& t)
    {
        edit(name)->clear();
        QTest::keyClicks(edit(name), t);
    }
};

TEST_F(RxTxLogAreaTest, ADoubleClickedWordGoesToTheFieldLastClicked)
{
    // No field has been clicked yet, so the pick shows where words go at the start: Call_edit.
    double_click_word(QStringLiteral("F6XYZ"));
    EXPECT_EQ(edit("Call_edit")->text(), QStringLiteral("F6XYZ"));
    EXPECT_EQ(s.log_fields.Call_edit, "F6XYZ");
    // A single click in a log field makes it the target of the picks that follow; the call picked
    // earlier must stay where it is.
    QTest::mouseClick(edit("QTH_note_edit"), Qt::LeftButton);
    double_click_word(QStringLiteral("PSE"));
    EXPECT_EQ(edit("QTH_note_edit")->text(), QStringLiteral("PSE"));
    EXPECT_EQ(edit("Call_edit")->text(), QStringLiteral("F6XYZ"));
    // A plain click picks nothing: the target field is emptied.
    QTest::mouseClick(find<QPlainTextEdit>("Memo1")->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::qWait(5);
    EXPECT_EQ(edit("QTH_note_edit")->text(), QString());
}

TEST_F(RxTxLogAreaTest, ASaveRecordsTheContactConfirmsAndClearsTheFields)
{
    fill("Call_edit", QStringLiteral("F6XYZ"));
    fill("name_edit", QStringLiteral("Jean"));
    fill("Ur_rst_edit", QStringLiteral("599"));
    EXPECT_EQ(edit("Freq_Edit")->maxLength(), 12);
    const int32_t before = s.log.Record_count();
    const uint32_t blocks = s.receiver.blocks_taken;
    bool confirmed = false;
    // The save keeps the event loop running while its confirmation shows, so a timer started
    // beforehand can look at the label in the middle of the click. After the click returns, the
    // label is already hidden again.
    QTimer::singleShot(100, w.get(), [&] { confirmed = find<QLabel>("Label_enr")->isVisible(); });
    click("Sauve");
    EXPECT_TRUE(confirmed);
    EXPECT_FALSE(find<QLabel>("Label_enr")->isVisible());
    ASSERT_EQ(s.log.Record_count(), before + 1);
    const QsoFields saved = Split_record(s.log.record(s.log.Record_count()));
    EXPECT_EQ(saved[CALL], "F6XYZ");
    EXPECT_EQ(saved[NAME], "Jean");
    EXPECT_EQ(saved[MODE], "RTTY");
    EXPECT_EQ(saved[QSL], "Y");
    // The time is stored as in "14/02/02 11:30:04": 8 characters of date, a space and 8 of time
    // make 17.
    EXPECT_EQ(saved[UTC].size(), 17u);
    EXPECT_EQ(edit("Call_edit")->text(), QString());
    // Clearing puts these two fields back to their defaults instead of emptying them, ready for
    // the next contact.
    EXPECT_EQ(edit("Mode_edit")->text(), QStringLiteral("RTTY"));
    EXPECT_EQ(edit("QSL_edit")->text(), QStringLiteral("Y"));
    EXPECT_GE(s.receiver.blocks_taken, blocks);  // the timer ran through the wait
    EXPECT_EQ(messages.shown.size(), 0u);
}

struct FailedSave {
    const char* name;
    // Run once the window is open and the fields are filled, so that only the save meets the
    // damaged log.
    std::function<void(RxTxLogAreaTest&)> break_log;
    const char* message;  // the last of the log book's own messages
};

class RxTxFailedSaveTest : public RxTxLogAreaTest, public ::testing::WithParamInterface<FailedSave> {};

TEST_P(RxTxFailedSaveTest, AFailedSaveKeepsEveryFieldAndShowsNoConfirmation)
{
    fill("Call_edit", QStringLiteral("F6XYZ"));
    fill("QTH_note_edit", QStringLiteral("PARIS"));
    GetParam().break_log(*this);
    bool confirmed = false;
    QTimer::singleShot(100, w.get(), [&] { confirmed = find<QLabel>("Label_enr")->isVisible(); });
    click("Sauve");
    // A failed save may return before the 100 ms timer has fired. Waiting 150 ms makes sure the
    // label was really looked at, and that the timer does not write to the local flag after the
    // test has ended.
    QTest::qWait(150);
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(edit("Call_edit")->text(), QStringLiteral("F6XYZ"));
    EXPECT_EQ(edit("QTH_note_edit")->text(), QStringLiteral("PARIS"));
    EXPECT_EQ(s.log_fields.Call_edit, "F6XYZ");
    ASSERT_FALSE(messages.shown.empty());
    // A failure can show several boxes, so only the last is compared, and only by its beginning,
    // since the system's own wording may follow.
    EXPECT_TRUE(messages.texts().back().starts_with(GetParam().message)) << messages.texts().back();
}

INSTANTIATE_TEST_SUITE_P(
    Failures, RxTxFailedSaveTest,
    ::testing::Values(FailedSave{"LogFull",
                                 [](RxTxLogAreaTest& t) {
                                     // Blank records fill the table in memory up to its capacity;
                                     // the file itself is left alone.
                                     t.s.log.Log_table.resize(kLogCapacity, std::string(kRecordLength, ' '));
                                 },
                                 "No more room on the \"log\" file to write a new QSO."},
                      FailedSave{"FileUnwritable",
                                 [](RxTxLogAreaTest& t) {
                                     const std::filesystem::path log = t.dir / t.s.log.Log_name;
                                     // The file must go first, as a directory cannot be created
                                     // over it. A directory under the log's name cannot be written
                                     // as a file even by root, whom file permissions would not
                                     // stop.
                                     std::filesystem::remove(log);
                                     std::filesystem::create_directory(log);
                                 },
                                 // What cannot be read is told with the system's reason, not as a change.
                                 "Input/output error on the file LOG_RTTY.LO.\nInvalid argument: "}),
    [](const auto& info) { return std::string(info.param.name); });

// The window is not opened in SetUp, because these tests first change the configuration, the
// devices or the way it is launched.
class RxTxLaunchTest : public RxTxWindowTest {};

TEST_F(RxTxLaunchTest, TheMainWindowHidesAndTheScreenSaverWaitsWhileTheWindowIsOpen)
{
    QWidget main_window;
    main_window.show();
    w = std::make_unique<TForm3>(s);
    ASSERT_TRUE(w->open_window(&main_window, QSize(1024, 768)));
    EXPECT_FALSE(main_window.isVisible());
    // Depth counts the holds on the screen saver: one while the window is open, none after the
    // return to the menu.
    EXPECT_EQ(screen_saver.depth, 1);
    EXPECT_EQ(s.view, w.get());
    click("RETOUR_MENU");
    EXPECT_TRUE(main_window.isVisible());
    EXPECT_EQ(screen_saver.depth, 0);
    EXPECT_EQ(s.running, 0);
    EXPECT_EQ(s.wave.capture_open, 0);
}

TEST_F(RxTxLaunchTest, APortThatCannotBeOpenedIsReportedAndTheWindowStaysShut)
{
    s.config.port_in_use = true;
    s.config.port_number = 1;
    // The path behind COM 1 is taken from this variable, so a name that does not exist makes the
    // opening fail on any machine.
    setenv("KAVOLIN_COM1", (dir / "no-such-port").c_str(), 1);
    EXPECT_FALSE(open());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(messages.texts(), std::vector<std::string>{
                                    "The selected serial port (COM 1) cannot be opened. May be, is'nt it the mouse?"});
    // The main window's status line says why.
    EXPECT_EQ(s.config.status_line, (dir / "no-such-port").string() + ": No such file or directory.");
    // A refused launch leaves nothing half open: no port, no capture, and no keying line touched.
    EXPECT_EQ(s.port, nullptr);
    EXPECT_EQ(s.wave.capture_open, 0);
    EXPECT_TRUE(serial.history.empty());
}

TEST_F(RxTxLaunchTest, WithoutAUsableSoundCardTheWindowDoesNotOpen)
{
    s.capture = nullptr;
    // With a usable port configured, the sound card is the only reason to refuse, and the port
    // must not stay open because of it.
    use_serial_port();
    EXPECT_FALSE(open());
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(s.serial_port.is_open());
    EXPECT_EQ(screen_saver.depth, 0);
    EXPECT_FALSE(messages.shown.empty());
}

TEST_F(RxTxLaunchTest, ClosingDuringATransmissionReleasesTheKeyingAtOnce)
{
    use_serial_port();
    ASSERT_TRUE(open());
    // Sixteen characters at about six a second last some 2.7 seconds, so the close falls well
    // within the transmission.
    type(QStringLiteral("RYRYRYRYRYRYRYRY"));
    key(Qt::Key_Escape);
    ASSERT_EQ(s.En_emission, 1);
    // Forgetting the keying leaves only what the close does to be compared.
    serial.history.clear();
    w->close();
    EXPECT_EQ(serial.history, (std::vector<std::string>{"DTR-", "RTS-", "DTR-", "RTS-", "close"}));
    EXPECT_EQ(s.tone.output_open, 0);
    EXPECT_EQ(queue_length(s), 0u);
}

}  // namespace
}  // namespace kavolin::test

namespace kavolin::test {
namespace {

TEST_F(RxTxLaunchTest, ATerminationSignalClosesTheWindowAndReleasesTheKeying)
{
    use_serial_port();
    w = std::make_unique<TForm3>(s);
    // The program's handler closes the windows as its Exit entry does.
    ShutdownSignals on_signal([this] { w->close(); });
    // Without the handler in place, SIGTERM would end the whole test program.
    ASSERT_TRUE(on_signal.installed());
    // launch blocks until the window closes, so the typing and the signal have to come from a
    // timer run by its event loop.
    QTimer::singleShot(200, w.get(), [this] {
        type(QStringLiteral("RYRYRYRYRYRY"));
        key(Qt::Key_Escape);
        serial.history.clear();
        std::raise(SIGTERM);
    });
    w->launch(nullptr);  // returns once the window has closed
    EXPECT_FALSE(w->isVisible());
    // The same sequence as an ordinary close during a transmission.
    EXPECT_EQ(serial.history, (std::vector<std::string>{"DTR-", "RTS-", "DTR-", "RTS-", "close"}));
}

// A sound output that passes the launch's check and then fails to open for the transmission.
class OutputLostAfterTheCheck final : public WaveOutputDevice {
public:
    int capabilities(WaveCapabilities& out) override
    {
        out = {1, kFormat11025Mono8 | kFormat22050Mono8};
        return 0;
    }

protected:
    // The first opening, the launch's check, succeeds; the counter then makes every later one fail
    // with a non-zero code.
    int open_stream(const WaveFormat&) override { return opens++ == 0 ? 0 : 19; }
    int drop_stream() override { return 0; }
    int close_stream() override { return 0; }
    long write_some(const uint8_t*, std::size_t count) override { return static_cast<long>(count); }

private:
    int opens = 0;
};

TEST_F(RxTxLaunchTest, APlaybackThatCannotOpenEndsTheTransmissionAndReleasesTheKeying)
{
    use_serial_port();
    OutputLostAfterTheCheck lost;
    s.playback = &lost;
    ASSERT_TRUE(open());
    type(QStringLiteral("RY"));
    serial.history.clear();
    key(Qt::Key_Escape);
    ASSERT_TRUE(wait_for([this] { return s.En_reception == 1; }));
    // The transmitter had been keyed, so it must be released; there is no "close", since the
    // window stays open in reception.
    EXPECT_EQ(serial.history, (std::vector<std::string>{"DTR+", "RTS+", "DTR-", "RTS-"}));
    EXPECT_FALSE(messages.shown.empty());  // the wave layer's own message
    EXPECT_EQ(text("MEMO_EDITEUR"), QStringLiteral("RY"));  // not sent, so not lost
}

TEST_F(RxTxLaunchTest, TheMixerButtonsOpenTheSystemVolumeControlOnTheirPanel)
{
    RecordingLauncher launcher;
    // The launcher notes the panel asked for and then fails, so one run checks both the choice of
    // panel and the message, once for each button.
    launcher.works = false;
    s.launcher = &launcher;
    s.config.software_mixer = false;
    ASSERT_TRUE(open());
    ASSERT_TRUE(find("Mixer")->isVisible());  // the configuration leaves the mixer to the operator
    click("recording");
    click("Volume");
    EXPECT_EQ(launcher.panels, (std::vector<MixerPanel>{MixerPanel::Recording, MixerPanel::Playback}));
    EXPECT_EQ(messages.texts(), (std::vector<std::string>(2, "install a volume control")));
}

}  // namespace
}  // namespace kavolin::test
