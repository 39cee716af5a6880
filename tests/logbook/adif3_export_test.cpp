// The standard ADIF export: how the log's free text is read, and the file as an independent
// ADIF reader (adif-parser-ts, from npm) sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "log_fixture.h"
#include "logbook/adif3_export.h"
#include "logbook/log_export.h"
#include "logbook/log_view.h"
#include "station/cp1252.h"
#include "support/program_paths.h"
#include "support/shell_command.h"

namespace kavolin::test {
namespace {

// A bare number is accepted only if it falls in an amateur band, read as kHz or as MHz. With a
// unit the band no longer matters.
TEST(Adif3Frequency, ReadsKhzMhzAndBandsAndLeavesTheRest)
{
    struct Case {
        const char* text;
        // In MHz, as text without trailing zeros: 144800 kHz gives 144.8, and 10.368 GHz gives
        // 10368.
        const char* freq;
        // Filled only when the text itself names a band. For a frequency it stays empty here, and
        // the band is worked out when the record's fields are built.
        const char* band;
    } cases[] = {
        {"14085", "14.085", ""},          // kHz, as the entry window's users type it
        {"14.085", "14.085", ""},         // MHz
        {"14,085", "14.085", ""},         // a decimal comma
        {"3580.5", "3.5805", ""},         // kHz with a fraction
        {"144800", "144.8", ""},          // VHF in kHz
        {"475", "0.475", ""},             // 630 m in kHz: 475 MHz is no band
        {"14085 kHz", "14.085", ""},      // a unit decides, whatever the band
        {"7.04MHz", "7.04", ""},
        {"10.368 GHz", "10368", ""},
        {"20m", "", "20m"},
        {"70 CM", "", "70cm"},
        {"1.25m", "", "1.25m"},
        {"12000", "", ""},                // 12 MHz and 12 GHz are both outside the bands
        {"14.0xx", "", ""},
        {"20 metres", "", ""},
        {"", "", ""},
        {"0 kHz", "", ""},
    };
    for (const Case& c : cases) {
        // Both results are compared each time, so a text that reads as one must leave the other
        // empty. Unreadable text gives two empty strings.
        FrequencyReading r = Read_frequency(c.text);
        EXPECT_EQ(r.freq, c.freq) << c.text;
        EXPECT_EQ(r.band, c.band) << c.text;
    }
}

// Case and surrounding blanks don't count. A submode is written under the mode it belongs to, so
// FT4 gives MFSK with FT4 as the submode.
TEST(Adif3Mode, KeepsAdifModesAndMapsSubmodes)
{
    struct Case {
        const char* text;
        const char* mode;
        // Empty when the text is a mode by itself, or when a cut text could be completed in more
        // than one way: "OLIVIA 8/2" can only become OLIVIA 8/250, but "OLIVIA 16/" fits several
        // submodes, so just the mode is certain.
        const char* submode;
    } cases[] = {
        {"RTTY", "RTTY", ""}, {"rtty", "RTTY", ""},   {"USB", "SSB", "USB"}, {"psk31", "PSK", "PSK31"},
        {"FT4", "MFSK", "FT4"}, {" CW ", "CW", ""},   {"Olivia 8/250", "OLIVIA", "OLIVIA 8/250"},
        {"BAUDOT", "", ""},   {"RTTY 45", "", ""},
        // Ten characters fill the log's field: the text may be what is left of a longer one.
        {"OLIVIA 8/2", "OLIVIA", "OLIVIA 8/250"}, {"OLIVIA 16/", "OLIVIA", ""},
        {"OLIVIA 8/", "", ""},  // shorter than the field: nothing was cut
        {"VARA SATEL", "DYNAMIC", "VARA SATELLITE"}, {"ABCDEFGHIJ", "", ""},
    };
    for (const Case& c : cases) {
        // An unknown text gives two empty strings even at the full ten characters, as ABCDEFGHIJ
        // shows. Length alone permits a completion; it doesn't supply one.
        ModeReading r = Read_mode(c.text);
        EXPECT_EQ(r.mode, c.mode) << c.text;
        EXPECT_EQ(r.submode, c.submode) << c.text;
    }
}

// One character may become several, as the euro sign becomes EUR, so the result can be longer than
// the log's field.
TEST(Adif3Ascii, EveryCharacterHasItsClosestAsciiForm)
{
    struct Case {
        // Some literals are split after an escape because \x takes in every hex digit that
        // follows: "\xDFe" would be one escape too large for a char, not a sharp s and an e.
        const char* cp1252;
        const char* ascii;
    } cases[] = {
        {"F5\xC9L\xC8VE", "F5ELEVE"},        // the issue's call, with two accented E
        {"Stra\xDF" "e", "Strasse"},          // sharp s
        {"\xD1" "u\xF1" "ez", "Nunez"},       // N with tilde
        {"5 \x80", "5 EUR"},                  // the euro sign
        {"\xC6gir \x9C" "uvre", "AEgir oeuvre"},
        {"\xAB" "cq\xBB", "<<cq>>"},
        {"\x93qrz\x94 \x96 ok\x85", R"("qrz" - ok...)"},
        {"in\xADter", "inter"},               // a soft hyphen is not written
        {"20\xB0" "C", "20degC"},
        {"a\tb\x01", "a?b?"},                 // control characters
        {"\x81", "?"},                        // undefined in Windows-1252
    };
    for (const Case& c : cases) EXPECT_EQ(Ascii_form(c.cp1252), c.ascii) << c.cp1252;
    // Covers the 224 byte values from 0x20 up, so that a gap in the conversion shows even where
    // the table above has no example. The counter is an int because an 8-bit one could not pass
    // 0xFF to end the loop.
    for (int b = 0x20; b <= 0xFF; ++b) {
        const std::string a = Ascii_form(std::string(1, static_cast<char>(b)));
        // Fails for a leftover high byte whether char is signed or not: signed it is negative and
        // below 0x20, unsigned it is above 0x7F.
        EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) << b;
        // The soft hyphen is the one character allowed to vanish. Another empty result would lose
        // a letter without a trace.
        if (b != 0xAD) {
            EXPECT_FALSE(a.empty()) << b;
        }
    }
}

// Builds a log record and converts it as the export does. The year is passed in, so the century
// chosen for a two-digit year doesn't depend on the day the test runs.
std::vector<AdifField> fields_of(const QsoFields& f, int32_t year = 2026, AdifFile file = AdifFile::Adi)
{
    return Adif3_fields(Make_record(f), year, file);
}

TEST(Adif3Record, TheExampleContactKeepsItsReportsAndItsPlace)
{
    // The fields are positional: date and time, call, name, frequency, mode, report sent, report
    // received, QSL, then the free place or note text. The date is day/month/year.
    const std::string record = Make_record({"14/02/02 11:30:04", "N0CALL", "Hans", "14085", "RTTY", "599", "579", "Y", "Berlin"});
    // Each length counts the characters of the value: "14.085" gives FREQ:6. BAND is derived from
    // the frequency, and a QSL of "Y" writes no field.
    EXPECT_EQ(To_ADIF3(record, 2026),
              "<QSO_DATE:8>20020214<TIME_ON:6>113004<CALL:6>N0CALL<NAME:4>Hans<FREQ:6>14.085<BAND:3>20m<MODE:4>RTTY"
              "<RST_SENT:3>599<RST_RCVD:3>579<QTH:6>Berlin<EOR>");
}

// Text that can't be placed in its own field isn't lost: it goes to COMMENT with a label, several
// parts being joined by "; " in the order of the log's fields.
TEST(Adif3Record, FieldsLandWhereTheirContentSays)
{
    using F = std::vector<AdifField>;
    struct Case {
        const char* what;
        // Fields left off the end are empty. An empty mode is exported as RTTY, while a mode that
        // is present but unknown writes no MODE and goes to the comment.
        QsoFields record;
        // Compared as a list, so the order counts and a field too many fails as well. With 2026 as
        // the year, 99 can't be 2099 and becomes 1999, while 02 becomes 2002.
        F expected;
    } cases[] = {
        {"everything empty", {}, {{"MODE", "RTTY"}}},
        {"year after this one is last century",
         {"31/12/99 23:59:59", "W1AW"},
         {{"QSO_DATE", "19991231"}, {"TIME_ON", "235959"}, {"CALL", "W1AW"}, {"MODE", "RTTY"}}},
        {"date that does not exist goes to the comment",
         {"30/02/02 11:30:04", "W1AW"},
         {{"CALL", "W1AW"}, {"MODE", "RTTY"}, {"COMMENT", "UTC: 30/02/02 11:30:04"}}},
        {"a time edited to minutes still reads; an older call in lower case goes out in upper case",
         {"14/02/02 11:30", "w1aw"},
         {{"QSO_DATE", "20020214"}, {"TIME_ON", "113000"}, {"CALL", "W1AW"}, {"MODE", "RTTY"}}},
        {"a date without a readable time keeps the field in the comment",
         {"14/02/02 late", "W1AW"},
         {{"QSO_DATE", "20020214"}, {"CALL", "W1AW"}, {"MODE", "RTTY"}, {"COMMENT", "UTC: 14/02/02 late"}}},
        {"a mode cut by its field",
         {"", "W1AW", "", "", "OLIVIA 16/"},
         {{"CALL", "W1AW"}, {"MODE", "OLIVIA"}, {"COMMENT", "Mode: OLIVIA 16/"}}},
        {"unknown mode, odd QSL and a frequency that is no frequency",
         {"14/02/02 11:30:04", "W1AW", "", "QRG?", "BAUDOT", "", "", "N"},
         {{"QSO_DATE", "20020214"}, {"TIME_ON", "113004"}, {"CALL", "W1AW"},
          {"COMMENT", "Freq: QRG?; Mode: BAUDOT; QSL: N"}}},
        {"cards sent and received",
         {"", "W1AW", "", "20m", "USB", "59", "57", "SR"},
         {{"CALL", "W1AW"}, {"BAND", "20m"}, {"MODE", "SSB"}, {"SUBMODE", "USB"}, {"RST_SENT", "59"},
          {"RST_RCVD", "57"}, {"QSL_SENT", "Y"}, {"QSL_RCVD", "Y"}}},
        {"a locator", {"", "", "", "", "RTTY", "", "", "R", "JO62qm"},
         {{"MODE", "RTTY"}, {"QSL_RCVD", "Y"}, {"GRIDSQUARE", "JO62qm"}}},
        {"QTH spelt out", {"", "", "", "", "RTTY", "", "", "", "QTH: Saint-Denis, France"},
         {{"MODE", "RTTY"}, {"QTH", "Saint-Denis, France"}}},
        {"a note", {"", "", "", "", "RTTY", "", "", "", "QSL via bureau"},
         {{"MODE", "RTTY"}, {"NOTES", "QSL via bureau"}}},
        {"a band word where the figure does not read, its text kept",
         {"", "W1AW", "", "14.0xx", "RTTY"},
         {{"CALL", "W1AW"}, {"BAND", "20m"}, {"MODE", "RTTY"}, {"COMMENT", "Freq: 14.0xx"}}},
        {"a frequency between the bands has no band", {"", "W1AW", "", "14400 kHz", "RTTY"},
         {{"CALL", "W1AW"}, {"FREQ", "14.4"}, {"MODE", "RTTY"}}},
        {"accents in Windows-1252 go out in ASCII, with no _INTL field",
         {"", "", "J\xFCrgen", "", "RTTY", "", "", "", "K\xF6ln"},
         {{"NAME", "Jurgen"}, {"MODE", "RTTY"}, {"QTH", "Koln"}}},
    };
    // The last log field is sorted by its content: a locator gives GRIDSQUARE, a place or a "QTH:"
    // prefix gives QTH, and other text gives NOTES.
    for (const Case& c : cases) EXPECT_EQ(fields_of(c.record), c.expected) << c.what;
}

TEST(Adif3Record, EveryRecordNamesTheOwnStationFromThePersonalData)
{
    using F = std::vector<AdifField>;
    const struct {
        // Call, then locator. The call is trimmed and put in upper case; OPERATOR is the call
        // without its prefix and suffix, so f/dl1abc/p names DL1ABC.
        OwnStation own;
        F expected;
    } cases[] = {
        {{"f/dl1abc/p", "JN18du"},
         {{"CALL", "W1AW"}, {"MODE", "RTTY"}, {"STATION_CALLSIGN", "F/DL1ABC/P"}, {"OPERATOR", "DL1ABC"},
          {"MY_GRIDSQUARE", "JN18du"}}},
        // A call that is none is still the station's, but names no operator; a locator that is none is left out.
        {{" CLUB ", "Paris"}, {{"CALL", "W1AW"}, {"MODE", "RTTY"}, {"STATION_CALLSIGN", "CLUB"}}},
        {{"", ""}, {{"CALL", "W1AW"}, {"MODE", "RTTY"}}},
    };
    // The contact has just a call, so what differs between the cases comes from the station data.
    // Empty data add no field.
    for (const auto& c : cases)
        EXPECT_EQ(Adif3_fields(Make_record({"", "W1AW"}), 2026, AdifFile::Adi, c.own), c.expected) << c.own.call;
}

TEST(Adif3Record, TheXmlFormKeepsTheAccentsInTheIntlTwins)
{
    // The plain field carries the ASCII form and the twin right behind it the UTF-8 one: byte FC
    // becomes "u" in NAME and C3 BC in NAME_INTL.
    EXPECT_EQ(fields_of({"", "", "J\xFCrgen", "", "RTTY", "", "", "", "K\xF6ln"}, 2026, AdifFile::Adx),
              (std::vector<AdifField>{{"NAME", "Jurgen"},
                                      {"NAME_INTL", "J\xC3\xBCrgen"},
                                      {"MODE", "RTTY"},
                                      {"QTH", "Koln"},
                                      {"QTH_INTL", "K\xC3\xB6ln"}}));
    // The comment gets its twin too: the unreadable mode is put into it with the accent intact,
    // and the two forms are made from that.
    EXPECT_EQ(fields_of({"", "", "", "", "BAUDOT \xE9", "", "", "", "caf\xE9 crew, 73"}, 2026, AdifFile::Adx),
              (std::vector<AdifField>{{"NOTES", "cafe crew, 73"},
                                      {"NOTES_INTL", "caf\xC3\xA9 crew, 73"},
                                      {"COMMENT", "Mode: BAUDOT e"},
                                      {"COMMENT_INTL", "Mode: BAUDOT \xC3\xA9"}}));
}

TEST(Adif3Summary, CountsTheContactsThatLackAFieldLoggersExpect)
{
    AdifExportSummary summary;
    const QsoFields records[] = {
        {"14/02/02 11:30:04", "W1AW", "", "14085", "RTTY"},  // whole
        {"", "W1AW"},                                   // no date
        {"garbled", "", "", "", "BAUDOT"},              // no date, no call, no mode
        {"14/02/02", "W1AW"},                           // a date, no time
    };
    // Counts the exported fields, not the log's text, so a date that is present but unreadable is
    // counted as missing.
    for (const QsoFields& r : records) summary.count(fields_of(r));
    // The third contact adds to the call, date, mode and band counts, but not to the time: a
    // missing time is counted only where the date reads. Only the first contact has a frequency,
    // which leaves three without a band.
    EXPECT_EQ(summary, (AdifExportSummary{.without_call = 1, .without_date = 2, .without_time = 1, .without_mode = 1,
                                          .without_band = 3}));
    // One line per count that isn't zero, in a fixed order, with singular or plural to match the
    // number.
    EXPECT_EQ(Summary_lines(kEnglish, summary),
              (std::vector<std::string>{"1 contact without a call", "2 contacts without a readable date",
                                        "1 contact without a readable time",
                                        "1 contact without a mode ADIF knows (kept in COMMENT)",
                                        "3 contacts without a band (no frequency in one)"}));
    EXPECT_EQ(Summary_lines(kFrench, summary)[4], "3 contacts sans bande (aucune fréquence dans une bande)");
    EXPECT_EQ(Summary_lines(kFrench, summary)[1], "2 contacts sans date lisible");
    EXPECT_TRUE(Summary_lines(kEnglish, AdifExportSummary{}).empty());
}

// The records of the file as the reader found them: FIELD -> value for each, the header first.
using ReaderRecord = std::map<std::string, std::string>;

class Adif3Reader : public LogFixture {
protected:
    // Empty (with the test skipped) when node or the reader is not installed. `how` is "bytes"
    // (lengths count bytes) or "text" (the file read as UTF-8 text, lengths count characters).
    std::vector<ReaderRecord> read_with_reader(const std::string& file, const char* how)
    {
        // The script prints one line per field: record, tab, field name, tab, value.
        const auto script = source_directory() / "tests/logbook/adif_reader.js";
        if (!std::filesystem::exists(source_directory() / "tests/node_modules/adif-parser-ts") ||
            std::system("node --version >/dev/null 2>&1") != 0)
            return {};
        const ShellRun run = run_shell("node " + shell_quoted(script) + " " + shell_quoted(dir / file) + " " + how);
        EXPECT_EQ(run.status, 0) << run.output;
        const std::string& output = run.output;
        // Slot 0 is kept for the header, so a run that finds no contact still returns one entry.
        // Only the skipped case returns an empty vector, which is how the caller tells them apart.
        std::vector<ReaderRecord> records(1);
        size_t pos = 0;
        while (pos < output.size()) {
            size_t end = output.find('\n', pos);
            // On a last line without a line break, end is npos; the count is then larger than what
            // remains, and substr stops at the end of the text.
            std::string line = output.substr(pos, end - pos);
            pos = end == std::string::npos ? output.size() : end + 1;
            size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
            // A line without two tabs is no field and is passed over. With no tab at all, tab1 + 1
            // wraps to 0 and the second search fails as well.
            if (tab1 == std::string::npos || tab2 == std::string::npos) continue;
            const std::string which = line.substr(0, tab1);
            // Contacts are numbered from 1, so "3\tCALL\tF6ABC" sets CALL in slot 3, clear of the
            // header.
            const size_t index = which == "header" ? 0 : std::stoul(which);
            if (records.size() <= index) records.resize(index + 1);
            // The value runs from the second tab to the end of the line, so tabs within it are
            // kept.
            records[index][line.substr(tab1 + 1, tab2 - tab1 - 1)] = line.substr(tab2 + 1);
        }
        return records;
    }
};

TEST_F(Adif3Reader, AnIndependentReaderFindsEveryFieldWholeReadAsBytesOrAsText)
{
    // Fixes the CREATED_TIMESTAMP expected in the header.
    clock.utc = std::chrono::sys_days{std::chrono::year{2026} / 12 / 24} + std::chrono::hours{16};
    const std::string long_note = "Operator at the club station, rig 100 W into a dipole; nice signal "
                                  "all the time, see you again on 40 m next week with the caf\xE9 crew, 73 ok!!";
    // The note is meant to fill the 140 characters of the log's field, its accent being one byte.
    // Another length would no longer test the limit.
    ASSERT_EQ(long_note.size(), 140u);
    std::string long_note_ascii = long_note;
    std::replace(long_note_ascii.begin(), long_note_ascii.end(), '\xE9', 'e');
    struct Case {
        QsoFields record;
        ReaderRecord expected;  // what the reader must find, and nothing more
    } cases[] = {
        {{"14/02/02 11:30:04", "N0CALL", "Hans", "14085", "RTTY", "599", "579", "Y", "Berlin"},
         {{"QSO_DATE", "20020214"}, {"TIME_ON", "113004"}, {"CALL", "N0CALL"}, {"NAME", "Hans"},
          {"FREQ", "14.085"}, {"BAND", "20m"}, {"MODE", "RTTY"}, {"RST_SENT", "599"}, {"RST_RCVD", "579"},
          {"QTH", "Berlin"}}},
        {{"", "", "", "", "", "", "", "", ""}, {{"MODE", "RTTY"}}},
        {{"01/06/24 00:00:00", "F6ABC", "Fran\xE7ois", "14.0865", "RTTY", "", "", "", long_note},
         {{"QSO_DATE", "20240601"}, {"TIME_ON", "000000"}, {"CALL", "F6ABC"}, {"NAME", "Francois"},
          {"FREQ", "14.0865"}, {"BAND", "20m"}, {"MODE", "RTTY"}, {"NOTES", long_note_ascii}}},
        {{"02/06/24 10:00:00", "DL1ABC", "", "80m", "", "", "", "", "<EOR> trap"},
         {{"QSO_DATE", "20240602"}, {"TIME_ON", "100000"}, {"CALL", "DL1ABC"}, {"BAND", "80m"},
          {"MODE", "RTTY"}, {"NOTES", "<EOR> trap"}}},
        // Accents in every text field and in the comment: each one a byte in Windows-1252, two
        // in UTF-8, so a file holding UTF-8 would read differently as bytes and as text.
        {{"03/06/24 10:00:00", "F5\xC9L\xC8VE", "J\xF6rg \xC5str\xF6m", "QRG\xB0", "B\xC2UDOT", "5\xB0" "9",
          "", "\xE0", "Saint-\xC9tienne"},
         {{"QSO_DATE", "20240603"}, {"TIME_ON", "100000"}, {"CALL", "F5ELEVE"}, {"NAME", "Jorg Astrom"},
          {"RST_SENT", "5deg9"}, {"QTH", "Saint-Etienne"}, {"COMMENT", "Freq: QRGdeg; Mode: BAUDOT; QSL: a"}}},
        {{"04/06/24 10:00:00", "EA4XYZ", "Nu\xF1" "ez", "7040", "RTTY", "", "", "", "\x80 5 \xBD price"},
         {{"QSO_DATE", "20240604"}, {"TIME_ON", "100000"}, {"CALL", "EA4XYZ"}, {"NAME", "Nunez"},
          {"FREQ", "7.04"}, {"BAND", "40m"}, {"MODE", "RTTY"}, {"NOTES", "EUR 5  1/2 price"}}},
    };
    // Every record names the station it was made from, as the personal data give it.
    s.personal.fields[kMyCall] = "f/dl1abc";
    s.personal.fields[kMyLocator] = "JN18du";
    // By reference, since the loop completes the expected fields in the table itself.
    for (Case& c : cases) {
        c.expected["STATION_CALLSIGN"] = "F/DL1ABC";
        c.expected["OPERATOR"] = "DL1ABC";
        c.expected["MY_GRIDSQUARE"] = "JN18du";
    }
    std::vector<QsoFields> contacts;
    for (const Case& c : cases) contacts.push_back(c.record);
    load(records_of(contacts, true));
    AdifExportSummary summary;
    ASSERT_TRUE(Export_ADIF3(s, "STANDARD", &summary));
    // The empty contact lacks call, date and band, but its empty mode counts as RTTY. The contact
    // full of accents has neither a readable mode nor a readable frequency, which brings the bands
    // to two.
    EXPECT_EQ(summary, (AdifExportSummary{.without_call = 1, .without_date = 1, .without_mode = 1, .without_band = 2}));

    const std::string adi = read("STANDARD.adi");
    EXPECT_TRUE(std::all_of(adi.begin(), adi.end(), [](char c) { return c > 0 && c < 0x7F; }))
        << "an ADI file is ASCII";
    EXPECT_EQ(adi.find("_INTL"), std::string::npos);
    // The lengths must suit both kinds of reader. That works because in ASCII a character is one
    // byte, so both counts agree.
    for (const char* how : {"bytes", "text"}) {
        SCOPED_TRACE(how);
        std::vector<ReaderRecord> found = read_with_reader("STANDARD.adi", how);
        // Leaves the test at this point; the checks on the summary and the ASCII content have
        // already run without node.
        if (found.empty()) GTEST_SKIP() << "node or adif-parser-ts not installed (scripts/setup installs them)";
        EXPECT_EQ(found[0]["ADIF_VER"], "3.1.4");
        EXPECT_EQ(found[0]["PROGRAMID"], "KAVOLIN");
        EXPECT_EQ(found[0]["PROGRAMVERSION"], KAVOLIN_VERSION);
        EXPECT_EQ(found[0]["CREATED_TIMESTAMP"], "20261224 160000");
        // One more than the contacts, for the header in slot 0. The check is fatal because the
        // loop below indexes up to this size.
        ASSERT_EQ(found.size(), std::size(cases) + 1) << "the deleted record must not appear";
        for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(found[i + 1], cases[i].expected) << "record " << i + 1;
    }
}

// The two exports differ only in the case of the extension, .ADI and .adi, so the test relies on a
// file system that tells them apart.
TEST_F(Adif3Reader, ExportsOnlyThePresentListAndLeavesTheOwnAdifAlone)
{
    load({record("A", "14/02/02 11:30:04"), record("B", "15/02/02 11:30:04")});
    ASSERT_TRUE(Export_ADIF(s, "SAME"));
    const std::string own = read("SAME.ADI");
    // The export follows the list as filtered, not the whole log: only B remains for the second
    // file.
    Call_filter(s.log, "B");
    ASSERT_TRUE(Export_ADIF3(s, "SAME"));
    EXPECT_EQ(read("SAME.ADI"), own);
    const std::string adi = read("SAME.adi");
    EXPECT_NE(adi.find("<CALL:1>B"), std::string::npos);
    EXPECT_EQ(adi.find("<CALL:1>A"), std::string::npos);

    Call_filter(s.log, "nobody");
    messages.shown.clear();
    // An empty list is refused before a file is created, and the operator is told why.
    EXPECT_FALSE(Export_ADIF3(s, "EMPTY"));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"No record to export"});
    EXPECT_FALSE(exists("EMPTY.adi"));
}

}  // namespace
}  // namespace kavolin::test
