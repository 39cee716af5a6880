#pragma once
// The few Markdown forms the help texts and the manual are written in, read once for every
// place that shows them without a Markdown renderer: the terminal and the manual page.
#include <string>
#include <vector>

namespace kavolin {

struct MarkdownBlock {
    enum Kind { heading, paragraph, bullet_item, numbered_item, code, table };
    Kind kind = paragraph;
    int level = 0;                   // a heading's number of #
    std::string marker;              // a numbered item's "1."
    std::size_t indent = 0;          // a paragraph's leading spaces in the source
    std::string text;                // inline Markdown, its source lines joined by '\n'
    std::vector<std::string> lines;  // a code block's lines as they are
    std::vector<std::vector<std::string>> rows;  // a table's cells, inline Markdown, no separator row
};

// Blocks in source order; blank lines only separate them.
std::vector<MarkdownBlock> markdown_blocks(const std::string& markdown);

struct MarkdownSpan {
    std::string text;  // what is shown, marks removed; '\n' where the source broke the line
    bool emphasis = false;
    bool strong = false;
    bool code = false;
    bool link = false;
};

// Emphasis only where a closing mark answers an opening one, so that a lone "*" (the bell)
// stays text; code spans may run over a line break.
std::vector<MarkdownSpan> markdown_spans(const std::string& text);

}  // namespace kavolin
