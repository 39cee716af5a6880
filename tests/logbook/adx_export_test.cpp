// The ADIF XML export as an independent XML parser (xmllint, from libxml2-utils) reads it.
#include <gtest/gtest.h>

#include "log_fixture.h"
#include "logbook/adx_export.h"
#include "station/cp1252.h"
#include "support/shell_command.h"

namespace kavolin::test {
namespace {

class AdxExport : public LogFixture {
protected:
    // The string value of an XPath expression over the file, as xmllint finds it.
    std::string xpath(const std::string& file, const std::string& expression)
    {
        // string() turns a node or a count into plain text, and a missing node into an empty
        // string. Error output is joined in so that a failed call shows its reason in the test's
        // message.
        ShellRun r = run_shell("xmllint --xpath " + shell_quoted("string(" + expression + ")") + " " +
                               shell_quoted(dir / file) + " 2>&1");
        EXPECT_EQ(r.status, 0) << expression << ": " << r.output;
        // xmllint ends its answer with a line feed that is no part of the value; one at most is
        // removed.
        if (!r.output.empty() && r.output.back() == '\n') r.output.pop_back();
        return r.output;
    }
};

TEST_F(AdxExport, IsWellFormedAndKeepsTheAccentsInTheIntlTwins)
{
    clock.utc = std::chrono::sys_days{std::chrono::year{2026} / 12 / 24} + std::chrono::hours{16};
    // The first contact is complete, with accents and markup characters. The second has a control
    // character that XML 1.0 does not allow, a mode with an accent, and notes that look like tags
    // and escapes. The third has nothing but a call.
    const QsoFields contacts[] = {
        {"14/02/02 11:30:04", "F6ABC", "Fran\xE7ois <&> \"x\"", "14085", "RTTY", "599", "579", "Y", "Saint-\xC9tienne"},
        {"15/02/02 11:30:04", "W1AW\x01", "", "", "B\xC2UDOT", "", "", "", "caf\xE9 crew, 73 <EOR> ]]> &amp;"},
        {"", "DL1ABC"},
    };
    load(records_of(contacts, true));
    // The lower-case call with its suffix must come out as DL1XYZ/P for the station and as DL1XYZ
    // for the operator.
    s.personal.fields[kMyCall] = "dl1xyz/p";
    s.personal.fields[kMyLocator] = "JO62QM";
    AdifExportSummary summary;
    ASSERT_TRUE(Export_ADX(s, "LOGGER", &summary));
    // The third contact lacks a date, and the second and third lack a frequency, hence a band. The
    // one without a mode is the second, whose mode goes into a comment; the third is given a MODE
    // even though its own is empty.
    EXPECT_EQ(summary, (AdifExportSummary{.without_date = 1, .without_mode = 1, .without_band = 2}));

    const ShellRun lint = run_shell("xmllint --noout " + shell_quoted(dir / "LOGGER.adx") + " 2>&1");
    ASSERT_EQ(lint.status, 0) << lint.output;
    // A warning leaves the exit status at 0, so the output has to be empty as well.
    EXPECT_EQ(lint.output, "");

    const std::string bytes = read("LOGGER.adx");
    EXPECT_TRUE(bytes.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ADX>\r\n<HEADER>\r\n")) << bytes;
    EXPECT_TRUE(bytes.ends_with("</RECORDS>\r\n</ADX>\r\n")) << bytes;
    for (size_t lf = bytes.find('\n'); lf != std::string::npos; lf = bytes.find('\n', lf + 1))
        ASSERT_EQ(bytes[lf - 1], '\r') << "every line ends with CR LF";

    // The count() rows are there because string() gives the same empty text for a missing element
    // as for an empty one. The notes hold "&amp;" as typed text, so it must be read back as those
    // five characters and not as "&".
    const struct {
        const char* path;
        std::string value;
    } expected[] = {
        {"/ADX/HEADER/ADIF_VER", "3.1.4"},
        {"/ADX/HEADER/PROGRAMID", "KAVOLIN"},
        {"/ADX/HEADER/CREATED_TIMESTAMP", "20261224 160000"},
        {"count(/ADX/RECORDS/RECORD)", "3"},
        {"/ADX/RECORDS/RECORD[1]/QSO_DATE", "20020214"},
        {"/ADX/RECORDS/RECORD[1]/NAME", "Francois <&> \"x\""},
        {"/ADX/RECORDS/RECORD[1]/NAME_INTL", cp1252_to_utf8(contacts[0][NAME])},
        {"/ADX/RECORDS/RECORD[1]/QTH", "Saint-Etienne"},
        {"/ADX/RECORDS/RECORD[1]/QTH_INTL", cp1252_to_utf8(contacts[0][QTH_NOTE])},
        {"/ADX/RECORDS/RECORD[1]/RST_RCVD", "579"},
        {"/ADX/RECORDS/RECORD[1]/BAND", "20m"},
        {"/ADX/RECORDS/RECORD[1]/STATION_CALLSIGN", "DL1XYZ/P"},
        {"/ADX/RECORDS/RECORD[1]/OPERATOR", "DL1XYZ"},
        {"/ADX/RECORDS/RECORD[1]/MY_GRIDSQUARE", "JO62QM"},
        {"/ADX/RECORDS/RECORD[2]/CALL", "W1AW?"},
        {"/ADX/RECORDS/RECORD[2]/NOTES", "cafe crew, 73 <EOR> ]]> &amp;"},
        {"/ADX/RECORDS/RECORD[2]/NOTES_INTL", cp1252_to_utf8(contacts[1][QTH_NOTE])},
        {"/ADX/RECORDS/RECORD[2]/COMMENT", "Mode: BAUDOT"},
        {"/ADX/RECORDS/RECORD[2]/COMMENT_INTL", cp1252_to_utf8("Mode: B\xC2UDOT")},
        {"count(/ADX/RECORDS/RECORD[2]/MODE)", "0"},
        {"/ADX/RECORDS/RECORD[3]/CALL", "DL1ABC"},
        {"/ADX/RECORDS/RECORD[3]/STATION_CALLSIGN", "DL1XYZ/P"},
        {"count(/ADX/RECORDS/RECORD[3]/*)", "5"},  // CALL, MODE and the own station's three
    };
    for (const auto& e : expected) EXPECT_EQ(xpath("LOGGER.adx", e.path), e.value) << e.path;
}

TEST_F(AdxExport, AnEmptyListWritesNoFile)
{
    load({});
    // An empty list is a refusal with a message, and it comes before any file is created.
    EXPECT_FALSE(Export_ADX(s, "EMPTY"));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"No record to export"});
    EXPECT_FALSE(exists("EMPTY.adx"));
}

}  // namespace
}  // namespace kavolin::test
