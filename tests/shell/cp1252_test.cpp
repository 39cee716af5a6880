#include "shell/cp1252.h"

#include <gtest/gtest.h>

namespace kavolin {
namespace {

struct Case {
    std::string cp1252;
    std::string utf8;
};

TEST(Cp1252, ConvertsBothWays)
{
    const Case cases[] = {
        {"F6ABC", "F6ABC"},
        {"\xC9", "\xC3\x89"},          // É, the transmission passage mark
        {"\xC5", "\xC3\x85"},          // Å, the reception passage mark
        {"\x80", "\xE2\x82\xAC"},      // euro sign from the 0x80 block
        {"\xAE", "\xC2\xAE"},          // 174, the transmit end marker
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp1252_to_utf8(c.cp1252), c.utf8);
        EXPECT_EQ(utf8_to_cp1252(c.utf8), c.cp1252);
    }
}

TEST(Cp1252, UnmappableBecomesQuestionMark)
{
    EXPECT_EQ(utf8_to_cp1252("\xE2\x98\x83"), "?");  // snowman
    EXPECT_EQ(utf8_to_cp1252("A\xC3"), "A?");        // truncated sequence
}

}  // namespace
}  // namespace kavolin
