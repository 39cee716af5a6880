/*
 * Checks the plain text and ADIF exports of the log, first on single records and then on whole
 * files. The file tests load records through the fixture, narrow the present list with a filter
 * where needed, call an exporter on the station s, and compare the bytes on disk and the messages
 * shown. Both exporters have the same signature, so one loop can run them in turn. Disk failures
 * are staged through the s.files.write_allowed hook, which is given the path being written and can
 * refuse a chosen block.
 */
#include "logbook/log_export.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "log_fixture.h"
#include "logbook/log_view.h"

namespace kavolin::test {
namespace {

using LogExport = LogFixture;

// The number in a tag is the length of the value behind it: 4 for Hans, 5 for 14085. The UTC field
// gives two tags. It is written day, month, year, so 14/02/02 becomes 20020214, and 11:30:04 loses
// its colons.
const std::string kExample =
    "<QSO_DATE:8>20020214<TIME_ON:6>113004<CALL:6>N0CALL<NAME:4>Hans<FREQ:5>14085<MODE:4>RTTY<UR RST:3>599"
    "<MY RST:3>579<QSL:1>Y<QTH_NOTE:6>Berlin<EOR>";

// An empty field gives no tag at all, and a record with nothing filled in still gives its end tag.
// A UTC text too short to convert goes out as typed, under tags that keep their fixed lengths of 8
// and 6.
TEST(Adif, RecordsBecomeTaggedLinesWithoutTheirEmptyFields)
{
    const std::string note(140, 'n');
    struct Case {
        const char* what;
        QsoFields fields;
        std::string line;
    } cases[] = {
        {"the example", {"14/02/02 11:30:04", "N0CALL", "Hans", "14085", "RTTY", "599", "579", "Y", "Berlin"}, kExample},
        {"empty name and note", {"14/02/02 11:30:04", "N0CALL", "", "14085", "RTTY", "599", "579", "Y", ""},
         "<QSO_DATE:8>20020214<TIME_ON:6>113004<CALL:6>N0CALL<FREQ:5>14085<MODE:4>RTTY<UR RST:3>599<MY RST:3>579"
         "<QSL:1>Y<EOR>"},
        {"a note of 140", {"", "K1X", "", "", "", "", "", "", note}, "<CALL:3>K1X<QTH_NOTE:140>" + note + "<EOR>"},
        {"a short UTC field", {"14/02", "", "", "", "", "", "", "", ""}, "<QSO_DATE:8>14/02<TIME_ON:6>14/02<EOR>"},
        {"a date without time", {"14/02/02 11", "", "", "", "", "", "", "", ""},
         "<QSO_DATE:8>20020214<TIME_ON:6>14/02/02 11<EOR>"},
        {"nothing", {}, "<EOR>"},
    };
    for (const Case& c : cases) EXPECT_EQ(To_ADIF(Make_record(c.fields)), c.line) << c.what;
}

TEST(Adif, FieldsAreFoundByTheirSeparators)
{
    // A "|" typed into the name shifts every later field.
    std::string r = Make_record({"", "K1X", "a|b", "14085", "", "", "", "", "Paris"});
    // The name ends at the typed bar, so b lands in FREQ and 14085 in MODE. The note is whatever
    // follows the eighth bar, here the three blanks of the QSL column, its bar and Paris: 3 + 1 +
    // 5 = 9.
    EXPECT_EQ(To_ADIF(r), "<CALL:3>K1X<NAME:1>a<FREQ:1>b<MODE:5>14085<QTH_NOTE:9>   |Paris<EOR>");
    NextField f = Next_field("ab  |cd", 1);
    EXPECT_EQ(f.text, "ab");
    EXPECT_EQ(f.separator, 5u);
    // No bar follows position 6, so the text is empty and separator gives the start position back.
    // Positions count from 1, which is why the bar above is at 5.
    f = Next_field("ab  |cd", 6);
    EXPECT_EQ(f.text, "");
    EXPECT_EQ(f.separator, 6u);
}

TEST_F(LogExport, TheTextExportIsTheTitlesAndTheTrimmedRecords)
{
    load({record("A", "14/02/02 10:00:00"), record("B", "15/02/02 10:00:00", "", ""),
          record("C", "14/02/02 12:00:00")});
    // Leaves records 1 and 3 present. Both exports follow this list, so record 2, dated the 15th,
    // must be in neither.
    Date_filter(s.log, DateTest::Egal, "14", "02", "02");
    ASSERT_TRUE(Export_text(s, "MAY"));
    const std::string titles =
        "     UTC/GMT     |     CALL      |     NAME         |    FREQ    |   MODE   |UR RST |MY RST |QSL|      QTH_NOTE";
    EXPECT_EQ(read("MAY.TXT"), titles + "\r\n" + Trim_right(record("A", "14/02/02 10:00:00")) + "\r\n" +
                                   Trim_right(record("C", "14/02/02 12:00:00")) + "\r\n");
    ASSERT_TRUE(Export_ADIF(s, "MAY"));
    const std::string adif = read("MAY.ADI");
    // The ADIF header has lines of 61, 16 and 5 characters, each with CR LF: 82 + 6 = 88 bytes.
    // The records start right behind it.
    EXPECT_EQ(adif.substr(0, 88),
              "Log file in \"09/03/2002 KOLBA\" format exported to ADIF format\r\n<adif_ver:4>1.00\r\n<eoh>\r\n");
    EXPECT_EQ(adif.substr(88), To_ADIF(s.log.record(1)) + "\r\n" + To_ADIF(s.log.record(3)) + "\r\n");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(LogExport, AnExportReplacesItsFileWhereverTheNamePoints)
{
    load({record("A")});
    std::filesystem::create_directory(dir / "sub");
    write("sub/OLD.TXT", std::string(5000, 'x'));
    Set_read_only(s, "sub/OLD.TXT");
    ASSERT_TRUE(Export_text(s, "sub/OLD"));
    // The old file was read-only and 5000 bytes long. The new one holds just the 111 characters of
    // titles and one trimmed record, each with CR LF, so nothing of the old content is left at its
    // end.
    EXPECT_EQ(read("sub/OLD.TXT").size(), 111u + 2 + Trim_right(record("A")).size() + 2);
    ASSERT_TRUE(Export_text(s, "C:\\LOGS\\MAY"));  // backslashes are part of the name here
    EXPECT_TRUE(exists("C:\\LOGS\\MAY.TXT"));
}

TEST_F(LogExport, NothingToExportOrNowhereToWriteIsReported)
{
    load({record("A")});
    // With no record present the export stops before it creates a file.
    Call_filter(s.log, "nobody");
    EXPECT_FALSE(Export_ADIF(s, "NONE"));
    EXPECT_FALSE(exists("NONE.ADI"));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"No record to export"});

