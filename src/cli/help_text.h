#pragma once
// The help texts are Markdown, which the help window shows formatted; on a terminal they are
// read as plain text: headings underlined, list items with bullets, no emphasis marks.
#include <string>

namespace kavolin {

std::string markdown_as_plain_text(const std::string& markdown);

}  // namespace kavolin
