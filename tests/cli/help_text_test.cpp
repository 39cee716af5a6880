// The help's Markdown as a terminal shows it.
#include <gtest/gtest.h>

#include "cli/help_text.h"

namespace kavolin {
namespace {

TEST(HelpText, MarkdownBecomesPlainText)
{
    struct Case {
        const char* what;
        const char* markdown;
        const char* plain;
    };
    const Case cases[] = {
        {"headings are underlined to their width, accents counted once", "# Aide\n\n## Réception\n",
         "Aide\n====\n\nRéception\n---------\n"},
        {"list items get a bullet, their next lines the same indent",
         "- **Serial port**: COM 1\n  is `/dev/ttyS0`.\n- *Mixer*\n", "  \u2022 Serial port: COM 1\n    is /dev/ttyS0.\n  \u2022 Mixer\n"},
        {"numbered items keep their number", "1. Open **RX/TX**.\n   Then tune.\n2. Type.\n",
         "  1. Open RX/TX.\n     Then tune.\n  2. Type.\n"},
        {"a blank line ends the list", "- item\n\n  indented text\n", "  \u2022 item\n\n  indented text\n"},
        {"a lone asterisk is the bell, not emphasis", "\u00ab * \u00bb a bell, 2 * 3\n", "\u00ab * \u00bb a bell, 2 * 3\n"},
        {"asterisks inside code stay", "the bell shows as `*` and *that* is all\n",
         "the bell shows as * and that is all\n"},
        {"an unclosed code mark is text", "a ` b\n", "a ` b\n"},
        {"a code block is indented and kept as it is", "```\nkavolin **decode** x\n```\n",
         "    kavolin **decode** x\n"},
        {"CR LF line ends", "# Help\r\ntext\r\n", "Help\n====\ntext\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(markdown_as_plain_text(c.markdown), c.plain) << c.what;
}

}  // namespace
}  // namespace kavolin
