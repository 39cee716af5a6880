/*
 * Checks how callsigns are recognised in single words and running text, reduced to the home call,
 * and how a clicked word is classified. Tables pair each input with its expected result, and the
 * word or text is printed on failure. Spans are half-open byte ranges into the original text, so
 * cutting one out keeps the case as received; upper case comes from upper_callsign, home_callsign
 * or a picked call.
 */
#include "station/callsign.h"

#include <gtest/gtest.h>

#include <string>

namespace kavolin {
namespace {

struct WordCase {
    const char* word;
    bool callsign;
};

TEST(CallsignTest, TellsCallsignsFromTheOtherWordsOfAContact)
{
    // Near misses mark the limits: DL1ABC passes but DL1ABCDEF does not, /QRP passes but /QRPP
    // does not, and JN18DU is refused although it mixes letters and a digit as calls do.
    const WordCase cases[] = {
        {"DL1ABC", true},    {"dl1abc", true},     {"W1AW", true},        {"K1A", true},
        {"4U1ITU", true},    {"3DA0RU", true},     {"E51ABC", true},      {"2E0XYZ", true},
        {"VK2ABC/P", true},  {"DL1ABC/M", true},   {"G4ABC/MM", true},    {"F5XYZ/QRP", true},
        {"W1AW/4", true},    {"F/DL1ABC", true},   {"EA8/DL1ABC", true},  {"EA8/DL1ABC/P", true},
        {"9A100X", true},    {"DE", false},        {"CQ", false},         {"5NN", false},
        {"599", false},      {"73", false},        {"QRZ", false},        {"QSL", false},
        {"TEST", false},     {"14085", false},     {"20M", false},        {"JN18", false},
        {"JN18DU", false},   {"RST599", false},    {"DL1ABC/QRPP", false}, {"/P", false},
        {"DL1ABC//P", false}, {"A/B/C/D", false},  {"", false},           {"DL1ABCDEF", false},
    };
    for (const WordCase& c : cases) EXPECT_EQ(is_callsign(c.word), c.callsign) << c.word;
}

TEST(CallsignTest, FindsTheCallsInReceivedText)
{
    const std::string text = "CQ CQ DE dl1abc/p DL1ABC/P K\r\nUR 5NN 599 OP JOE QTH JN18DU. F/G4XYZ?";
    std::vector<std::string> found;
    for (const TextSpan& s : callsign_spans(text)) found.push_back(text.substr(s.begin, s.end - s.begin));
    // Repeats are kept in text order, JN18DU is passed over, and the question mark stays outside
    // the last span.
    EXPECT_EQ(found, (std::vector<std::string>{"dl1abc/p", "DL1ABC/P", "F/G4XYZ"}));
    EXPECT_EQ(upper_callsign("dl1abc/p"), "DL1ABC/P");
}

TEST(CallsignTest, TheHomeCallLeavesOutWhereTheStationIs)
{
    // The home call may be the first, middle or last part between slashes, so position alone
    // cannot pick it: W1AW/4 gives the first, f/dl1abc/p the middle one. A word without a call
    // gives an empty string.
    const struct {
        const char* word;
        const char* home;
    } cases[] = {
        {"DL1ABC", "DL1ABC"}, {"f/dl1abc/p", "DL1ABC"}, {"EA8/DL1ABC", "DL1ABC"}, {"VP2E/DL1ABC", "DL1ABC"},
        {"W1AW/4", "W1AW"},   {"599", ""},              {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(home_callsign(c.word), c.home) << c.word;
}

TEST(CallsignTest, AClickedWordIsACallAReportANameOrALocatorByItsPlace)
{
    const struct {
        const char* text;  // the clicked word between [ ]
        WordKind kind;
        // Calls come back in upper case and 5NN as 599, while names and locators keep the case
        // they were typed in.
        const char* picked;
    } cases[] = {
        {"CQ DE [dl1abc/p] K", WordKind::Call, "DL1ABC/P"},
        {"UR RST [5NN] 5NN", WordKind::Report, "599"},
        {"UR [579] 579", WordKind::Report, "579"},
        {"OP [JOE] JOE", WordKind::Name, "JOE"},
        {"NAME IS [Hans] HANS", WordKind::Name, "Hans"},
        {"NAME: [PIERRE]", WordKind::Name, "PIERRE"},
        {"NAME [IS] JOE", WordKind::None, "IS"},
        {"QTH [JN18DU] PARIS", WordKind::Locator, "JN18DU"},
        {"MY LOC IS [jo62]", WordKind::Locator, "jo62"},
        {"GRID\r\n[FN42]", WordKind::Locator, "FN42"},
        {"QTH [PARIS]", WordKind::None, "PARIS"},    // a place is no locator
        {"HELLO [JN18DU]", WordKind::None, "JN18DU"}, // a locator without its word could be anything
        {"HELLO [JOE]", WordKind::None, "JOE"},
        {"OP [DL1ABC]", WordKind::Call, "DL1ABC"},    // a call is a call wherever it stands
        {"RST [699]", WordKind::None, "699"},
        {"[73] TU", WordKind::None, "73"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        const size_t open = text.find('['), close = text.find(']');
        // The closing bracket goes first, since erasing the opening one would shift it. In "UR
        // [579] 579" they are at 3 and 7, and afterwards the word fills 3 up to but not including
        // 6, which is close - 1.
        text.erase(close, 1);
        text.erase(open, 1);
        // A click on any character of the word must give the same kind, text and span.
        for (size_t at = open; at < close - 1; ++at) {
            const PickedWord p = pick_word_at(text, at);
            EXPECT_EQ(p.kind, c.kind) << c.text << " at " << at;
            EXPECT_EQ(p.text, c.picked) << c.text;
            EXPECT_EQ(p.span, (TextSpan{open, close - 1})) << c.text;
        }
    }
    // Between words there is nothing to pick.
    EXPECT_EQ(pick_word_at("DL1ABC  F5XYZ", 7).kind, WordKind::None);
    // Position 7 is the second of the two spaces, so it does not touch the end of the first call.
    EXPECT_EQ(pick_word_at("DL1ABC  F5XYZ", 7).text, "");
}

TEST(CallsignTest, ASlashAtTheEdgeOfAWordIsPunctuation)
{
    const std::string text = "/DL1ABC/ ";
    ASSERT_EQ(callsign_spans(text).size(), 1u);
    // The span starts at the D and ends at 7, the index of the closing slash, which is left out.
    EXPECT_EQ(callsign_spans(text)[0], (TextSpan{1, 7}));
}

}  // namespace
}  // namespace kavolin