    messages.shown.clear();
    // Brings the record back into the present list; otherwise the export would stop at the empty
    // list and not reach the missing directory.
    ASSERT_TRUE(Tout(s));
    s.Langue = kFrench;
    EXPECT_FALSE(Export_text(s, "missing/X"));
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Impossible d'ouvrir le fichier missing/X.TXT en écriture." +
                                                              because(ENOENT, dir / "missing/X.TXT"),
                                                          "Problème à la création"}));

    messages.shown.clear();
    int blocks = 0;
    s.files.write_allowed = [&](const std::filesystem::path&) { return ++blocks == 1; };  // the header only
    // The second block is refused, which is reported as ENOSPC under the final name, and the part
    // already written is removed.
    EXPECT_FALSE(Export_text(s, "HALF"));
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Problème d'écriture du fichier" + because(ENOSPC, dir / "HALF.TXT")});
    EXPECT_FALSE(exists("HALF.TXT"));
}

// An export that fails on the way (a full disk) leaves the previous export of that name whole,
// and nothing of its own beside it.
TEST_F(LogExport, AFailureOnTheWayLeavesThePreviousExportAsItWas)
{
    std::vector<std::string> records;
    for (int i = 0; i < 5000; ++i) records.push_back(record("C" + std::to_string(i), "14/02/02 11:30:04", "Hans",
                                                            std::string(100 + i % 40, 'n')));
    load(records);
    const struct Case {
        const char* what;
        bool (*exporter)(Station&, const std::string&);
        std::string file;
    } cases[] = {{"text", Export_text, "X.TXT"}, {"ADIF", Export_ADIF, "X.ADI"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.exporter(s, "X"));
        const std::string whole = read(c.file);
        // The export must be long enough to need a third block, because the hook below lets two
        // through.
        ASSERT_GT(whole.size(), 3u * 65536);

        Clear_read_only(s, kOwnLogName);
        load(std::vector<std::string>(records.begin(), records.begin() + 4000));  // what the next one would hold
        messages.shown.clear();
        const std::string beside = (dir / c.file).string() + ".NEW";
        int blocks = 0;
        // Only blocks of the new file beside the export are counted; for other paths the left side
        // is true and blocks stays as it is. The refusal thus comes when part of the new export is
        // already on disk.
        s.files.write_allowed = [&](const std::filesystem::path& p) {
            return !p.string().starts_with(beside) || ++blocks <= 2;
        };
        EXPECT_FALSE(c.exporter(s, "X"));
        // The hook refers to beside and blocks, which end with this round, and the next exporter
        // must be able to write.
        s.files.write_allowed = nullptr;
        EXPECT_EQ(messages.texts(), std::vector<std::string>{"Problem to write file" + because(ENOSPC, dir / c.file)});
        EXPECT_EQ(read(c.file), whole);
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (!e.path().filename().string().starts_with(".")) names.push_back(e.path().filename().string());
        // directory_iterator gives the names in no set order.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{kOwnLogName, c.file}));
        // A leftover X.TXT would show up in the directory listing of the ADIF round.
        std::filesystem::remove(dir / c.file);
        Clear_read_only(s, kOwnLogName);
        load(records);
    }
}

TEST_F(LogExport, TheNameBoxesStartWithTodaysUtcDate)
{
    // At 23:00 UTC it is already the 15th in zones further east, so a name built from local time
    // there would differ.
    clock.utc = std::chrono::sys_days{std::chrono::year{2002} / 2 / 14} + std::chrono::hours{23};
    EXPECT_EQ(Default_export_name(s), "Export 14-02-02");
}

}  // namespace
}  // namespace kavolin::test
