// The log book window and its modification dialog driven as an operator drives them, on small
// logs made here; the files on disk are what counts.
#include <QApplication>
#include <QComboBox>
#include <QProgressDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <chrono>
#include <thread>

#include "log_fixture.h"
#include "logbook/adif3_export.h"
#include "logbook/adx_export.h"
#include "logbook/contest_journal.h"
#include "logbook/log_export.h"
#include "logbook/logbook_window.h"
#include "logbook/modification_dialog.h"

namespace kavolin::test {
namespace {

// Typed key by key; QTest's own typing knows ASCII only.
void type_text(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        // Key code 0 names no key, so the character travels only as the event's text. That lets
        // letters such as ü arrive as typed input and meet the box's maxLength.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

// Helpers reach the widgets by object name and act through mouse and key events, so the window's
// own handlers do the work. Since a click is delivered synchronously, its effects on page, labels
// and disk can be checked on the next line.
class LogBookWindow : public LogFixture {
protected:
    // The window opened on a log of these records.
    void open(const std::vector<std::string>& records)
    {
        load(records);
        // On a second open() in one test the new window is built before the assignment destroys
        // the previous one. The log has to be loaded first, because the window is made on s.
        window = std::make_unique<TForm8>(s);
        window->activate();
        window->show();
        window->activateWindow();
        // A failure here returns from open() only; the calling test runs on. Key events and the
        // hasFocus() checks depend on the window being active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    template <typename W = QPushButton>
    W* find(const char* name)
    {
        W* w = window->findChild<W*>(name);
        // A misspelt object name is reported here with its text, but the test is not stopped and
        // the null pointer is still returned.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Returns only when the button's handler has ended. If that handler runs a modal dialog, the
    // code that drives the dialog must be queued before this call.
    void click(const char* name) { QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton); }
    void type(const char* edit, const QString& text)
    {
        QLineEdit* e = find<QLineEdit>(edit);
        e->clear();
        // Keys go in one at a time, so a box that refuses some characters drops them: "1x4" ends
        // up as "14".
        QTest::keyClicks(e, text);
    }
    QPlainTextEdit* memo() { return find<QPlainTextEdit>("Memo1"); }
    QString label(const char* name) { return find<QLabel>(name)->text(); }
    // The calls on the page's record lines, top to bottom.
    std::vector<std::string> page_calls()
    {
        std::vector<std::string> out;
        const QStringList lines = memo()->toPlainText().split('\n');
        for (int i = 1; i < lines.size(); ++i) out.push_back(lines[i].mid(18, 15).trimmed().toStdString());
        return out;
    }
    // The caret put on page line L from the keyboard.
    void caret_to_line(int line)
    {
        memo()->setFocus();
        QTest::keyClick(memo(), Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < line; ++i) QTest::keyClick(memo(), Qt::Key_Down);
        ASSERT_EQ(memo()->textCursor().blockNumber(), line);
    }
    // Runs `drive` on the modification dialog once its modal loop is running.
    void when_dialog_opens(std::function<void(TForm6&)> drive)
    {
        // The zero timer fires when an event loop next runs, which is the dialog's own loop if
        // this is called just before the click that opens it. `drive` is captured by value because
        // this function has returned by then, and it must lead to the dialog closing or the click
        // does not come back.
        QTimer::singleShot(0, window.get(), [this, drive] {
            TForm6& d = window->modification_dialog();
            EXPECT_TRUE(d.isVisible());
            drive(d);
        });
    }
    static std::vector<std::string> calls(int first, int last)
    {
        std::vector<std::string> out;
        // Both ends are included, and the names match those of numbered(): calls(16, 25) is C16 to
        // C25, ten calls, one full page.
        for (int i = first; i <= last; ++i) out.push_back("C" + std::to_string(i));
        return out;
    }
    // A record appended to the log behind the window's back, as the sibling program does.
    void sibling_appends(const std::string& record)
    {
        // A record carries no line ending of its own, so the CR LF that closes a log line is added
        // here.
        put_file(dir / kOwnLogName, record + "\r\n", true);
    }

    // Declared in the derived fixture, so it is destroyed before the base's members, among them
    // the s it was built on.
    std::unique_ptr<TForm8> window;
};

TEST_F(LogBookWindow, PagesMoveAndCountersFollow)
{
    // With 25 records and ten to a page, the window opens on the last page, 16 to 25.
    open(numbered(25));
    EXPECT_EQ(page_calls(), calls(16, 25));
    EXPECT_EQ(label("Nombre_enr"), "25 records of QSO");
    EXPECT_EQ(memo()->textCursor().blockNumber(), 1) << "the first opening puts the caret on the first record";
    struct Step {
        const char* button;
        int first, last;  // the page after it
    } steps[] = {
        {"NAVIGATEUR_page_down", 16, 25},  // already at the end
        {"NAVIGATEUR_page_up", 6, 15},     {"NAVIGATEUR_page_up", 1, 10}, {"NAVIGATEUR_page_up", 1, 10},
        {"NAVIGATEUR_unite_down", 2, 11},  {"NAVIGATEUR_unite_up", 1, 10}, {"NAVIGATEUR_unite_up", 1, 10},
        {"Fin", 16, 25},                    {"NAVIGATEUR_unite_up", 15, 24}, {"Debut", 1, 10},
        {"NAVIGATEUR_page_down", 11, 20},
    };
    // Each step starts from the page the one before left. From 16-25 a page up gives 6-15; the
    // next would begin at -4 and stops at 1-10. After Fin, one line up gives 15-24, while a page
    // down from 1-10 gives 11-20.
    for (const Step& st : steps) {
        click(st.button);
        EXPECT_EQ(page_calls(), calls(st.first, st.last)) << st.button;
        EXPECT_EQ(label("Num_dernier_QSO"), "Number of the last displayed QSO: " + QString::number(st.last));
        // The button must hand the focus back to the page, or the arrow keys would no longer move
        // the caret there.
        EXPECT_TRUE(memo()->hasFocus());
    }

    // A list that fits on one page does not move.
    open(numbered(7));
    // Seven records leave three lines of the page free. Fin must not try to start a page at 7 -
    // 10, and the upward moves have nowhere to go.
    for (const char* b : {"NAVIGATEUR_page_up", "NAVIGATEUR_unite_up", "Debut", "Fin"}) {
        click(b);
        EXPECT_EQ(page_calls(), calls(1, 7)) << b;
    }
}

TEST_F(LogBookWindow, FiltersNarrowStepByStepAndDisplayAllBringsEverythingBack)
{
    // The dates are out of order on purpose of the checks below: results must keep the order of
    // the log, not that of the dates.
    open({record("DL1ABC", "14/02/02 10:00:00"), record("DL2XYZ", "15/02/02 10:00:00"),
          record("F6ABC", "14/02/02 11:00:00"), record("DL", "13/02/02 10:00:00")});
    type("Edit1", "DL*");
    click("Filtrage_call");
    // The star also stands for no character at all, so the bare call DL matches "DL*".
    EXPECT_EQ(page_calls(), (std::vector<std::string>{"DL1ABC", "DL2XYZ", "DL"}));
    EXPECT_TRUE(find<QLabel>("Label6")->isVisible());
    EXPECT_EQ(label("Label6"), "Filtered!");
    // The notice goes away by a timer. The macro keeps the event loop turning while it waits,
    // which a plain sleep would not do.
    QTRY_VERIFY_WITH_TIMEOUT(!find<QLabel>("Label6")->isVisible(), 2000);

    // The date boxes take digits only.
    type("Jour", "1x4");
    type("Mois", "02");
    type("annee", "/02");
    EXPECT_EQ(find<QLineEdit>("Jour")->text(), "14");
    EXPECT_EQ(find<QLineEdit>("annee")->text(), "02");
    // The comparison works on the three calls left by "DL*". F6ABC has the same date but was
    // already filtered out, so DL1ABC stands alone.
    click("egal");
    EXPECT_EQ(page_calls(), std::vector<std::string>{"DL1ABC"});
    // One and zero take the singular, and that text has two spaces before "of"; the plural has
    // one.
    EXPECT_EQ(label("Nombre_enr"), "1 record  of QSO");

    // F6ABC is in the log but not in the present list. An empty result shows that a filter starts
    // from what the previous one left, not from the whole log.
    type("Edit1", "F6ABC");
    click("Filtrage_call");
    EXPECT_TRUE(page_calls().empty());
    EXPECT_EQ(label("Nombre_enr"), "0 record  of QSO");

    click("Tout");
    EXPECT_EQ(page_calls(), (std::vector<std::string>{"DL1ABC", "DL2XYZ", "F6ABC", "DL"}));

    // Only the day is typed again; month and year still hold 02 from the earlier filter.
    type("Jour", "14");
    click("Superieur");
    // The chosen day itself counts: 14 and 15 February stay, the 13th goes.
    EXPECT_EQ(page_calls(), (std::vector<std::string>{"DL1ABC", "DL2XYZ", "F6ABC"}));
    click("Inferieur");
    // Applied to the three just kept, again with the day itself included, so only the contact of
    // the 15th is dropped.
    EXPECT_EQ(page_calls(), (std::vector<std::string>{"DL1ABC", "F6ABC"}));
}

TEST_F(LogBookWindow, TheModificationDialogWritesItsRecordInPlace)
{
    open(numbered(3));
    // Taken before the change, so that the whole file can be compared afterwards and not just the
    // record that was edited.
    const std::string before = read(kOwnLogName);
    caret_to_line(2);
    when_dialog_opens([](TForm6& d) {
        auto* name = d.findChild<QLineEdit*>("name_edit");
        EXPECT_EQ(name->text(), "Hans");
        EXPECT_EQ(name->maxLength(), 18);
        EXPECT_EQ(d.findChild<QLineEdit*>("QTH_note_edit")->maxLength(), 140);
        name->clear();
        // The 25 characters typed are stopped at the box's 18, which leaves "Jürgen the very lo".
        // type_text is needed here for the ü.
        type_text(name, QString::fromUtf8("Jürgen the very long name"));
        QTest::mouseClick(d.findChild<QPushButton*>("Sauve"), Qt::LeftButton);
        // A label counts as visible only while its window is, so this also shows that the dialog
        // stays open for a while after Sauve.
        EXPECT_TRUE(d.findChild<QLabel*>("Label_enr")->isVisible());
        EXPECT_EQ(d.findChild<QLabel*>("Label_enr")->text(), "Recorded!");
    });
    click("Modification");
    // The ü is the single byte FC in the log. One byte per character keeps the field at its 18
    // columns and the record at its fixed length.
    const std::string changed = Make_record({"14/02/02 11:30:04", "C2", "J\xFCrgen the very lo", "14085", "RTTY",
                                             "599", "579", "Y", "Berlin"});
    EXPECT_EQ(s.log.record(2), changed);
    std::string expected = before;
    // Records are numbered from 1 and found by offset. Old and new text have the same length, so
    // the bytes before and after record 2 must be unchanged.
    expected.replace(static_cast<size_t>(Record_offset(2)), kRecordLength, changed);
    EXPECT_EQ(read(kOwnLogName), expected);
    // The save has to lift the read-only flag to write; it must be back once the record is in
    // place.
    EXPECT_TRUE(read_only(kOwnLogName));
    EXPECT_TRUE(memo()->toPlainText().split('\n')[2].contains(QString::fromUtf8("Jürgen the very lo")));
    EXPECT_EQ(memo()->textCursor().blockNumber(), 2);

    // Cancel changes nothing; the title line holds no record to modify.
    when_dialog_opens([](TForm6& d) {
        d.findChild<QLineEdit*>("name_edit")->setText("Other");
        QTest::mouseClick(d.findChild<QPushButton*>("Abandon"), Qt::LeftButton);
    });
    click("Modification");
    caret_to_line(0);
    // No driver is queued this time. If the title line did open the dialog, nothing would close it
    // and the click would hang.
    click("Modification");
    EXPECT_FALSE(window->modification_dialog().isVisible());
    EXPECT_EQ(read(kOwnLogName), expected);

    // A double click on a line opens that line's contact.
    QTextCursor third(memo()->document()->findBlockByNumber(3));
    // cursorRect() gives viewport coordinates, which is why the double click goes to the viewport
    // and not to the memo. The 20 pixels move the point off the line's left edge into its text.
    const QPoint on_third = memo()->cursorRect(third).center() + QPoint(20, 0);
    // Starts false so that a double click that opens nothing fails the test. The reference stays
    // valid because the double click returns only after the dialog has closed.
    bool opened = false;
    when_dialog_opens([&opened](TForm6& d) {
        opened = d.findChild<QLineEdit*>("Call_edit")->text() == "C3";
        QTest::mouseClick(d.findChild<QPushButton*>("Abandon"), Qt::LeftButton);
    });
    QTest::mouseDClick(memo()->viewport(), Qt::LeftButton, {}, on_third);
    EXPECT_TRUE(opened);
}

TEST_F(LogBookWindow, DeletionsMarkTheFileAndKeepThePageFull)
{
    open(numbered(25));
    click("Debut");
    caret_to_line(3);
    click("Suppression_QSO");
    // C3 leaves and C11 moves up from the next page, so ten lines remain shown.
    EXPECT_EQ(page_calls(), (std::vector<std::string>{"C1", "C2", "C4", "C5", "C6", "C7", "C8", "C9", "C10", "C11"}));
    EXPECT_EQ(label("Nombre_enr"), "24 records of QSO");
    // Deleting one contact overwrites the first ten bytes of its record. In "14/02/02 11:30:..."
    // those are the date, the space and the first hour digit; the eleventh byte, the second 1 of
    // the hour, is untouched.
    EXPECT_EQ(read(kOwnLogName).substr(static_cast<size_t>(Record_offset(3)), 11), std::string(10, '\x01') + "1");
    // The caret keeps its line, not its contact: it now stands on C4, so repeated deletions work
    // down the list.
    EXPECT_EQ(memo()->textCursor().blockNumber(), 3);

    // "Delete all" asks first and deletes only what the filter left.
    type("Edit1", "C1*");
    click("Filtrage_call");
    messages.confirm_answer = false;
    click("Suppression");
    EXPECT_EQ(messages.shown.back().text, "Delete all the present QSO?");
    // "C1*" leaves eleven contacts, C1 and C10 to C19; ten is merely what one page can show.
    EXPECT_EQ(page_calls().size(), 10u) << "a declined question deletes nothing";
    messages.confirm_answer = true;
    click("Suppression");
    EXPECT_TRUE(page_calls().empty());
    EXPECT_EQ(label("Nombre_enr"), "0 record  of QSO");
    const std::string file = read(kOwnLogName);
    // C1 and C19 are the ends of that list of eleven and cannot both be on a ten-line page, so the
    // deletion must cover the list and not just the page. Only the first byte is checked, since
    // this command marks no more than that.
    for (int r : {1, 10, 19})
        EXPECT_EQ(file[static_cast<size_t>(Record_offset(r))], '\x01') << r;
    click("Tout");
    EXPECT_EQ(page_calls(), (std::vector<std::string>{"C6", "C7", "C8", "C9", "C20", "C21", "C22", "C23", "C24", "C25"}));
    // 25 less C3 and the eleven deleted together leaves 13. The page shows the last ten of them,
    // so C2, C4 and C5 are above it.
    EXPECT_EQ(label("Nombre_enr"), "13 records of QSO");
}

TEST_F(LogBookWindow, CompressionAndArchivingFromTheButtons)
{
    open(numbered(5));
    for (int line : {1, 2, 2}) {
        caret_to_line(line);
        click("Suppression_QSO");
    }
    EXPECT_EQ(page_calls(), (std::vector<std::string>{"C2", "C5"}));
    click("Archivage");
    EXPECT_EQ(label("Label6"), "File archiving finished!");
    // The archive receives the contacts still present; the three deleted ones are not copied.
    EXPECT_EQ(read(kOwnArchiveName), log_bytes({record("C2"), record("C5")}));
    EXPECT_TRUE(read_only(kOwnArchiveName));
    // Five bytes of header and five lines of 239 make 1200, so the deleted records still occupy
    // their places in the log.
    EXPECT_EQ(read(kOwnLogName).size(), 5u + 5 * 239) << "archiving leaves the log alone";

    click("Compression");
    EXPECT_EQ(label("Label6"), "Finished! Whole log presented");
    // Compression is what really drops the marked records, and the numbers change with it: C5 was
    // record 5 and becomes record 2.
    EXPECT_EQ(read(kOwnLogName), log_bytes({record("C2"), record("C5")}));
    EXPECT_EQ(page_calls(), (std::vector<std::string>{"C2", "C5"}));
    QTRY_VERIFY_WITH_TIMEOUT(!find<QLabel>("Label6")->isVisible(), 3000);
}

TEST_F(LogBookWindow, TheExportsWriteThePresentListUnderTheTypedNames)
{
    // Must come before open(): the window proposes file names made from the date of this clock.
    clock.utc = std::chrono::sys_days{std::chrono::year{2002} / 2 / 14};
    open({record("A", "14/02/02 11:30:04"), record("B", "15/02/02 11:30:04")});
    EXPECT_EQ(find<QLineEdit>("Editeur_nom_de_fichier_texte")->text(), "Export 14-02-02");
    EXPECT_EQ(find<QLineEdit>("Editeur_nom_de_fichier_ADIF")->text(), "Export 14-02-02");
    type("Edit1", "B");
    click("Filtrage_call");
    type("Editeur_nom_de_fichier_texte", "table");
    type("Editeur_nom_de_fichier_ADIF", "logger");
    click("Export_TXT");
    // This export ends in .ADI and the next in .adi, both from the same name box. On a
    // case-sensitive file system they are two files.
    click("EXPORT_ADI");
    click("EXPORT_ADIF3");
    EXPECT_EQ(label("Label1").toStdString(), "Written: " + (std::filesystem::absolute(dir.path()) / "logger.adi").string());
    click("EXPORT_ADX");
    EXPECT_EQ(label("Label6"), "File export finished!");
    EXPECT_EQ(label("Label1").toStdString(), "Written: " + (std::filesystem::absolute(dir.path()) / "logger.adx").string());
    // The text after << is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().front();

    // Run on the same filtered list and under the same fixed clock as the buttons, so the files
    // can be compared byte for byte and differ in name alone.
    ASSERT_TRUE(Export_text(s, "same"));
    ASSERT_TRUE(Export_ADIF(s, "same"));
    ASSERT_TRUE(Export_ADIF3(s, "same"));
    ASSERT_TRUE(Export_ADX(s, "same"));
    EXPECT_EQ(read("table.TXT"), read("same.TXT"));
    EXPECT_EQ(read("logger.ADI"), read("same.ADI"));
    EXPECT_EQ(read("logger.adi"), read("same.adi"));
    EXPECT_EQ(read("logger.adx"), read("same.adx"));
    EXPECT_NE(read("logger.adx").find("<CALL>B</CALL>"), std::string::npos);
    EXPECT_NE(read("logger.adi").find("<CALL:1>B"), std::string::npos);
    // The buttons and the direct calls could agree and both be wrong about the filter; this shows
    // that A, which the filter removed, is not exported.
    EXPECT_EQ(read("logger.adi").find("<CALL:1>A"), std::string::npos);

    type("Edit1", "nobody");
    click("Filtrage_call");
    type("Editeur_nom_de_fichier_ADIF", "empty");
    click("EXPORT_ADIF3");
    EXPECT_EQ(messages.texts().back(), "No record to export");
    EXPECT_FALSE(exists("empty.adi"));
    // The "finished" notice of the previous export must not stay up beside the refusal.
    EXPECT_FALSE(find<QLabel>("Label6")->isVisible());

    // A file that cannot be made is reported, never shown as exported.
    click("Tout");
    // The slash makes this a path through a folder that does not exist, so creating the file
    // fails.
    type("Editeur_nom_de_fichier_ADIF", "no such folder/x");
    click("EXPORT_ADIF3");
    EXPECT_EQ(messages.texts().back(), "Problem to create");
    EXPECT_FALSE(find<QLabel>("Label6")->isVisible());
}

TEST_F(LogBookWindow, AStandardExportSaysWhichContactsLackAFieldLoggersExpect)
{
    clock.utc = std::chrono::sys_days{std::chrono::year{2026} / 2 / 14};
    // Each contact lacks one thing, the first its date and the second its call, so both counts in
    // the message are 1.
    open({record("A", ""), record("", "14/02/02 11:30:04")});
    click("EXPORT_ADIF3");
    EXPECT_EQ(label("Label6"), "File export finished!");
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"1 contact without a call\n1 contact without a readable date"}));
    // NAME follows directly on the call: the unreadable date is left out of the record instead of
    // being written empty.
    EXPECT_NE(read("Export 14-02-26.adi").find("<CALL:1>A<NAME"), std::string::npos) << "exported all the same";
}

TEST_F(LogBookWindow, UnderAContestTheCabrilloButtonWritesTheSponsorsLog)
{
    // Without a contest the button exists but is hidden, which is why find() succeeds here.
    open({});
    EXPECT_FALSE(find("EXPORT_CABRILLO")->isVisible());
    window->close();
    // The contest and its entry are set before the second open(), which then shows the button.
    s.contest.id = "CQ-WPX-RTTY";
    ContestEntry e{"DL1ABC", "20m", "14.085", "20260214", "120000", "599", "599", 0, "", "017"};
    ASSERT_TRUE(Append_contest_entry(s, e));
    open({});
    ASSERT_TRUE(find("EXPORT_CABRILLO")->isVisible());
    type("Editeur_nom_de_fichier_ADIF", "wpx");
    click("EXPORT_CABRILLO");
    EXPECT_EQ(label("Label6"), "File export finished!");
    EXPECT_EQ(messages.texts().back(),
              "1 contact in the Cabrillo log. CALLSIGN is empty: the personal data hold no call of yours.");
    EXPECT_EQ(label("Label1").toStdString(), "Written: " + (std::filesystem::absolute(dir.path()) / "wpx.log").string());
    // The entry is rewritten for Cabrillo: 14.085 becomes 14085, 20260214 becomes 2026-02-14, and
    // the time 120000 loses its seconds.
    EXPECT_NE(read("wpx.log").find("QSO: 14085 RY 2026-02-14 1200"), std::string::npos) << read("wpx.log");

    type("Editeur_nom_de_fichier_ADIF", "no such folder/x");
    click("EXPORT_CABRILLO");
    // The failure is the last message but one, because another message follows it.
    EXPECT_EQ(messages.texts()[messages.texts().size() - 2], "Problem to write file");
    EXPECT_FALSE(find<QLabel>("Label6")->isVisible());
}

TEST_F(LogBookWindow, ImportADIFTakesTheFileChosenInTheDialogAndSaysWhatItAdded)
{
    open({record("EARLIER", "01/01/24 10:00:00")});
    write("other.adi", "<call:4>K1XY<qso_date:8>20240601<time_on:4>1234<mode:4>RTTY<eor>\n"
                       "<call:4>K2XY<qso_date:8>20240601<time_on:6>123456<mode:3>FT8<rst_sent:3>-10<eor>\n");
    // The operator picks the file in the dialog, then the second time gives up.
    const auto choose_in_dialog = [this](const QString& file) {
        // Queued before the click, for the file dialog blocks inside it. The path is captured by
        // value, as this helper returns before the timer fires.
        QTimer::singleShot(0, window.get(), [file] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (file.isEmpty()) {
                dialog->reject();
                return;
            }
            // The object name Qt gives the name box of its own file dialog; a native dialog of the
            // platform has no such child.
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText(file);
            QTest::keyClick(name, Qt::Key_Return);
        });
    };
    choose_in_dialog(QString::fromStdString((dir / "other.adi").string()));
    click("Import_ADIF");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"2 contacts added"});
    EXPECT_EQ(page_calls(), (std::vector<std::string>{"EARLIER", "K1XY", "K2XY"}));
    EXPECT_EQ(label("Nombre_enr"), "3 records of QSO");

    // The checks compare the complete list of messages, so those of the first import must go
    // first.
    messages.shown.clear();
    choose_in_dialog(QString::fromStdString((dir / "other.adi").string()));
    click("Import_ADIF");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"0 contacts added\n2 skipped, already in the log"});
    const std::string log = read(kOwnLogName);
    // The log still holds three lines, EARLIER and the two of the first import: the skipped
    // contacts left no trace on disk.
    EXPECT_EQ(log.size(), kLogHeader.size() + 3 * kRecordLineLength);

    messages.shown.clear();
    // An empty name makes the driver reject the dialog, as an operator who gives up would.
    choose_in_dialog("");
    click("Import_ADIF");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(read(kOwnLogName), log);
}

