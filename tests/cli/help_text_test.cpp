// The help's Markdown as a terminal shows it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cli/help_text.h"
#include "support/program_paths.h"

namespace kavolin {
namespace {

TEST(HelpText, MarkdownBecomesPlainText)
{
    struct Case {
        const char* what;
        const char* markdown;
        const char* plain;
    };
    // Réception is 9 characters but 10 bytes in UTF-8, and 9 dashes are expected under it, so the
    // underline has to be measured in characters. The further lines of a bulleted item start at
    // column 4, those of a numbered one at column 5, under the item's own text.
    const Case cases[] = {
        {"headings are underlined to their width, accents counted once", "# Aide\n\n## Réception\n",
         "Aide\n====\n\nRéception\n---------\n"},
        {"list items get a bullet, their next lines the same indent",
         "- **Serial port**: COM 1\n  is `/dev/ttyS0`.\n- *Mixer*\n", "  \u2022 Serial port: COM 1\n    is /dev/ttyS0.\n  \u2022 Mixer\n"},
        {"numbered items keep their number", "1. Open **RX/TX**.\n   Then tune.\n2. Type.\n",
         "  1. Open RX/TX.\n     Then tune.\n  2. Type.\n"},
        {"a blank line ends the list", "- item\n\n  indented text\n", "  \u2022 item\n\n  indented text\n"},
        {"a lone asterisk is the bell, not emphasis", "\u00ab * \u00bb a bell, 2 * 3\n", "\u00ab * \u00bb a bell, 2 * 3\n"},
        {"a quoted bell is text, emphasis after it still emphasis", "\"*\" a bell, *Reversed* sense\n",
         "\"*\" a bell, Reversed sense\n"},
        {"emphasis and code may run over a line end", "*Rig\ncontrol* and `kavolin --rig\n2 rig`\n",
         "Rig\ncontrol and kavolin --rig\n2 rig\n"},
        {"asterisks inside code stay", "the bell shows as `*` and *that* is all\n",
         "the bell shows as * and that is all\n"},
        {"an unclosed code mark is text", "a ` b\n", "a ` b\n"},
        {"a link keeps its text", "see [the manual](docs/README.md).\n", "see the manual.\n"},
        {"a code block is indented and kept as it is", "```\nkavolin **decode** x\n```\n",
         "    kavolin **decode** x\n"},
        {"CR LF line ends", "# Help\r\ntext\r\n", "Help\n====\n\ntext\n"},
    };
    // No style is passed, so the default has to add no escape sequences. EXPECT lets the remaining
    // cases run after a failure.
    for (const Case& c : cases) EXPECT_EQ(markdown_as_plain_text(c.markdown), c.plain) << c.what;
}

TEST(HelpText, OnATerminalStrongAndCodeAreBoldAndEmphasisUnderlined)
{
    // Strong text and code share escape 1, emphasis takes 4, and each span closes with escape 0,
    // so the commas between them stay unstyled.
    EXPECT_EQ(markdown_as_plain_text("**RX/TX**, *Mixer*, `kavolin`\n", TerminalStyle::bold_and_underline),
              "\033[1mRX/TX\033[0m, \033[4mMixer\033[0m, \033[1mkavolin\033[0m\n");
    // A span broken over two lines is ended and started again, for a pager that shows one alone.
    EXPECT_EQ(markdown_as_plain_text("**a\nb**\n", TerminalStyle::bold_and_underline),
              "\033[1ma\033[0m\n\033[1mb\033[0m\n");
}

// Whatever a help text holds, the terminal shows no mark of its Markdown: only the bell's
// asterisk, standing alone between quotes or spaces, is left.
TEST(HelpText, EveryHelpTextLeavesNoMarkdownMarks)
{
    for (const char* name : {"HELP_RTT.HLP", "AIDE_RTT.HLP"}) {
        std::ifstream in(test::source_directory() / "data/help" / name);
        std::ostringstream source;
        source << in.rdbuf();
        // A file that cannot be opened also ends up as an empty string; without this check the
        // loop below would find no marks and pass.
        ASSERT_FALSE(source.str().empty()) << name;
        std::string text = markdown_as_plain_text(source.str());
        for (const std::string bell : {"\"*\"", "\u00ab * \u00bb", " * "}) {
            // The replacement holds no asterisk, so the search comes to an end. No pattern
            // contains a line end, so the line count stays as it was.
            for (std::size_t at; (at = text.find(bell)) != std::string::npos;) text.replace(at, bell.size(), "BELL");
        }
        std::istringstream lines(text);
        // Counts lines of the rendered text, not of the .HLP source.
        int number = 0;
        for (std::string line; std::getline(lines, line);) {
            ++number;
            for (const char* mark : {"*", "`", "](", "__"})
                EXPECT_EQ(line.find(mark), std::string::npos) << name << ":" << number << ": " << line;
            // These two count only at the start of a line; inside one they are ordinary text. A
            // heading's underline of dashes passes, as no space follows its first dash.
            EXPECT_FALSE(line.starts_with("#") || line.starts_with("- ")) << name << ":" << number << ": " << line;
        }
    }
}

}  // namespace
}  // namespace kavolin
