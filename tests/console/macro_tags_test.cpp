/*
 * Checks how macro tags in a text are replaced by their values. The fixture fills a station's
 * personal data and log fields and sets its manual clock; tag_sources gathers from that station
 * what Developpe_balises and Valeur_balise draw on. Names are matched exactly, and text that names
 * no known tag stays as typed.
 */
#include "console/macro_tags.h"

#include <gtest/gtest.h>

#include <chrono>

#include "console/utc_time.h"
#include "station/station.h"
#include "support/fakes.h"
#include "support/recording_view.h"

namespace kavolin {
namespace {

using namespace std::chrono;

class MacroTagsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The 900 milliseconds show that the seconds are cut and not rounded: 10:24:28.900 must
        // come out as 10:24:28.
        clock.utc = sys_days{year{2026} / 12 / 21} + hours{10} + minutes{24} + seconds{28} + milliseconds{900};
        s.personal.fields[kMyCall] = "F6ABC";
        s.personal.fields[kMyLocator] = "JN18";
        // A value that itself reads as a tag, to show that expansion makes a single pass.
        s.personal.fields[kNote2] = "<CALL>";
        s.log_fields.Ur_rst_edit = "599";
        s.log_fields.name_edit = "Jean";
    }
    test::RecordingMessages messages;
    test::ManualClock clock;
    Station s{messages, clock};
};

TEST_F(MacroTagsTest, DateAndTimeInUtc)
{
    EXPECT_EQ(Date_heure_UTC(s.clock), " 21/12/2026 10:24:28 UTC ");
    // A day, month, hour, minute and second of one digit each, to show the padding with zeros.
    clock.utc = sys_days{year{2027} / 1 / 3} + hours{0} + minutes{5} + seconds{9};
    EXPECT_EQ(Date_heure_UTC(s.clock), " 03/01/2027 00:05:09 UTC ");
    test::RecordingView view;
    s.view = &view;
    Affiche_heure(s);
    EXPECT_EQ(view.utc_time, " 03/01/2027 00:05:09 UTC ");
}

TEST_F(MacroTagsTest, Expansion)
{
    // The one byte that <TX TO RX> leaves in the expanded text.
    const std::string end(1, '\xAE');
    struct Case {
        std::string text, expanded;
    };
    const Case cases[] = {
        {"<MY CALL> DE <CALL>", "F6ABC DE "},           // an empty log field is still a tag
        {"<my call>", "<my call>"},                      // case matters
        {"<MY  CALL>", "<MY  CALL>"},                    // so do single spaces
        {"<NOTE 1>", ""},
        {"A < B", "A < B"},
        {"73 <", "73 <"},
        {"<ABCDEFGHIJK>", "<ABCDEFGHIJK>"},              // '>' beyond the 11 characters looked at
        {"<MY LOCATOR>", "JN18"},                        // the longest names still fit
        {"<SPACE><LINE>", " \r\n"},
        {"73 <TX TO RX> QRZ?", "73 " + end},            // the end marker cuts the rest
        {"<MY CALL> <QRZ <UR RST> <", "F6ABC <QRZ 599 <"},
        {"<MY CALL> < 1234567890 <NAME>", "F6ABC < 1234567890 Jean"},  // each '<' judged by itself
        {"<NOTE 2>", "<CALL>"},                          // a value is never scanned again
        {"<<MY CALL>>", "<F6ABC>"},
        {"<>", "<>"},
        {"DE <UTC/GMT>K", "DE  21/12/2026 10:24:28 UTC K"},
    };
    for (const Case& c : cases) EXPECT_EQ(Developpe_balises(tag_sources(s), c.text), c.expanded) << c.text;
}

TEST_F(MacroTagsTest, EveryTagOfTheSetHasAValue)
{
    for (const char* name : {"MY CALL", "MY NAME", "MY QTH", "MY LOCATOR", "WEB ADRESS", "WEB SITE", "RIG",
                             "ANTENNA", "COMPUTER", "SOFTWARE", "NOTE 1", "NOTE 2", "NOTE 3", "NOTE 4", "CALL",
                             "NAME", "QTH", "MY RST", "UR RST", "UTC/GMT", "SPACE", "LINE", "TX TO RX"})
        EXPECT_TRUE(Valeur_balise(tag_sources(s), name).has_value()) << name;
    // An unknown name gives no value at all, which differs from the empty value of a known tag
    // whose field is empty: Developpe_balises leaves "<my call>" as typed but removes "<NOTE 1>".
    for (const char* name : {"", "MYCALL", "NOTE1", "UTC", "call"}) EXPECT_FALSE(Valeur_balise(tag_sources(s), name)) << name;
    s.log_fields.Call_edit = "DL1XY";
    s.log_fields.My_rst_edit = "579";
    s.log_fields.QTH_note_edit = "Berlin";
    EXPECT_EQ(Developpe_balises(tag_sources(s), "<CALL>/<QTH>/<MY RST>"), "DL1XY/Berlin/579");
}

}  // namespace
}  // namespace kavolin
