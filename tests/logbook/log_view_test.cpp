/*
 * Checks the list view of the log: its titles, pages, counters, and filters by call and date.
 * Tests load records through the fixture, narrow or move the view, then read back the page text or
 * the calls still present. Filters and paging share the list of present records and
 * Last_displayed, the number of the page's last line. Filters add up until the log is loaded
 * again, so the order of calls matters.
 */
#include "logbook/log_view.h"

#include <gtest/gtest.h>

#include "log_fixture.h"

namespace kavolin::test {
namespace {

using LogView = LogFixture;

// The calls on the page, in order.
std::vector<std::string> page_calls(const std::string& page)
{
    std::vector<std::string> out;
    // The title line is skipped first. The walk relies on each line ending in \\r\\n, the last one
    // included, since that is what brings pos to the end of the page.
    size_t pos = page.find("\r\n") + 2;
    while (pos < page.size()) {
        out.push_back(Split_record(page.substr(pos, 237))[CALL]);
        pos = page.find("\r\n", pos) + 2;
    }
    return out;
}
std::vector<std::string> calls(int first, int last)
{
    // Both ends are included, so calls(16, 25) gives the ten names C16 to C25, spelled as
    // numbered() spells them.
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i) out.push_back("C" + std::to_string(i));
    return out;
}

TEST_F(LogView, TheTitlesStandOverTheirColumns)
{
    std::string t = Title_line();
    ASSERT_EQ(t.size(), 237u);
    std::string r = record("X");
    // Separators must agree in both directions: a bar in the title without one in the record
    // fails, and so does the reverse.
    for (size_t i = 0; i < r.size(); ++i) EXPECT_EQ(t[i] == '|', r[i] == '|') << i;
    // The note column starts at 97, so its title takes 14 characters and the rest of the line is
    // blank.
    EXPECT_EQ(t.find_last_not_of(' '), 110u);

    load(numbered(3));
    EXPECT_EQ(Show_page(s.log), t + "\r\n" + record("C1") + "\r\n" + record("C2") + "\r\n" + record("C3") + "\r\n");
}

TEST_F(LogView, PagingWalksTheListTenAtATime)
{
    // A fresh load shows the end of the list, so forward moves are refused at once. Last_displayed
    // then goes 25, 15, 10: a full step back from 15 would give 5, but the first page stays full.
    // One QSO forward makes 11, then the pages make 21 and 25.
    load(numbered(25));
    EXPECT_EQ(page_calls(Show_page(s.log)), calls(16, 25));
    EXPECT_FALSE(Move_page(s.log, LogMove::Next_page));
    EXPECT_FALSE(Move_page(s.log, LogMove::Next_QSO));
    ASSERT_TRUE(Move_page(s.log, LogMove::Previous_page));
    EXPECT_EQ(page_calls(Show_page(s.log)), calls(6, 15));
    ASSERT_TRUE(Move_page(s.log, LogMove::Previous_page));
    EXPECT_EQ(page_calls(Show_page(s.log)), calls(1, 10));
    EXPECT_FALSE(Move_page(s.log, LogMove::Previous_page));
    EXPECT_FALSE(Move_page(s.log, LogMove::Previous_QSO));
    ASSERT_TRUE(Move_page(s.log, LogMove::Next_QSO));
    EXPECT_EQ(page_calls(Show_page(s.log)), calls(2, 11));
    ASSERT_TRUE(Move_page(s.log, LogMove::Next_page));
    ASSERT_TRUE(Move_page(s.log, LogMove::Next_page));
    EXPECT_EQ(s.log.Last_displayed, 25);  // capped at the end
    ASSERT_TRUE(Move_page(s.log, LogMove::Debut));
    EXPECT_EQ(s.log.Last_displayed, 10);
    ASSERT_TRUE(Move_page(s.log, LogMove::Fin));
    EXPECT_EQ(page_calls(Show_page(s.log)), calls(16, 25));
}

TEST_F(LogView, NoMoveActsWhileTheListFitsOnOnePage)
{
    // Seven records are fewer than the ten lines of a page, so even Debut and Fin have nothing to
    // change and return false.
    load(numbered(7));
    for (LogMove m : {LogMove::Next_QSO, LogMove::Previous_QSO, LogMove::Next_page, LogMove::Previous_page,
                      LogMove::Debut, LogMove::Fin})
        EXPECT_FALSE(Move_page(s.log, m));
    EXPECT_EQ(page_calls(Show_page(s.log)), calls(1, 7));
}

TEST_F(LogView, CountersTellRecordsAndTheLastLineInBothLanguages)
{
    // Zero counts as singular in both languages. The singular has a second blank where the plural
    // has its "s", so the words after it keep their place.
    struct Case {
        int records;
        uint8_t langue;
        const char* count;
        const char* last;
    } cases[] = {
        {0, kEnglish, "0 record  of QSO", "Number of the last displayed QSO: 0"},
        {1, kEnglish, "1 record  of QSO", "Number of the last displayed QSO: 1"},
        {2, kEnglish, "2 records of QSO", "Number of the last displayed QSO: 2"},
        {1, kFrench, "1 enregistrement  de QSO", "Numéro du dernier QSO affiché: 1"},
        {12, kFrench, "12 enregistrements de QSO", "Numéro du dernier QSO affiché: 12"},
    };
    for (const Case& c : cases) {
        load(numbered(c.records));
        s.Langue = c.langue;
        LogCounters counters = Show_counters(s);
        EXPECT_EQ(counters.Nombre_enr, c.count);
        EXPECT_EQ(counters.Num_dernier_QSO, c.last);
    }
}

TEST_F(LogView, TheCallFilterMatchesWholeCallsOrPrefixesWithoutCase)
{
    // An older record, or another program's, may hold a call in lower case: it is kept as written.
    const std::vector<std::string> log = {record("DL1ABC"), record("DL"), record("F5XYZ"), record(""),
                                          record("dl2xx")};
    // Without a star the whole call must match, blanks at the end of the filter aside. An empty
    // filter therefore keeps only the record with an empty call, while "*" is an empty prefix and
    // keeps them all.
    struct Case {
        const char* filter;
        std::vector<std::string> kept;
    } cases[] = {
        {"DL*", {"DL1ABC", "DL", "dl2xx"}},
        {"DL", {"DL"}},
        {"DL   ", {"DL"}},
        {"dl*", {"DL1ABC", "DL", "dl2xx"}},
        {"Dl2Xx", {"dl2xx"}},
        {"", {""}},
        {"*", {"DL1ABC", "DL", "F5XYZ", "", "dl2xx"}},
    };
    for (const Case& c : cases) {
        // Loaded anew for each case, because a filter works on what the one before it left.
        load(log);
        Call_filter(s.log, c.filter);
        EXPECT_EQ(present_calls(), c.kept) << c.filter;
        // Filtering also moves the view to the end of the shortened list; the old number could lie
        // beyond it.
        EXPECT_EQ(s.log.Last_displayed, s.log.Present_count());
        Call_filter(s.log, c.filter);  // a second time changes nothing
        EXPECT_EQ(present_calls(), c.kept) << c.filter;
    }
}

TEST_F(LogView, DateFiltersCompareYearThenMonthThenDay)
{
    const std::vector<std::string> log = {record("A", "13/02/02 23:59:59"), record("B", "14/02/02 11:30:04"),
                                          record("C", "01/03/02 00:00:00"), record("D", "20/01/03 10:00:00"),
                                          record("E", "14/02/00 08:00:00"), record("F", "31/12/99 12:00:00")};
    // Superieur and Inferieur both keep the day itself, so B is in both results. Numbers are
    // compared, not text: "1", "3", "2" means 01/03/02.
    struct Case {
        DateTest test;
        const char *jour, *mois, *annee;
        std::vector<std::string> kept;
    } cases[] = {
        {DateTest::Egal, "14", "02", "02", {"B"}},
        {DateTest::Superieur, "14", "02", "02", {"B", "C", "D", "F"}},  // 99 counts as later than 02
        {DateTest::Inferieur, "14", "02", "02", {"A", "B", "E"}},
        {DateTest::Egal, "14", "02", "", {"E"}},  // an empty year is year 0
        {DateTest::Superieur, "1", "3", "2", {"C", "D", "F"}},
    };
    for (const Case& c : cases) {
        load(log);
        Date_filter(s.log, c.test, c.jour, c.mois, c.annee);
        EXPECT_EQ(present_calls(), c.kept);
    }
    load(log);
    // The first filter leaves B, C, D and F; the second drops the three later ones, so two calls
    // together select a range of days.
    Date_filter(s.log, DateTest::Superieur, "14", "02", "02");
    Date_filter(s.log, DateTest::Inferieur, "14", "02", "02");
    EXPECT_EQ(present_calls(), std::vector<std::string>{"B"});
}

TEST(LogDate, PairsThatAreNotNumbersCountAsZero)
{
    // At most two characters are read, so "123" gives 12. One digit counts only when the text ends
    // after it: "7" is 7, but "1/" is 0.
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {{"14", 14}, {"7", 7}, {"", 0}, {"/0", 0}, {"1/", 0}, {" 1", 0}, {"123", 12}};
    for (const Case& c : cases) EXPECT_EQ(Parse_pair(c.text), c.value) << c.text;
    RecordDate d = Parse_date("14/02/02 11:30:04|");
    EXPECT_EQ(d, (RecordDate{2, 2, 14}));
}

TEST_F(LogView, ToutBringsBackEveryPresentRecord)
{
    load(numbered(12));
    Call_filter(s.log, "C1");
    ASSERT_EQ(s.log.Present_count(), 1);
    ASSERT_TRUE(Tout(s));
    EXPECT_EQ(s.log.Present_count(), 12);
    EXPECT_EQ(s.log.Last_displayed, 12);
    EXPECT_EQ(s.log.Page_lines, 10);

    // Tout reads the file again instead of undoing the filter in memory: with the file gone it
    // fails, shows one message and leaves the list empty, not as it was.
    std::filesystem::remove(dir / kOwnLogName);
    EXPECT_FALSE(Tout(s));
    EXPECT_EQ(s.log.Present_count(), 0);
    EXPECT_EQ(messages.shown.size(), 1u);
}

}  // namespace
}  // namespace kavolin::test
