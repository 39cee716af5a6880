#pragma once
// The help texts are Markdown, which the help window shows formatted; on a terminal they are
// read as text: headings underlined, list items with bullets, emphasis and code without their
// marks, or with the terminal's bold and underline where it has them.
#include <string>

namespace kavolin {

enum class TerminalStyle { plain, bold_and_underline };

std::string markdown_as_plain_text(const std::string& markdown,
                                   TerminalStyle style = TerminalStyle::plain);

}  // namespace kavolin