// The file is read while the window stays live: the progress shows, and Cancel ends the import
// with nothing written and nothing told.
TEST_F(LogBookWindow, AnImportShowsItsProgressAndCancelWritesNothing)
{
    open({record("EARLIER", "01/01/24 10:00:00")});
    std::string adi;
    // Adding 100000 and cutting the first digit pads the number with zeros: 7 gives 100007, then
    // 00007. The calls all differ, so none is a duplicate of another.
    for (int i = 0; i < 20000; ++i) adi += "<call:6>K" + std::to_string(100000 + i).substr(1) + "X<qso_date:8>20240601<eor>\n";
    write("big.adi", adi);
    const std::string log = read(kOwnLogName);
    const std::filesystem::path file = dir / "big.adi";
    // The disk is slow until the operator has pressed Cancel (bounded: the test never hangs).
    std::atomic<bool> cancelled{false};
    s.files.read_allowed = [&](const std::filesystem::path& p) {
        // Only big.adi is held up; other files pass at once. The wait ends with Cancel or after
        // 10000 sleeps of at least 1 ms, some ten seconds, and the read is then allowed in either
        // case.
        for (int waited = 0; p == file && !cancelled && waited < 10000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    };
    bool progress_seen = false;
    QTimer::singleShot(0, window.get(), [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        name->setText(QString::fromStdString(file.string()));
        QTest::keyClick(name, Qt::Key_Return);
        // Started from inside the first timer, so it runs out when the file dialog has been
        // answered and the import is under way.
        QTimer::singleShot(100, window.get(), [&] {
            auto* progress = window->findChild<QProgressDialog*>("import_progress");
            ASSERT_NE(progress, nullptr);
            progress_seen = progress->isVisible();
            auto* cancel = progress->findChild<QPushButton*>();
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(cancel->text(), "Cancel");
            QTest::mouseClick(cancel, Qt::LeftButton);
            // Set after the click, so the held read goes on only once Cancel has been pressed. The
            // other order would let the import finish first.
            cancelled = true;
        });
    });
    click("Import_ADIF");
    // Also catches the case where the inner timer never ran or stopped at one of its assertions,
    // since the flag then stays false.
    EXPECT_TRUE(progress_seen);
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().front();
    EXPECT_EQ(read(kOwnLogName), log);
    EXPECT_EQ(page_calls(), std::vector<std::string>{"EARLIER"});
}

// The archive and the earlier ones kept beside it can be read from the window.
TEST_F(LogBookWindow, TheArchivesCanBeRead)
{
    open({record("PRESENT")});
    write(kOwnArchiveName, log_bytes({record("ARCHIVED")}));
    write(std::string(kOwnArchiveName) + ".1", "set aside\r\nwhatever it held\r\n");
    std::vector<QString> shown;
    // Queued ahead of the click because the archive dialog is modal; the accept() at the end is
    // what lets the click return.
    QTimer::singleShot(0, window.get(), [&] {
        auto* dialog = window->findChild<QDialog*>("archives");
        ASSERT_NE(dialog, nullptr);
        auto* choice = dialog->findChild<QComboBox*>("archive_choice");
        auto* text = dialog->findChild<QPlainTextEdit*>("archive_text");
        ASSERT_EQ(choice->count(), 2);
        EXPECT_EQ(choice->itemText(1), "LOG_RTTY.AR.1");
        shown.push_back(text->toPlainText());
        // The text follows the choice at once, so it can be read on the next line without waiting.
        choice->setCurrentIndex(1);
        shown.push_back(text->toPlainText());
        dialog->accept();
    });
    click("Archives");
    ASSERT_EQ(shown.size(), 2u);
    // The log's header line is not shown and the padding at the end of the record is trimmed.
    EXPECT_EQ(shown[0], QString::fromStdString(Trim_right(record("ARCHIVED")) + "\n"));
    // This file has no log header; its first line is shown like the rest.
    EXPECT_EQ(shown[1], "set aside\nwhatever it held\n");
}

// What another program (a second window, `kavolin log add`, the sibling) did to the log while
// the window was open: records it appended join the window's log and the command goes ahead on
// the contact under the caret; a log it rewrote is left alone and shown as it is.
TEST_F(LogBookWindow, CommandsSeeWhatAnotherProgramDidToTheLog)
{
    std::string deleted_c1 = record("C1");
    // Deleting one contact marks ten bytes, while "Delete all" marks only the first, as in
    // marked_c1 below. The two expected files differ for that reason.
    deleted_c1.replace(0, 10, 10, Deleted_mark);
    const std::string marked_c1 = Deleted_mark + record("C1").substr(1);
    // OTHER is on disk but not yet in the window when the command starts. "Suppression" must spare
    // it, as it was not in the list shown, and "Compression" must not lose it by writing back only
    // the three records the window knew.
    const struct Case {
        const char* command;
        std::vector<std::string> file;  // the log afterwards
        std::vector<std::string> page;
    } cases[] = {
        {"Suppression_QSO", {deleted_c1, record("C2"), record("C3"), record("OTHER")}, {"C2", "C3", "OTHER"}},
        {"Suppression", {marked_c1, Deleted_mark + record("C2").substr(1), Deleted_mark + record("C3").substr(1),
                         record("OTHER")}, {"OTHER"}},
        {"Compression", {record("C1"), record("C2"), record("C3"), record("OTHER")}, {"C1", "C2", "C3", "OTHER"}},
        {"Modification", {record("CHANGED"), record("C2"), record("C3"), record("OTHER")},
         {"CHANGED", "C2", "C3", "OTHER"}},
    };
    const auto modify = [] {
        return [](TForm6& d) {
            d.findChild<QLineEdit*>("Call_edit")->setText("CHANGED");
            QTest::mouseClick(d.findChild<QPushButton*>("Sauve"), Qt::LeftButton);
        };
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const bool modification = std::string(c.command) == "Modification";
        messages.shown.clear();
        open(numbered(3));
        sibling_appends(record("OTHER"));
        caret_to_line(1);
        // Queued for this command alone: the driver expects a visible dialog, which the others do
        // not open.
        if (modification) when_dialog_opens(modify());
        click(c.command);
        // The dialog may outlast the click for a moment; it must be gone before the next round
        // replaces the window.
        if (modification) QTRY_VERIFY_WITH_TIMEOUT(!window->modification_dialog().isVisible(), 2000);
        EXPECT_EQ(read(kOwnLogName), log_bytes(c.file));
        EXPECT_EQ(page_calls(), c.page);
        // A question to confirm is normal; a message of another kind would mean that the appended
        // record was taken for a rewritten log.
        for (const auto& m : messages.shown) EXPECT_EQ(m.kind, "confirm") << m.text;
    }

    // Each command that writes by record number is refused once another program rewrote the log.
    for (const char* command : {"Suppression_QSO", "Suppression", "Compression", "Modification"}) {
        SCOPED_TRACE(command);
        messages.shown.clear();
        open(numbered(3));
        // The log is kept read-only between writes, so the flag has to be lifted before it can be
        // replaced.
        Clear_read_only(s, kOwnLogName);
        // Record 1 was C1 and is now C2. A deletion by the window's old number would mark the
        // wrong contact, hence the refusal.
        write(kOwnLogName, log_bytes({record("C2"), record("C3")}));  // compressed by another program
        const std::string on_disk = read(kOwnLogName);
        caret_to_line(1);
        const bool modification = std::string(command) == "Modification";
        if (modification) when_dialog_opens(modify());
        click(command);
        if (modification) QTRY_VERIFY_WITH_TIMEOUT(!window->modification_dialog().isVisible(), 2000);
        EXPECT_EQ(read(kOwnLogName), on_disk);
        ASSERT_FALSE(messages.shown.empty());
        EXPECT_NE(messages.shown.back().text.find("does not match the log book shown"), std::string::npos);
        // After the refusal the window shows the log as it is on disk, so the next command starts
        // from the right numbers.
        EXPECT_EQ(page_calls(), (std::vector<std::string>{"C2", "C3"}));
        EXPECT_EQ(label("Nombre_enr"), "2 records of QSO");
    }
}

TEST_F(LogBookWindow, SpeaksBothLanguagesAndShowsHintsInItsStatusLine)
{
    s.Langue = kFrench;
    open(numbered(2));
    EXPECT_EQ(window->windowTitle(), "CARNET DE TRAFIC");
    EXPECT_EQ(find("Tout")->text(), "Affiche tout");
    EXPECT_EQ(find("Abandon")->text(), "Abandon");
    EXPECT_EQ(label("Nombre_enr"), "2 enregistrements de QSO");
    EXPECT_EQ(label("Num_dernier_QSO"), QString::fromUtf8("Numéro du dernier QSO affiché: 2"));
    // The clock is left untouched here and stands at 1 January 1970, which gives the 01-01-70 in
    // the names.
    EXPECT_EQ(find("EXPORT_ADI")->statusTip(), "Exportation des QSO présents dans le fichier ADIF Export 01-01-70.ADI");
    EXPECT_EQ(find("EXPORT_ADX")->text(), "ADIF 3 XML (.adx)");
    EXPECT_EQ(find("Import_ADIF")->text(), "Importer ADIF...");
    EXPECT_TRUE(find("EXPORT_ADX")->statusTip().endsWith("dans le fichier Export 01-01-70.adx"));
    // Sent by hand, so the hint does not depend on where the real pointer is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(find("Compression"), &enter);
    EXPECT_EQ(label("Label1"), QString::fromUtf8("Compression du fichier (enlèvement des QSO supprimés)"));

    s.Langue = kEnglish;
    // Changing Langue does not touch texts already on screen; this call renews them, those of the
    // dialog and the record counter included.
    window->retranslate();
    EXPECT_EQ(window->windowTitle(), "LOG BOOK");
    EXPECT_EQ(find("Tout")->text(), "Display all");
    EXPECT_EQ(label("Nombre_enr"), "2 records of QSO");
    EXPECT_EQ(window->modification_dialog().findChild<QPushButton*>("Abandon")->text(), "Cancel");
}

}  // namespace
}  // namespace kavolin::test
