// Which of two copies of a signal reads as what stations send.
#include <gtest/gtest.h>

#include <string>

#include "receive/text_plausibility.h"

namespace kavolin {
namespace {

// A QSO copied right, and the same signal copied in the wrong sense, as the decoder gave it.
constexpr const char* kRight =
    "CQ CQ CQ DE F6XYZ F6XYZ PSE K\rF6XYZ DE G4ABC GM OM TNX FER CALL UR RST 599 599 NAME JOHN QTH LONDON\r"
    "HW CPY? F6XYZ DE G4ABC KN\r";
constexpr const char* kWrong =
    "CEK'$'3'7*$13':- WZTWOOWUEJRJQAB0:+*1*6QMMOWMMOJTS\rCDOZGVCCPORXOLFVCGQ NI \rJNB UQS\r"
    "ODZTLWWKSWCGCPLGRCFNO IKSRWMFLCASADSESUJYCESCA EUK\r";

// Letters only, sent in reversed sense and copied in the normal one at -8 dB.
constexpr const char* kWrongLetters =
    "LUQVCCILJWYQ DU ILJQ IJFFC STICLUNFWPNHQBCE TLEK WDWUQZRPCBCE SUZQNBFPJXAVC KWQREQFXQSBSCEN "
    "IKSRWICROWPSSIWI\rQHIUWHTNHWQNUDRCZ";

TEST(TextPlausibility, TheStartOfACopyIsShownAtOnceOnlyWhenItReads)
{
    EXPECT_TRUE(start_reads_as_text(std::string(kRight).substr(0, 60)));
    for (const std::string_view wrong : {kWrong, kWrongLetters})
        for (std::size_t n = 1; n <= wrong.size(); ++n) EXPECT_FALSE(start_reads_as_text(wrong.substr(0, n))) << n;
    // The word still coming is not weighed yet.
    EXPECT_FALSE(start_reads_as_text("CQ CQ CQ DE F6XYZ F6XYZ PSE"));
}

TEST(TextPlausibility, TheOtherSenseWinsOnlyWhenItReadsAndThisOneDoesNot)
{
    struct Case {
        const char* what;
        std::string this_sense, other_sense;
        bool other_wins;
    };
    const Case cases[] = {
        {"copied in the wrong sense", kWrong, kRight, true},
        {"copied right", kRight, kWrong, false},
        // Letters only come out letters in the wrong sense too, but no words.
        {"letters in the wrong sense", kWrongLetters, kRight, true},
        {"both garbage", kWrong, "3'7*$13':- WZTWOOWUEJRJQAB0:+*1*6QMMOWMMOJTS KXQ", false},
        // Too little to tell a signal from a lucky run of noise.
        {"other copy too short", kWrong, "CQ DE F6XYZ K", false},
        {"nothing copied", "", kRight, false},
        // A test line and a few words are what stations send too.
        {"test line", "RYRYRYRYRYRY CQ CQ TEST DE F6XYZ F6XYZ K", kRight, false},
        {"figures", "599 5NN 001 73 = QRM? 14.080 (2/3) --", kRight, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(other_sense_reads_better(c.this_sense, c.other_sense), c.other_wins) << c.what;
}

TEST(TextPlausibility, SharesOfPlausibleCharacters)
{
    EXPECT_DOUBLE_EQ(text_plausibility(""), 0.0);
    EXPECT_DOUBLE_EQ(text_plausibility(" \r\n"), 0.0);
    EXPECT_DOUBLE_EQ(text_plausibility(kRight), 1.0);
    EXPECT_LT(text_plausibility(kWrong), 0.2);
}

}  // namespace
}  // namespace kavolin
