// The Markdown the help texts and the manual are written in, read into blocks and spans.
#include <gtest/gtest.h>

#include "cli/markdown.h"

namespace kavolin {
namespace {

// Spans written back with a mark for each style, so that a case reads at a glance.
std::string marked(const std::string& text)
{
    std::string out;
    for (const MarkdownSpan& s : markdown_spans(text)) {
        // The tags come in a fixed order, code, bold, italic, link, and share one closing "</>":
        // "***both***" gives "<b><i>both</>". Plain text gets neither.
        const std::string open = std::string(s.code ? "<c>" : "") + (s.strong ? "<b>" : "") +
                                 (s.emphasis ? "<i>" : "") + (s.link ? "<a>" : "");
        out += open.empty() ? s.text : open + s.text + "</>";
    }
    return out;
}

TEST(Markdown, SpansFollowOpeningAndClosingMarks)
{
    struct Case {
        const char* markdown;
        const char* spans;
    };
    // A mark that opens or closes nothing stays as text: the stars between spaces in "2 * 3 * 4",
    // or the unclosed "**". The quoted star must not pair with the one that opens *Reversed*.
    const Case cases[] = {
        {"*a* and **b**", "<i>a</> and <b>b</>"},
        {"***both***", "<b><i>both</>"},
        {"\"*\" a bell", "\"*\" a bell"},
        {"\"*\" a bell, *Reversed*", "\"*\" a bell, <i>Reversed</>"},
        {"2 * 3 * 4", "2 * 3 * 4"},
        {"*over\ntwo lines*", "<i>over\ntwo lines</>"},
        {"**unclosed", "**unclosed"},
        {"`a *b* c`", "<c>a *b* c</>"},
        {"``a ` b``", "<c>a ` b</>"},
        {"\\*not\\*", "*not*"},
        {"[files](files.md#x) here", "<a>files</> here"},
        {"[not a link", "[not a link"},
        {"**Permission**: join `dialout`", "<b>Permission</>: join <c>dialout</>"},
    };
    for (const Case& c : cases) EXPECT_EQ(marked(c.markdown), c.spans) << c.markdown;
}

TEST(Markdown, BlocksSplitAtBlankLinesAndNewItems)
{
    const std::vector<MarkdownBlock> b = markdown_blocks(
        "## Title\ntext\nmore\n- item\n  next\n* other\n12. twelfth\n\n```\n  code\n\n```\n| a | `b|c` |\n|---|---|\n| d | e |\n");
    // The checks below index up to b[6], so a wrong count has to end the test here.
    ASSERT_EQ(b.size(), 7u);
    EXPECT_EQ(b[0].kind, MarkdownBlock::heading);
    EXPECT_EQ(b[0].level, 2);
    EXPECT_EQ(b[0].text, "Title");
    // Line breaks inside a block are kept.
    EXPECT_EQ(b[1].text, "text\nmore");
    EXPECT_EQ(b[2].kind, MarkdownBlock::bullet_item);
    // The indent of a continuation line is dropped.
    EXPECT_EQ(b[2].text, "item\nnext");
    EXPECT_EQ(b[3].kind, MarkdownBlock::bullet_item);
    EXPECT_EQ(b[4].kind, MarkdownBlock::numbered_item);
    // The marker keeps the number as typed, with its dot.
    EXPECT_EQ(b[4].marker, "12.");
    EXPECT_EQ(b[5].kind, MarkdownBlock::code);
    // Inside a fence, both the indent and the blank line survive.
    EXPECT_EQ(b[5].lines, (std::vector<std::string>{"  code", ""}));
    EXPECT_EQ(b[6].kind, MarkdownBlock::table);
    // The bar inside backticks does not split the cell, and the backticks stay in its text. The
    // dashed line under the header gives no row.
    EXPECT_EQ(b[6].rows, (std::vector<std::vector<std::string>>{{"a", "`b|c`"}, {"d", "e"}}));
}

}  // namespace
}  // namespace kavolin
