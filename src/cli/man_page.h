#pragma once
// The manual page is made from the command-line reference at build time, so that the two never
// drift apart: one Markdown source, read by markdown_blocks, written as man(7) roff.
#include <string>

namespace kavolin {

struct ManPageTitle {
    std::string name;     // "kavolin"
    std::string section;  // "1"
    std::string version;  // "kavolin 0.1.0"
    std::string summary;  // the NAME line's words after the dash
};

// The page's sections are the source's level-2 headings, in capitals; what comes before the
// first of them introduces the web page and is left out.
std::string markdown_as_man_page(const std::string& markdown, const ManPageTitle& title);

}  // namespace kavolin
