// The band a log's frequency text lands in, and the earlier contacts of a station in a log.
#include <gtest/gtest.h>

#include "logbook/adif_values.h"
#include "logbook/log_file.h"
#include "logbook/worked_before.h"
#include "station/language.h"

namespace kavolin::test {
namespace {

TEST(BandOfFrequency, ReadsTheFigureElseABandWord)
{
    const struct {
        const char* text;
        const char* band;
    } cases[] = {
        {"14085", "20m"},        {"14.085", "20m"},      {"14,085 MHz", "20m"}, {"3580.5", "80m"},
        {"7035 kHz", "40m"},     {"144.800", "2m"},      {"20m", "20m"},        {"20 M", "20m"},
        {"70 cm", "70cm"},       {"14.0xx", "20m"},      {"14xxx", "20m"},      {"21.08X", "15m"},
        {"7.04 RTTY", "40m"},    {"QRG 10140", "30m"},   {"ca 40m", "40m"},     {"", ""},
        {"14400", ""},           // between the bands
        {"unknown", ""},         {"x", ""},             {"xx14", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(band_of_frequency(c.text), c.band) << c.text;
    EXPECT_EQ(Band_label("20m"), "20 m");
    EXPECT_EQ(Band_label("70cm"), "70 cm");
    EXPECT_EQ(Band_label("1.25m"), "1.25 m");
}

// A log of four stations, one of them deleted, one written in lower case, one twice on 20 m.
class WorkedBefore : public ::testing::Test {
protected:
    void SetUp() override
    {
        add({"01/12/26 10:00:00", "DL1ABC", "Hans", "14085", "RTTY"});
        add({"05/11/26 09:00:00", "F5XYZ", "Jean", "7040", "RTTY"});
        add({"02/10/26 08:30:00", "dl1abc", "Hans", "3580", "PSK31"});
        add({"03/09/26 07:00:00", "DL1ABC", "", "20m", ""});
        add({"04/08/26 06:00:00", "G4AAA", "", "14080", "RTTY"});
        log.record(5)[0] = Deleted_mark;
        add({"bad date", "DL1ABC/P", "", "", ""});
    }
    void add(QsoFields f)
    {
        log.Log_table.push_back(Make_record(f));
        log.Present_list.push_back(log.Record_count());
    }
    LogBook log;
};

TEST_F(WorkedBefore, FindsEveryEarlierContactWithoutCaseInLogOrder)
{
    const auto found = worked_before(log, " dl1Abc ");
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].record, 1);
    EXPECT_EQ(found[1].call, "dl1abc");
    EXPECT_EQ(found[1].band, "80m");
    EXPECT_EQ(found[2].band, "20m");
    // Another station, a portable call, a deleted record: none of them is this one.
    EXPECT_TRUE(worked_before(log, "G4AAA").empty());
    EXPECT_EQ(worked_before(log, "DL1ABC/P").size(), 1u);
    EXPECT_TRUE(worked_before(log, "").empty());
    // The log book window's filters do not hide a contact from the lookup.
    log.Present_list.clear();
    EXPECT_EQ(worked_before(log, "DL1ABC").size(), 3u);
}

TEST_F(WorkedBefore, NarrowsToABand)
{
    const auto on_20 = worked_before(log, "DL1ABC", "20m");
    ASSERT_EQ(on_20.size(), 2u);
    EXPECT_EQ(on_20[0].record, 1);
    EXPECT_EQ(on_20[1].record, 4);
    EXPECT_TRUE(worked_before(log, "DL1ABC", "40m").empty());
}

TEST_F(WorkedBefore, SaysHowOftenAndTheLatestInBothLanguages)
{
    const struct {
        const char* call;
        const char* band;
        uint8_t langue;
        const char* summary;
    } cases[] = {
        {"DL1ABC", "", kEnglish, "worked 3 times, last 2026-12-01 on 20 m, RTTY"},
        {"DL1ABC", "", kFrench, "contacté 3 fois, dernier le 2026-12-01 sur 20 m, RTTY"},
        {"DL1ABC", "80m", kEnglish, "worked once on 80 m, last 2026-10-02, PSK31"},
        {"DL1ABC", "40m", kEnglish, "not worked before on 40 m"},
        {"K1ZZZ", "", kEnglish, "not worked before"},
        {"K1ZZZ", "", kFrench, "pas encore contacté"},
        {"F5XYZ", "", kFrench, "contacté une fois, dernier le 2026-11-05 sur 40 m, RTTY"},
        // A date that does not read is shown as written.
        {"DL1ABC/P", "", kEnglish, "worked once, last bad date"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Worked_before_summary(c.langue, worked_before(log, c.call, c.band), c.band, 2026), c.summary)
            << c.call << " " << c.band;
}

TEST_F(WorkedBefore, TheLatestIsByDateNotByPlaceInTheLog)
{
    // An import appended an older contact after the newest one.
    add({"01/01/25 00:00:00", "DL1ABC", "", "14085", "CW"});
    const auto found = worked_before(log, "DL1ABC");
    EXPECT_EQ(Latest_contact(found, 2026)->record, 1);
    EXPECT_EQ(Earlier_contact_line(found[0], 2026), "2026-12-01 10:00  DL1ABC  14085 (20 m)  RTTY");
    EXPECT_EQ(Earlier_contact_line(found[2], 2026), "2026-09-03 07:00  DL1ABC  20m (20 m)");
    EXPECT_EQ(Latest_contact({}, 2026), nullptr);
}

}  // namespace
}  // namespace kavolin::test
