// ADIF files as other loggers write them, read field by field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "log_fixture.h"
#include "logbook/adif_reader.h"
#include "logbook/adx_export.h"

namespace kavolin::test {
namespace {

using Fields = std::vector<AdifField>;

// The bytes left in `rest`, in pieces of at most `piece` bytes, as a disk would give them.
AdifSource pieces_of(std::string_view& rest, size_t piece = SIZE_MAX)
{
    // The view is captured by reference, so it has to outlive the source, and reading shrinks it.
    // What it still holds is what has not been read yet, which the tests below use to fail
    // halfway.
    return [&rest, piece](char* buffer, size_t size) {
        // The smallest bound wins. With 10 bytes left, a piece of 7 and a buffer of 4096, the
        // calls give 7, then 3, then 0, and 0 is how the source tells the end of the file.
        const size_t n = std::min({size, piece, rest.size()});
        std::copy_n(rest.data(), n, buffer);
        rest.remove_prefix(n);
        return static_cast<int64_t>(n);
    };
}

// Keeps the fields in file order, so that a field missing, added or out of place makes the
// comparison with a literal fail.
std::vector<Fields> fields_of(const AdifContent& content)
{
    std::vector<Fields> out;
    for (const AdifRecord& r : content.records) out.push_back(r.fields);
    return out;
}

TEST(AdiReader, ReadsWhatOtherWritersWrite)
{
    // Names are expected in upper case and data in UTF-8, whatever the file holds. "J\xC3\xBCrgen"
    // is 7 bytes but 6 characters, so a length of 6 taken as bytes would lose the "n". The NOTES
    // length of 11 spans "<EOR> <EOH>", 5 + 1 + 5 bytes, so neither tag inside it may end a record
    // or a header.
    struct Case {
        const char* what;
        std::string file;
        std::vector<Fields> records;
        // True where the file ends inside a record: no <EOR>, or a length of 10 with just the 4
        // bytes of "Hans" left. The partial record is dropped and the complete one before it
        // stays.
        bool unfinished = false;
    } cases[] = {
        {"lower-case tags, no header, a type, <eor>",
         "<call:5>W1ABC <qso_date:8:D>20240601<time_on:4>1234 <eor>\n<Call:4>K1XY<Time_On:6>123456<EoR>",
         {{{"CALL", "W1ABC"}, {"QSO_DATE", "20240601"}, {"TIME_ON", "1234"}},
          {{"CALL", "K1XY"}, {"TIME_ON", "123456"}}}},
        {"a header with text, a '<' in it and fields of its own",
         "Written by <logger 2.0> for you\r\n<ADIF_VER:5>3.1.4<PROGRAMID:3>XYZ<EOH>\r\n<CALL:4>K1XY<EOR>\r\n",
         {{{"CALL", "K1XY"}}}},
        {"data that holds a tag is data",
         "<NOTES:11><EOR> <EOH><CALL:4>K1XY<EOR>",
         {{{"NOTES", "<EOR> <EOH>"}, {"CALL", "K1XY"}}}},
        {"lengths in bytes of UTF-8",
         "<NAME:7>J\xC3\xBCrgen<CALL:4>DL1X<EOR>", {{{"NAME", "J\xC3\xBCrgen"}, {"CALL", "DL1X"}}}},
        {"lengths in characters of UTF-8, as some writers count them",
         "<NAME:6>J\xC3\xBCrgen <CALL:4>DL1X<EOR><NAME:2>\xC3\xA9\xC3\xA9<EOR>",
         {{{"NAME", "J\xC3\xBCrgen"}, {"CALL", "DL1X"}}, {{"NAME", "\xC3\xA9\xC3\xA9"}}}},
        {"Windows-1252 data", "<NAME:6>J\xFCrgen<EOR>", {{{"NAME", "J\xC3\xBCrgen"}}}},
        {"a byte-order mark, an empty field, application fields kept by name",
         "\xEF\xBB\xBF<CALL:4>K1XY<NAME:0><APP_X_Y:1>z<EOR>",
         {{{"CALL", "K1XY"}, {"NAME", ""}, {"APP_X_Y", "z"}}}},
        {"a record without its <EOR> at the end", "<CALL:4>K1XY<EOR><CALL:4>K2XY", {{{"CALL", "K1XY"}}}, true},
        {"data cut short at the end", "<CALL:4>K1XY<EOR><NAME:10>Hans", {{{"CALL", "K1XY"}}}, true},
        {"a tag with a length that is no number is skipped", "<CALL:x>K1XY<CALL:4>K2XY<EOR>",
         {{{"CALL", "K2XY"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AdifContent content = Read_adif(c.file);
        EXPECT_EQ(fields_of(content), c.records);
        EXPECT_EQ(content.unfinished, c.unfinished);
        // Odd or truncated tags are no reason to call an ADI file ill-formed, so this holds for
        // every row, the unfinished ones included.
        EXPECT_FALSE(content.ill_formed);
    }
}

TEST(AdxReader, ReadsTheRecordsAndSkipsTheHeader)
{
    // The header's fields must not turn up in a record, and an element without content gives a
    // field with empty data. Of the three record elements the middle one, <RECORD/>, holds no
    // field and gives no record, so two are expected. APP goes by its element name; its attributes
    // add nothing to the result.
    const std::string file = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<adx><header><adif_ver>3.1.4</adif_ver><USERDEF FIELDID=\"1\">EPC</USERDEF></header>\n"
                             "<records>\n"
                             "  <record><call>W1ABC</call><Name_Intl>J\xC3\xBCrgen &amp; &lt;Co&gt;</Name_Intl>\n"
                             "    <APP PROGRAMID=\"X\" FIELDNAME=\"Y\" TYPE=\"S\">z</APP><notes><![CDATA[a <b>]]></notes>"
                             "</record>\n"
                             "  <RECORD/>\n"
                             "  <RECORD><CALL>K1XY</CALL><EMPTY/></RECORD>\n"
                             "</records></adx>\n";
    const AdifContent content = Read_adif(file);
    EXPECT_FALSE(content.ill_formed);
    EXPECT_EQ(fields_of(content),
              (std::vector<Fields>{{{"CALL", "W1ABC"}, {"NAME_INTL", "J\xC3\xBCrgen & <Co>"}, {"APP", "z"}, {"NOTES", "a <b>"}},
                                   {{"CALL", "K1XY"}, {"EMPTY", ""}}}));
}

TEST(AdxReader, AFileThatIsNotWellFormedGivesNoRecordAndTheLineOfItsFault)
{
    const AdifContent content = Read_adif("<?xml version=\"1.0\"?>\n<ADX><RECORDS>\n<RECORD><CALL>K1XY</CALL></RECORD>\n"
                                          "<RECORD><CALL>K2XY</RECORD>\n</RECORDS></ADX>\n");
    EXPECT_TRUE(content.ill_formed);
    EXPECT_EQ(content.fault_line, 4);
    EXPECT_TRUE(content.records.empty());
}

TEST(AdxReader, AnEntityCannotMakeTheReaderOpenAFile)
{
    const AdifContent content = Read_adif("<?xml version=\"1.0\"?>\n"
                                          "<!DOCTYPE ADX [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
                                          "<ADX><RECORDS><RECORD><CALL>K1XY</CALL><NAME>&x;</NAME></RECORD></RECORDS></ADX>\n");
    // The unresolved entity costs neither the record nor the rest of the file.
    ASSERT_EQ(content.records.size(), 1u);
    // "root" is the account name found in a Unix password file, so finding it here would mean the
    // entity had been followed. What NAME holds instead is left open.
    EXPECT_EQ(content.records[0]["NAME"].find("root"), std::string::npos);
}

// Files made to hurt a reader: each is refused in what it cannot hold, and nothing else is lost.
TEST(AdifHostileFile, IsRefusedWhereItCannotBeRead)
{
    std::string attributes;
    // Each attribute gets a name of its own, since XML forbids a repeated one and the file would
    // then be ill-formed for another reason than their number.
    for (int i = 0; i < 200000; ++i) attributes += " a" + std::to_string(i) + "=\"\"";
    std::string many_quoted;  // "=" in values, comments and CDATA are no attributes
    // This makes 100 equals signs, and the text goes into a comment, an attribute value and a
    // CDATA section of the same file, about 300 in all. A reader that counted "=" by itself would
    // take them for attributes.
    for (int i = 0; i < 100; ++i) many_quoted += "a=b ";
    const struct Case {
        const char* what;
        std::string file;
        size_t records;
        // How many lengths the reader gave up on. 4294967297 is 2^32 + 1, so a length kept in 32
        // bits would wrap to 1 and pass for a good one.
        int32_t impossible_length;
        bool too_many_attributes;
    } cases[] = {
        {"a length past four thousand million", "<CALL:4294967297>K1XY<EOR><CALL:4>K2XY<EOR>", 1, 1, false},
        {"a length of more than a megabyte", "<NOTES:2000000>x<CALL:4>K1XY<EOR><CALL:4>K2XY<EOR>", 1, 1, false},
        {"a '<' that never closes", "<" + std::string(100000, 'x') + "<CALL:4>K1XY<EOR>", 1, 0, false},
        {"an element of 200,000 attributes",
         "<?xml version=\"1.0\"?>\n<ADX><RECORDS>\n<RECORD><CALL>K1XY</CALL></RECORD>\n<RECORD" + attributes +
             "><CALL>K2XY</CALL></RECORD></RECORDS></ADX>",
         0, 0, true},
        {"'=' in values, a comment and CDATA",
         "<?xml version=\"1.0\"?><ADX><!-- " + many_quoted + "--><RECORDS><RECORD><USERDEF A=\"" + many_quoted +
             "\" B='x=y' C=\"1\" D=\"2\">u</USERDEF><NOTES><![CDATA[" + many_quoted + "]]></NOTES><CALL>K1XY</CALL>"
             "</RECORD></RECORDS></ADX>",
         1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string_view rest = c.file;
        size_t records = 0;
        const AdifRead read = Read_adif_stream(pieces_of(rest), [&](AdifRecord&& r) {
            // A record counts if its CALL survived. In the first row the call with the impossible
            // length is lost, so K2XY alone is counted.
            records += r["CALL"].empty() ? 0 : 1;
            return true;
        });
        EXPECT_EQ(read.too_many_attributes, c.too_many_attributes);
        // Too many attributes is reported as a kind of ill-formed file, so in these cases the two
        // flags go together.
        EXPECT_EQ(read.ill_formed, c.too_many_attributes);
        if (c.too_many_attributes) {
            EXPECT_EQ(read.fault_line, 4);
        } else {
            EXPECT_EQ(records, c.records);
        }
        EXPECT_EQ(read.impossible_length, c.impossible_length);
    }
}

// The bytes come in whatever pieces the disk gives: the records are the same as from the whole
// file, across every boundary, and a read failure or a cancel ends the read there.
TEST(AdifStream, GivesTheSameRecordsWhateverPiecesTheBytesComeIn)
{
    // Both files begin with something other than a record, so small pieces also cut through the
    // byte-order mark, the header and the XML declaration.
    std::string adi = "\xEF\xBB\xBFheader <EOH>\n", adx = "<?xml version=\"1.0\"?>\n<ADX><RECORDS>\n";
    for (int i = 0; i < 3000; ++i) {
        // The notes run from 0 to 299 bytes, so tags and data fall at shifting offsets against any
        // fixed piece size, and every 300th record has an empty note.
        const std::string call = "K" + std::to_string(i), note(i % 300, static_cast<char>('a' + i % 26));
        adi += "<CALL:" + std::to_string(call.size()) + ">" + call + "<NAME:7>J\xC3\xBCrgen<NOTES:" +
               std::to_string(note.size()) + ">" + note + "<EOR>\n";
        adx += "<RECORD><CALL>" + call + "</CALL><NOTES>" + note + "</NOTES></RECORD>\n";
    }
    adx += "</RECORDS></ADX>\n";
    for (const std::string* file : {&adi, &adx}) {
        const AdifContent whole = Read_adif(*file);
        ASSERT_EQ(whole.records.size(), 3000u);
        // With pieces of 1 byte every tag, length and two-byte character is split. The notes alone
        // come to 448,500 bytes, so even pieces of 65535 leave several boundaries to cross.
        for (const size_t piece : {size_t{1}, size_t{7}, size_t{65535}}) {
            SCOPED_TRACE(piece);
            // A new view for each size, because the read before has used up its own.
            std::string_view rest = *file;
            std::vector<Fields> records;
            const AdifRead read = Read_adif_stream(pieces_of(rest, piece), [&](AdifRecord&& r) {
                records.push_back(std::move(r.fields));
                return true;
            });
            EXPECT_FALSE(read.ill_formed || read.unfinished || read.source_failed);
            EXPECT_EQ(records, fields_of(whole));
        }
        std::string_view rest = *file;
        int sent = 0;
        const AdifSource whole_pieces = pieces_of(rest, 4096);
        const AdifRead failed = Read_adif_stream(
            [&](char* buffer, size_t size) -> int64_t {
                // A negative count is a failure, unlike 0 for the end. It comes once less than
                // half the file is left, well inside the records, and the handler's limit of 5000
                // is out of reach with 3000 records, so nothing else can stop this read.
                return rest.size() < file->size() / 2 ? -1 : whole_pieces(buffer, size);
            },
            [&](AdifRecord&&) { return ++sent < 5000; });
        EXPECT_TRUE(failed.source_failed);
        // The XML breaks off in the middle here, yet the disk is to blame and not the file.
        EXPECT_FALSE(failed.ill_formed);
        rest = *file;
        sent = 0;
        // The handler returns false on the tenth record, and that is the cancel.
        const AdifRead stopped = Read_adif_stream(pieces_of(rest), [&](AdifRecord&&) { return ++sent < 10; });
        EXPECT_TRUE(stopped.stopped);
        // No record may follow the refusal, even if the reader already holds the bytes of more.
        EXPECT_EQ(sent, 10);
    }
}

class AdifReaderRoundTrip : public LogFixture {};

TEST_F(AdifReaderRoundTrip, ReadsTheStandardExportsBack)
{
    clock.utc = std::chrono::sys_days{std::chrono::year{2026} / 12 / 24};
    load({Make_record({"14/02/02 11:30:04", "F6ABC", "Fran\xE7ois <&>", "14085", "RTTY", "599", "579", "Y",
                       "Saint-\xC9tienne"})});
    ASSERT_TRUE(Export_ADIF3(s, "BACK"));
    ASSERT_TRUE(Export_ADX(s, "BACK"));
    // What both formats must give alike. The log's date is day first with a two-digit year, so
    // 14/02/02 becomes 20020214, and the name loses its cedilla in the plain field.
    const Fields common = {{"QSO_DATE", "20020214"}, {"TIME_ON", "113004"}, {"CALL", "F6ABC"},
                           {"NAME", "Francois <&>"}};
    for (const char* file : {"BACK.adi", "BACK.adx"}) {
        SCOPED_TRACE(file);
        const AdifContent content = Read_adif(read(file));
        ASSERT_EQ(content.records.size(), 1u);
        const AdifRecord& r = content.records[0];
        for (const AdifField& f : common) EXPECT_EQ(r[f.name], f.data) << f.name;
        EXPECT_EQ(r["QTH"], "Saint-Etienne");
        // The accented twin is in the ADX file alone. Asking a record for a field it lacks gives
        // an empty string, which is what the ADI file is expected to do.
        EXPECT_EQ(r["NAME_INTL"], std::string(file) == "BACK.adx" ? "Fran\xC3\xA7ois <&>" : "");
    }
}

}  // namespace
}  // namespace kavolin::test
