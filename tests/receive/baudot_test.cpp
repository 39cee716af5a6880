/*
 * Checks the code table in both directions: each of the 32 codes to its character in either
 * column, then characters back to a code and the shift it needs, then characters that have no
 * code.
 */
#include "receive/baudot.h"

#include <gtest/gtest.h>

#include <string>

namespace kavolin::test {
namespace {

// Both columns written out from the reference chart; '~' where the code shows nothing.
TEST(BaudotTest, ColumnsMatchTheChart)
{
    // The position in the string is the code: index 3 holds 'A' here and '-' below.
    const std::string letters = "~E~A SIU\rDRJNFCKTZLWHYPQOBG~MXV~";
    const std::string figures = "~3~- '87\r$4*,!:(5+)2#6019?&~./=~";
    for (uint8_t code = 0; code < 32; ++code) {
        const auto l = baudot_character(code, kLetters);
        const auto f = baudot_character(code, kFigures);
        EXPECT_EQ(l ? static_cast<char>(*l) : '~', letters[code]) << int(code);
        EXPECT_EQ(f ? static_cast<char>(*f) : '~', figures[code]) << int(code);
    }
}

TEST(BaudotTest, EncodingGivesCodeAndNeededShift)
{
    struct Case {
        uint8_t ch;
        uint8_t code;
        // Empty for space and carriage return, which have the same code in both columns.
        std::optional<uint8_t> shift;
    };
    for (const Case c : {Case{'A', 3, kLetters}, Case{'a', 3, kLetters}, Case{'z', 17, kLetters}, Case{'3', 1, kFigures},
                         Case{'*', 11, kFigures}, Case{'=', 30, kFigures}, Case{' ', 4, std::nullopt},
                         Case{13, 8, std::nullopt}}) {
        const auto got = baudot_code(c.ch);
        ASSERT_TRUE(got) << c.ch;
        EXPECT_EQ(got->code, c.code) << c.ch;
        EXPECT_EQ(got->shift, c.shift) << c.ch;
    }
}

TEST(BaudotTest, CharactersOutsideTheAlphabetAreNotSent)
{
    // Line feed (10) is refused although code 2 stands for it.
    for (int ch : {int{'%'}, int{'{'}, int{';'}, int{'@'}, int{'"'}, 10, 0, 0xE9}) EXPECT_FALSE(baudot_code(static_cast<uint8_t>(ch))) << ch;
}

}  // namespace
}  // namespace kavolin::test
