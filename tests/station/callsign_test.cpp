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
    EXPECT_EQ(found, (std::vector<std::string>{"dl1abc/p", "DL1ABC/P", "F/G4XYZ"}));
    EXPECT_EQ(upper_callsign("dl1abc/p"), "DL1ABC/P");
}

TEST(CallsignTest, TheHomeCallLeavesOutWhereTheStationIs)
{
    const struct {
        const char* word;
        const char* home;
    } cases[] = {
        {"DL1ABC", "DL1ABC"}, {"f/dl1abc/p", "DL1ABC"}, {"EA8/DL1ABC", "DL1ABC"}, {"VP2E/DL1ABC", "DL1ABC"},
        {"W1AW/4", "W1AW"},   {"599", ""},              {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(home_callsign(c.word), c.home) << c.word;
}

TEST(CallsignTest, ASlashAtTheEdgeOfAWordIsPunctuation)
{
    const std::string text = "/DL1ABC/ ";
    ASSERT_EQ(callsign_spans(text).size(), 1u);
    EXPECT_EQ(callsign_spans(text)[0], (TextSpan{1, 7}));
}

}  // namespace
}  // namespace kavolin
