/*
 * Searches the whole chart text, once per language, for a few sample rows, so a change to column
 * spacing or wording fails here.
 */
#include "receive/baudot_chart.h"

#include <gtest/gtest.h>

#include "station/language.h"

namespace kavolin {
namespace {

TEST(BaudotChartTest, EveryCodeHasItsLineWithBitsInSendingOrder)
{
    const std::string en = baudot_chart_text(kEnglish);
    // Bits run lowest first, so 11 = 1 + 2 + 8 reads 11010, not 01011.
    for (const char* line : {"3     11000     A                 -\n", "11    11010     J                 * (bell)\n",
                             "27    11011     FIGURES           FIGURES\n", "2     01000     line feed         line feed\n"})
        EXPECT_NE(en.find(line), std::string::npos) << line;
    const std::string fr = baudot_chart_text(kFrench);
    EXPECT_NE(fr.find("31    11111     LETTRES           LETTRES\n"), std::string::npos);
    EXPECT_NE(fr.find("4     00100     espace            espace\n"), std::string::npos);
}

}  // namespace
}  // namespace kavolin
