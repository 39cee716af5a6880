/*
 * Lays out parsed Markdown as terminal text in one pass over its blocks, with a blank line between
 * blocks except between items of the same list. Inline text goes through one helper that adds
 * escape sequences only in the styled mode, and the items and paragraphs then through another that
 * indents their further lines. Nothing is kept between calls.
 */
#include "cli/help_text.h"

#include <cstddef>

#include "cli/markdown.h"

namespace kavolin {

namespace {

// Characters a terminal shows, counting a UTF-8 sequence once.
std::size_t shown_width(const std::string& text)
{
    std::size_t width = 0;
    // UTF-8 continuation bytes are 10xxxxxx and are skipped: "é" is C3 A9, of which only C3
    // counts, so the width is 1.
    for (unsigned char c : text) width += (c & 0xC0) != 0x80;
    return width;
}

std::string inline_text(const std::string& markdown, TerminalStyle style)
{
    std::string out;
    for (const MarkdownSpan& span : markdown_spans(markdown)) {
        const bool bold = span.strong || span.code;
        const bool underline = span.emphasis || span.link;
        if (style == TerminalStyle::plain || (!bold && !underline)) {
            out += span.text;
            continue;
        }
        // Per line, so that a pager showing one line alone still shows it right.
        const std::string on = std::string(bold ? "\033[1m" : "") + (underline ? "\033[4m" : "");
        std::size_t start = 0;
        // Each line gets its own start and reset: bold "a\nb" becomes two complete bold lines, the
        // last one added after the loop.
        for (std::size_t end; (end = span.text.find('\n', start)) != std::string::npos; start = end + 1)
            out += on + span.text.substr(start, end - start) + "\033[0m\n";
        out += on + span.text.substr(start) + "\033[0m";
    }
    return out;
}

// The text's lines, the first after `first`, the others after `next`.
std::string indented(const std::string& text, const std::string& first, const std::string& next)
{
    std::string out = first;
    for (char c : text) {
        out += c;
        if (c == '\n') out += next;
    }
    return out + "\n";
}

}  // namespace

std::string markdown_as_plain_text(const std::string& markdown, TerminalStyle style)
{
    std::string out;
    const MarkdownBlock* previous = nullptr;
    for (const MarkdownBlock& b : markdown_blocks(markdown)) {
        // A bullet item after a numbered one starts a new list, so it does get the blank line.
        const bool same_list = previous && previous->kind == b.kind &&
                               (b.kind == MarkdownBlock::bullet_item || b.kind == MarkdownBlock::numbered_item);
        if (previous && !same_list) out += "\n";
        previous = &b;
        switch (b.kind) {
        case MarkdownBlock::heading: {
            // Always plain: a reset inside the title would end the heading's bold early, and
            // escape bytes would lengthen the underline.
            const std::string title = inline_text(b.text, TerminalStyle::plain);
            const std::string shown = style == TerminalStyle::plain ? title : "\033[1m" + title + "\033[0m";
            out += shown + "\n" + std::string(shown_width(title), b.level == 1 ? '=' : '-') + "\n";
            break;
        }
        case MarkdownBlock::bullet_item:
            out += indented(inline_text(b.text, style), "  \u2022 ", "    ");
            break;
        case MarkdownBlock::numbered_item:
            // Further lines align under the text: marker "10." takes 2 + 3 + 1 = 6 columns, which
            // is its size plus 3.
            out += indented(inline_text(b.text, style), "  " + b.marker + " ", std::string(b.marker.size() + 3, ' '));
            break;
        case MarkdownBlock::code:
            for (const std::string& line : b.lines) out += "    " + line + "\n";
            break;
        case MarkdownBlock::table:
            for (const auto& row : b.rows) {
                std::string line = " ";
                for (const std::string& cell : row) line += " " + inline_text(cell, style) + "  ";
                // Drops the last cell's padding. For a row of blanks only, npos + 1 wraps to 0 and
                // the line comes out empty.
                out += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
            }
            break;
        case MarkdownBlock::paragraph: {
            const std::string pad(b.indent, ' ');
            out += indented(inline_text(b.text, style), pad, pad);
            break;
        }
        }
    }
    return out;
}

}  // namespace kavolin
