// The log area under a contest, and the Contest window that puts one in force, as an operator
// drives them: typed fields, clicks on Record and OK.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <fstream>
#include <iterator>

#include "console/rxtx_window_fixture.h"
#include "logbook/adif_reader.h"
#include "logbook/contest_journal.h"
#include "logbook/contest_window.h"
#include "settings/own_settings.h"

namespace kavolin::test {
namespace {

class RxTxContestTest : public RxTxWindowTest {
protected:
    void SetUp() override
    {
        RxTxWindowTest::SetUp();
        // Set before open(), so that the window comes up with the contest's row in its log area.
        s.contest.id = "CQ-WPX-RTTY";
        ASSERT_TRUE(open());
    }
    // Replaces the field's text by key events, as typing does, so that whatever the window hangs
    // on editing runs too; setText would not emit textEdited.
    void fill(const char* name, const QString& t)
    {
        auto* e = find<QLineEdit>(name);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, t);
    }
    // Call, Freq and the received exchange typed, then Record clicked.
    void work(const QString& call, const QString& freq, const QString& exchange)
    {
        fill("Call_edit", call);
        fill("Freq_Edit", freq);
        fill("Contest_exchange", exchange);
        click("Sauve");
    }
    QLabel* label(const char* name) { return find<QLabel>(name); }
    // Reads the file anew at each call, so the checks see what Record put on disk and not what the
    // window holds.
    std::vector<AdifRecord> journal()
    {
        std::ifstream in(dir / "contest-CQ-WPX-RTTY.adi", std::ios::binary);
        return Read_adi(std::string(std::istreambuf_iterator<char>(in), {})).records;
    }
};

TEST_F(RxTxContestTest, TheLogAreaShowsTheSerialToSendAndMarksADupeBesideCall)
{
    EXPECT_TRUE(find("Contest_row")->isVisible());
    EXPECT_EQ(label("Contest_serial")->text(), QStringLiteral("Serial to send: 001"));
    const char* kBands[] = {"7035", "14085", "21085"};
    // Three calls on each of three bands, so no call comes twice on a band and nothing is asked.
    // The remainder picks the call and the quotient the band: n = 4 gives K1AB on 14085 with
    // exchange 104, the record checked as j[4] below.
    for (int n = 0; n < 9; ++n)
        work(QStringLiteral("K%1AB").arg(n % 3), QString::fromLatin1(kBands[n / 3]), QString::number(100 + n));
    EXPECT_EQ(label("Contest_serial")->text(), QStringLiteral("Serial to send: 010"));
    EXPECT_TRUE(find<QLineEdit>("Contest_exchange")->text().isEmpty());
    // Its access key reaches the exchange field from the keyboard.
    w->activateWindow();
    // QApplication::focusWidget() is null until one of the application's windows is active, and
    // the key press needs a widget to go to.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), find("Contest_exchange"));

    // Typed in lower case and 5 kHz from the logged 14085: a dupe goes by call and band, not by
    // case or exact frequency.
    fill("Call_edit", QStringLiteral("k1ab"));
    fill("Freq_Edit", QStringLiteral("14090"));
    EXPECT_TRUE(label("Dupe_mark")->isVisible());
    EXPECT_EQ(label("Dupe_mark")->text(), QStringLiteral("DUPE"));
    fill("Freq_Edit", QStringLiteral("3580"));  // another band: no dupe
    EXPECT_FALSE(label("Dupe_mark")->isVisible());

    // K1AB was logged on 21085 as the eighth contact, so Record asks for confirmation; the answer
    // is no, and the typed fields, the serial and the journal must stay as they were.
    fill("Freq_Edit", QStringLiteral("21090"));
    messages.confirm_answer = false;
    click("Sauve");
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().kind, "confirm");
    EXPECT_EQ(find<QLineEdit>("Call_edit")->text(), QStringLiteral("K1AB"));  // nothing lost
    EXPECT_EQ(label("Contest_serial")->text(), QStringLiteral("Serial to send: 010"));
    const std::vector<AdifRecord> j = journal();
    ASSERT_EQ(j.size(), 9u);
    EXPECT_EQ(j[4]["CALL"], "K1AB");
    EXPECT_EQ(j[4]["BAND"], "20m");
    EXPECT_EQ(j[4]["SRX_STRING"], "104");
    // The journal holds the serials as plain numbers, 1 to 9, while the label pads them to three
    // digits.
    for (std::size_t i = 0; i < j.size(); ++i) EXPECT_EQ(j[i]["STX"], std::to_string(i + 1));
}

