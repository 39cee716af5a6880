// Another logger's contacts in the log's fixed fields.
#include <gtest/gtest.h>

#include "logbook/adif_import.h"
#include "logbook/adif_reader.h"
#include "logbook/adif_values.h"
#include "station/cp1252_transliteration.h"
#include "station/language.h"

namespace kavolin {
namespace {

// Goes the other way from the standard export: ADIF fields in, the log's positional text fields
// out.
TEST(ImportMapping, EachContactFindsItsField)
{
    // Line break and bar become " second / line ", 15 characters in all. After the 100 a's that
    // makes 115, so 25 of the 60 b's fit within the 140 of the note field.
    const std::string long_notes = std::string(100, 'a') + "\r\nsecond | line " + std::string(60, 'b');
    struct Case {
        const char* what;
        std::vector<AdifField> record;
        // The QSL letters are S for a card sent, R for one received or verified, and SR for both.
        // With neither, the field becomes "Y", for which the standard export writes nothing.
        // Place, locator and comments share the last field, joined by "; ".
        QsoFields expected;
        // Set when a value lost characters to its field's length: "OLIVIA 8/250" keeps ten,
        // "VERY/LONG/CALL/SIGN" fifteen.
        bool cut = false;
        // True only if date and time both read. A date alone is still stored, but a time without a
        // readable date goes to the note, as it has no place in the field by itself.
        bool dated = true;
    } cases[] = {
        {"a whole contact",
         {{"QSO_DATE", "20240601"}, {"TIME_ON", "1234"}, {"CALL", "DL1ABC"}, {"NAME", "Hans"}, {"FREQ", "14.085"},
          {"MODE", "RTTY"}, {"RST_SENT", "599"}, {"RST_RCVD", "579"}, {"QSL_SENT", "Y"}, {"QSL_RCVD", "N"},
          {"QTH", "Berlin"}, {"GRIDSQUARE", "JO62qm"}, {"COMMENT", "tnx"}},
         {"01/06/24 12:34:00", "DL1ABC", "Hans", "14085", "RTTY", "599", "579", "S", "Berlin; JO62qm; tnx"}},
        {"an FT8 contact with seconds and signed reports",
         {{"qso_date", "20240601"}, {"TIME_ON", "123456"}, {"CALL", "K1XY"}, {"FREQ", "7.074"}, {"MODE", "FT8"},
          {"RST_SENT", "-10"}, {"RST_RCVD", "+02"}, {"QSL_RCVD", "V"}},
         {"01/06/24 12:34:56", "K1XY", "", "7074", "FT8", "-10", "+02", "R", ""}},
        {"a submode stands for its mode; a band without a frequency",
         {{"QSO_DATE", "19991231"}, {"TIME_ON", "23:59"}, {"CALL", "W1AW"}, {"BAND", "20M"}, {"MODE", "MFSK"},
          {"SUBMODE", "FT4"}, {"QSL_SENT", "Y"}, {"QSL_RCVD", "Y"}},
         {"31/12/99 23:59:00", "W1AW", "", "20m", "FT4", "", "", "SR", ""}},
        {"the international forms first, transliterated where Windows-1252 has no letter",
         {{"QSO_DATE", "20240601"}, {"TIME_ON", "1200"}, {"CALL", "SP1ABC"}, {"NAME", "Lukasz"},
          {"NAME_INTL", "\xC5\x81ukasz"}, {"QTH_INTL", "\xC5\x81\xC3\xB3" "d\xC5\xBA"}, {"QTH", "Lodz"},
          {"NOTES_INTL", "Fran\xC3\xA7" "ais"}},
         {"01/06/24 12:00:00", "SP1ABC", "Lukasz", "", "", "", "", "Y", "L\xF3" "dz; Fran\xE7" "ais"}},
        {"what is too long is cut, line breaks and | made harmless",
         {{"QSO_DATE", "20240601"}, {"TIME_ON", "1200"}, {"CALL", "VERY/LONG/CALL/SIGN"}, {"SUBMODE", "OLIVIA 8/250"},
          {"MODE", "OLIVIA"}, {"NOTES", long_notes}},
         {"01/06/24 12:00:00", "VERY/LONG/CALL/", "", "", "OLIVIA 8/2", "", "", "Y",
          (std::string(100, 'a') + " second / line " + std::string(60, 'b')).substr(0, 140)},
         true},
        {"a date that does not read is kept in the note, and the time that does beside it",
         {{"QSO_DATE", "20241345"}, {"TIME_ON", "1200"}, {"CALL", "k1xy"}, {"NOTES", "hello"}},
         {"", "K1XY", "", "", "", "", "", "Y", "hello; QSO_DATE 20241345; TIME_ON 1200"}, false, false},
        {"a time without a date", {{"TIME_ON", "2359"}, {"CALL", "K1XY"}},
         {"", "K1XY", "", "", "", "", "", "Y", "TIME_ON 2359"}, false, false},
        {"a date without a time", {{"QSO_DATE", "20240601"}, {"CALL", "K1XY"}},
         {"01/06/24", "K1XY", "", "", "", "", "", "Y", ""}, false, false},
        {"the log's own ADIF layout",
         {{"QSO_DATE", "20020214"}, {"TIME_ON", "113004"}, {"CALL", "N0CALL"}, {"FREQ", "14085"}, {"UR RST", "599"},
          {"MY RST", "579"}, {"QSL", "N"}, {"QTH_NOTE", "Berlin"}},
         {"14/02/02 11:30:04", "N0CALL", "", "14085", "", "599", "579", "N", "Berlin"}},
    };
    Cp1252Transliteration text;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdifRecord r;
        // Names are put in upper case first, so the FT8 contact's "qso_date" arrives as QSO_DATE.
        for (const AdifField& f : c.record) r.fields.push_back({Upper_ascii(f.name), f.data});
        const ImportedContact contact = Log_fields_of(r, text);
        EXPECT_EQ(contact.fields, c.expected);
        EXPECT_EQ(contact.cut, c.cut);
        EXPECT_EQ(contact.dated, c.dated);
    }
}

// The log normally holds bare kHz. A unit is added where the bare number would not be recognized:
// 27185 lies outside the bands and becomes "27185 kHz".
TEST(ImportMapping, AFrequencyIsWrittenSoThatTheStandardExportReadsItBack)
{
    struct Case {
        const char* freq;
        // Used only when there is no frequency: 3.5805 with 80m gives 3580.5, and the band is
        // dropped.
        const char* band;
        const char* log;
    } cases[] = {
        {"14.085", "", "14085"},        {"3.5805", "80m", "3580.5"},        {"0.1365", "", "136.5"},
        {"144.8", "", "144800"},        {"27.185", "", "27185 kHz"},        // outside the bands
        {"10368.1", "", "10368100 kHz"}, {"100000.1", "", "100000.1 MHz"},  // kHz would not fit
        {"", "70CM", "70cm"},           {"", "", ""},                      {"14.0xx", "", "14.0xx"},
        {"14085", "", "14085"},         // kHz by a writer that did not follow ADIF
    };
    for (const Case& c : cases) {
        const std::string log = Log_frequency(c.freq, c.band);
        EXPECT_EQ(log, c.log) << c.freq;
        // Picks the figures that can't be read without a unit, such as 27.185. Adding MHz to the
        // original gives the value that the log's text must return.
        if (*c.freq && Read_frequency(c.freq).freq.empty()) {
            // A figure in MHz always reads back as the same figure.
            EXPECT_EQ(Read_frequency(log).freq, Read_frequency(std::string(c.freq) + " MHz").freq) << c.freq;
        }
    }
}

TEST(ImportMapping, TheSameContactIsTheSameCallDateAndMinute)
{
    // In lower case, to show that the key ignores the case of the call.
    const QsoFields a{"01/06/24 12:34:00", "dl1abc"};
    EXPECT_EQ(Contact_key(a), Contact_key({"01/06/24 12:34:56", "DL1ABC"}));
    // Only four seconds after 12:34:56 but in the next minute, so it counts as another contact:
    // the time is cut to the minute, not compared within a tolerance.
    EXPECT_NE(Contact_key(a), Contact_key({"01/06/24 12:35:00", "DL1ABC"}));
    EXPECT_NE(Contact_key(a), Contact_key({"02/06/24 12:34:00", "DL1ABC"}));
    EXPECT_NE(Contact_key(a), Contact_key({"01/06/24 12:34:00", "DL1ABD"}));
}

TEST(ImportMapping, TheSummarySaysWhatWasAddedAndWhatNot)
{
    // The number added is reported even when it is zero; the other lines appear only when they
    // have something to say.
    EXPECT_EQ(Import_summary_lines(kEnglish, {}), std::vector<std::string>{"0 contacts added"});
    // A different figure in most places, so that a count printed on the wrong line would show.
    const ImportSummary all{.added = 1, .skipped = 2, .cut = 1, .undated = 1, .no_room = 3, .unfinished = true};
    EXPECT_EQ(Import_summary_lines(kEnglish, all),
              (std::vector<std::string>{"1 contact added", "2 skipped, already in the log", "1 cut to fit the log's fields",
                                        "1 without a readable date or time", "3 not added: the log is full",
                                        "The file ends inside a contact, as a write cut off leaves it: that contact "
                                        "is left out"}));
    EXPECT_EQ(Import_summary_lines(kFrench, all)[0], "1 contact ajouté");
    // The French wording takes the plural from the count: "ajouté" for 1 above, "ignorés" for 2
    // here.
    EXPECT_EQ(Import_summary_lines(kFrench, all)[1], "2 ignorés, déjà dans le carnet");
}

}  // namespace
}  // namespace kavolin
