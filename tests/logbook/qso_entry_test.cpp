// The log area's save as the engine does it: the UTC field now, the fields cut to their widths.
#include "logbook/qso_entry.h"

#include <gtest/gtest.h>

#include <chrono>

#include "log_fixture.h"

namespace kavolin::test {
namespace {

using namespace std::chrono;

class QsoEntry : public LogFixture {
protected:
    // Every test starts on an empty log, so the first contact saved is record 1.
    QsoEntry() { load({}); }
};

TEST_F(QsoEntry, TheUtcFieldIsDayMonthTwoDigitYearAndTheTime)
{
    // The 999 milliseconds are cut off, not rounded: the field says 04 and not 05.
    clock.utc = sys_days{year{2002} / 2 / 14} + hours{11} + minutes{30} + seconds{4} + milliseconds{999};
    EXPECT_EQ(QSO_UTC_field(s), "14/02/02 11:30:04");
    clock.utc = sys_days{year{2030} / 12 / 31} + hours{23} + minutes{59} + seconds{59};
    EXPECT_EQ(QSO_UTC_field(s), "31/12/30 23:59:59");
}

TEST_F(QsoEntry, EveryFieldIsCutToItsWidthAndAppended)
{
    clock.utc = sys_days{year{2026} / 12 / 24} + hours{9} + minutes{5};
    // A reference, so the assignments below fill the very fields that Record_QSO reads.
    LogAreaFields& f = s.log_fields;
    f.Call_edit = std::string(20, 'C');
    f.name_edit = std::string(20, 'N');
    f.Freq_Edit = "14085.000000000";
    f.Ur_rst_edit = "599599599";
    f.QTH_note_edit = std::string(150, 'q');
    ASSERT_TRUE(Record_QSO(s));
    // The widths show in the results: call 15, name 18, frequency 12 (5 digits, the point, 6
    // digits), report 7, note 140. RTTY and Y appear though the test sets neither.
    const QsoFields expected = {"24/12/26 09:05:00", std::string(15, 'C'), std::string(18, 'N'), "14085.000000",
                                "RTTY",              "5995995",            "",                   "Y",
                                std::string(140, 'q')};
    EXPECT_EQ(Split_record(s.log.record(1)), expected);
    // The record must be on disk as well as in memory when the save returns.
    EXPECT_EQ(read(kOwnLogName), log_bytes({Make_record(expected)}));
    EXPECT_EQ(s.log.Present_count(), 1);
}

TEST_F(QsoEntry, TheCallIsRecordedInUpperCaseTheRestAsTyped)
{
    s.log_fields.Call_edit = "dl1abc/p";
    s.log_fields.name_edit = "hans";
    ASSERT_TRUE(Record_QSO(s));
    // Only the call is raised to capitals; "hans" below stays as typed.
    EXPECT_EQ(Split_record(s.log.record(1))[CALL], "DL1ABC/P");
    EXPECT_EQ(Split_record(s.log.record(1))[NAME], "hans");
}

TEST_F(QsoEntry, AClickedWordGoesToTheFieldItBelongsIn)
{
    const std::string pane = "CQ DE dl1abc K\nUR 5NN OP HANS QTH JO62QM HW?";
    const auto at = [&](const char* word) { return pane.find(word); };
    s.log_fields.Target_field = 2;  // a click picks by the word, not by the field clicked last
    // Two characters into the word still picks all of it. The result is the number of the field
    // filled, and 0 means that none was.
    EXPECT_EQ(Pick_clicked_word(s, pane, at("dl1abc") + 2), 1);
    EXPECT_EQ(Pick_clicked_word(s, pane, at("5NN")), 5);
    EXPECT_EQ(Pick_clicked_word(s, pane, at("HANS")), 2);
    // The note already has text, so the locator must be added to it and not replace it.
    s.log_fields.QTH_note_edit = "Berlin ";
    EXPECT_EQ(Pick_clicked_word(s, pane, at("JO62QM")), 8);
    EXPECT_EQ(Pick_clicked_word(s, pane, at("JO62QM")), 8);  // once is enough
    EXPECT_EQ(Pick_clicked_word(s, pane, at("HW?")), 0);
    // The position found is that of the blank before K, where there is no word to pick.
    EXPECT_EQ(Pick_clicked_word(s, pane, at(" K")), 0);
    const LogAreaFields& f = s.log_fields;
    EXPECT_EQ(f.Call_edit, "DL1ABC");
    // 5NN is the short form of 599 and is written out in the field.
    EXPECT_EQ(f.Ur_rst_edit, "599");
    EXPECT_EQ(f.name_edit, "HANS");
    EXPECT_EQ(f.QTH_note_edit, "Berlin JO62QM");
    EXPECT_EQ(f.Target_field, 2);
}

TEST_F(QsoEntry, TheWorkedBeforeLineFollowsTheCallField)
{
    clock.utc = sys_days{year{2026} / 12 / 24};
    load({record("DL1ABC", "01/12/26 10:00:00")});
    s.log_fields.Call_edit = "dl1abc";
    // The lower-case call still matches, and the day 01/12/26 is shown as 2026-12-01.
    EXPECT_EQ(Worked_before_line(s), "worked once, last 2026-12-01 on 20 m, RTTY");
    s.log_fields.Call_edit = "F5XYZ";
    EXPECT_EQ(Worked_before_line(s), "not worked before");
    s.log_fields.Call_edit = "DL1";  // still being typed
    // DL1 is the beginning of a call in the log, so nothing is said yet; "not worked before" could
    // be wrong one letter later.
    EXPECT_EQ(Worked_before_line(s), "");
}

TEST_F(QsoEntry, AnEmptyCallIsRecordedToo)
{
    ASSERT_TRUE(Record_QSO(s));
    EXPECT_EQ(Split_record(s.log.record(1))[CALL], "");
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace kavolin::test