TEST_F(RxTxContestTest, TheFrenchWindowSaysDoublon)
{
    // The language changes after SetUp has opened the window, so the texts checked are ones set
    // since then.
    s.Langue = 2;
    work(QStringLiteral("F5XYZ"), QStringLiteral("14085"), QStringLiteral("001"));
    // The same call and frequency as the contact just recorded make the dupe; that one contact
    // also moves the serial to 002.
    fill("Call_edit", QStringLiteral("F5XYZ"));
    fill("Freq_Edit", QStringLiteral("14085"));
    EXPECT_EQ(label("Dupe_mark")->text(), QStringLiteral("DOUBLON"));
    EXPECT_EQ(label("Contest_serial")->text(), QString::fromUtf8("Numéro à envoyer : 002"));
}

TEST_F(RxTxContestTest, TheContestWindowPutsAContestInForceAndKeepsItInTheSettings)
{
    // A window of its own beside the main one; both work on the same station s, through which the
    // choice made here reaches the log area.
    ContestWindow contest(s);
    contest.fill();
    auto* choice = contest.findChild<QComboBox*>("Contest_choice");
    // Found by its identifier, so the test does not depend on the order of the list.
    choice->setCurrentIndex(choice->findData(QStringLiteral("CQ-WW-RTTY")));
    auto* exchange = contest.findChild<QLineEdit*>("My_exchange");
    exchange->clear();
    QTest::keyClicks(exchange, QStringLiteral("05 PA"));
    QTest::mouseClick(contest.findChild<QPushButton*>("OK"), Qt::LeftButton);
    EXPECT_EQ(s.contest.id, "CQ-WW-RTTY");
    EXPECT_EQ(s.contest.my_exchange, "05 PA");
    // Read back from disk, since OK must keep the contest for later runs as well as put it in
    // force.
    std::ifstream in(dir / kOwnSettingsFile);
    const std::string conf{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(conf.find("contest = CQ-WW-RTTY"), std::string::npos) << conf;
    EXPECT_NE(conf.find("contest_exchange = 05 PA"), std::string::npos) << conf;

    // A new event: the journal set aside, the serial back at 001.
    work(QStringLiteral("K1AB"), QStringLiteral("14085"), QStringLiteral("05 MA"));
    // The contact was recorded through the main window, so this one is filled again before its
    // journal line is read.
    contest.fill();
    auto* journal = contest.findChild<QLabel*>("Contest_journal");
    EXPECT_NE(journal->text().indexOf(QStringLiteral("1 contact, next serial 002")), -1) << journal->text().toStdString();
    QTest::mouseClick(contest.findChild<QPushButton*>("New_journal"), Qt::LeftButton);
    EXPECT_EQ(messages.shown.back().kind, "information");
    // The journal no longer stands under its usual name, so the count starts again from nothing.
    EXPECT_FALSE(std::filesystem::exists(dir / "contest-CQ-WW-RTTY.adi"));
    EXPECT_NE(journal->text().indexOf(QStringLiteral("0 contacts, next serial 001")), -1) << journal->text().toStdString();
    // With no contact left there is nothing to set aside, and the button is disabled.
    EXPECT_FALSE(contest.findChild<QPushButton*>("New_journal")->isEnabled());

    // None: the log area is as it always was.
    contest.fill();
    // The first entry stands for no contest and leaves the identifier empty.
    choice->setCurrentIndex(0);
    QTest::mouseClick(contest.findChild<QPushButton*>("OK"), Qt::LeftButton);
    EXPECT_TRUE(s.contest.id.empty());
    w->refresh();
    // Closed and opened again, so that the row is checked on a window that starts without a
    // contest.
    w->close();
    ASSERT_TRUE(open());
    EXPECT_FALSE(find("Contest_row")->isVisible());
}

}  // namespace
}  // namespace kavolin::test
