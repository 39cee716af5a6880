// The reception/transmission window with a rig under control: where the signal is on the air,
// the log's frequency from the rig, and keying by the rig's own command.
#include <QLabel>
#include <QLineEdit>

#include "console/rxtx_window_fixture.h"
#include "logbook/log_file.h"
#include "rig/memory_rig.h"

namespace kavolin::test {
namespace {

class RxTxRigTest : public RxTxWindowTest {
protected:
    void SetUp() override
    {
        RxTxWindowTest::SetUp();
        s.rig = rig.control();
    }
    QString rig_label() { return find<QLabel>("Frequence_rig")->text(); }

    MemoryRig rig;
};

// The label follows the rig (read on its own thread) and the tones in force, in the sideband the
// rig reports; the rig is watched only while the window shows.
TEST_F(RxTxRigTest, TheLabelShowsTheTonesOnTheAirAndFollowsTheRig)
{
    ASSERT_TRUE(open());
    ASSERT_TRUE(wait_for([&] { return rig_label() == QStringLiteral("RF 14086.275 kHz"); }))
        << rig_label().toStdString();
    rig.change([](MemoryRig::State& st) {
        st.dial_hz = 7045000;
        st.mode = "LSB";
    });
    ASSERT_TRUE(wait_for([&] { return rig_label() == QStringLiteral("RF 7043.725 kHz"); }))
        << rig_label().toStdString();
    EXPECT_EQ(find<QLabel>("Frequence_rig")->toolTip(),
              QStringLiteral("Dial 7045 kHz LSB: mark 7043.725 kHz, space 7043.555 kHz"));
    rig.change([](MemoryRig::State& st) { st.failure = "Communication timed out"; });
    ASSERT_TRUE(wait_for([&] { return rig_label() == QStringLiteral("Rig: no answer"); }));
    EXPECT_EQ(find<QLabel>("Frequence_rig")->toolTip(), QStringLiteral("rig 1: Communication timed out"));
    EXPECT_TRUE(s.rig->watched());
    w->close();
    EXPECT_FALSE(s.rig->watched());
}

TEST_F(RxTxRigTest, ARecordWithoutFrequencyTakesTheMarkOnTheAir)
{
    ASSERT_TRUE(open());
    ASSERT_TRUE(wait_for([&] { return s.rig->latest().valid; }));
    QTest::keyClicks(find<QLineEdit>("Call_edit"), QStringLiteral("F6XYZ"));
    click("Sauve");
    ASSERT_GE(s.log.Record_count(), 1);
    EXPECT_EQ(Split_record(s.log.record(s.log.Record_count()))[FREQ], "14086.275");
}

// Keyed and released by the rig's command where the lines would be; the serial port stays shut.
TEST_F(RxTxRigTest, TheRigsCommandKeysTheTransmissionAndClosingReleasesIt)
{
    use_serial_port();
    s.station.ptt = PttMethod::Cat;
    ASSERT_TRUE(open());
    EXPECT_FALSE(s.serial_port.is_open());
    type(QStringLiteral("RYRYRYRYRYRYRYRYRYRY CQ CQ CQ"));
    key(Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return rig.state().ptt; }));
    w->close();
    ASSERT_TRUE(s.rig->wait_idle());
    EXPECT_EQ(rig.state().history, (std::vector<std::string>{"PTT+", "PTT-"}));
    EXPECT_TRUE(serial.history.empty());
    EXPECT_TRUE(messages.shown.empty());
}

// One box, over a window already back in reception with the operator's text in the editor: a
// box over a running transmission would starve the output into a second, wrong one.
TEST_F(RxTxRigTest, AKeyingTheRigRefusesEndsTheTransmissionBeforeItsOneBox)
{
    struct Case {
        uint8_t langue;
        const char* told;
    } cases[] = {
        {1, "The transmitter could not be keyed: rig 1: Command rejected by the rig.\n\nCheck that the rig is on "
            "and its CAT link answers (for rigctld, that it runs), and that no other program is transmitting "
            "through it."},
        {2, "L'émetteur n'a pas pu passer en émission : rig 1: Command rejected by the rig.\n\nVérifiez que le "
            "poste est allumé et que sa liaison CAT répond (pour rigctld, qu'il tourne), et qu'aucun autre "
            "programme n'émet par lui."},
    };
    s.station.ptt = PttMethod::Cat;
    // Longer than the output's 3 s watchdog, as an operator slow to read it.
    messages.while_error_shown = [] { QTest::qWait(3500); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.langue);
        s.Langue = c.langue;
        messages.shown.clear();
        rig.change([](MemoryRig::State& st) { st.failure = "Command rejected by the rig"; });
        ASSERT_TRUE(open());
        type(QStringLiteral("RYRYRYRY"));
        key(Qt::Key_Escape);
        ASSERT_TRUE(wait_for([&] { return !messages.shown.empty(); }));
        QTest::qWait(50);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{c.told});
        EXPECT_EQ(s.En_reception, 1);
        EXPECT_EQ(s.En_emission, 0);
        EXPECT_EQ(text("MEMO_EDITEUR"), QStringLiteral("RYRYRYRY"));
        rig.change([](MemoryRig::State& st) { st.failure.clear(); });
        w->close();
        EXPECT_EQ(messages.shown.size(), 1u);
        EXPECT_FALSE(rig.state().ptt);
    }
}

}  // namespace
}  // namespace kavolin::test
