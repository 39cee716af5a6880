/*
 * Turns Markdown into the roff source of a man page, as one string. The blocks are walked in order
 * and each kind gets its own requests. Running text goes through the inline path, which escapes
 * each span, adds its font and then guards line starts, while code blocks are escaped whole and
 * set either as a filled synopsis or as a literal display. No state outlasts a call.
 */
#include "cli/man_page.h"

#include <cctype>
#include <cstdio>

#include "cli/markdown.h"

namespace kavolin {

namespace {

// Text as roff reads it: backslashes escaped, characters outside ASCII by their code point, so
// that the page needs no input encoding. In code, '-' is the option dash, never a hyphen.
std::string escaped(const std::string& text, bool code)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-' && code) {
            out += "\\-";
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // The lead byte gives the number of continuation bytes, and the mask strips its length
            // bits. For é (C3 A9), extra is 1, C3 & 1F is 3, and (3 << 6) | 29 hex gives E9,
            // written \[u00E9]. The bound on i keeps a sequence cut off at the end from reading
            // past the text.
            const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            unsigned long point = c & (0x3F >> extra);
            for (int k = 0; k < extra && i + 1 < text.size(); ++k) point = (point << 6) | (text[++i] & 0x3F);
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "\\[u%04lX]", point);
            out += buffer;
        }
    }
    return out;
}

// A line that roff would take for a request starts with a zero-width character instead.
std::string safe_lines(const std::string& text)
{
    std::string out;
    bool line_start = true;
    for (char c : text) {
        if (line_start && (c == '.' || c == '\'')) out += "\\&";
        // Leading spaces are dropped because roff would break the line there. line_start stays
        // true across them, so the dot in " .x" still gets its guard.
        if (line_start && c == ' ') continue;
        out += c;
        line_start = c == '\n';
    }
    return out;
}

std::string inline_roff(const std::string& markdown)
{
    std::string out;
    for (const MarkdownSpan& span : markdown_spans(markdown)) {
        const bool bold = span.strong || span.code;
        const bool italic = span.emphasis || span.link;
        const char* font = bold && italic ? "\\f(BI" : bold ? "\\fB" : italic ? "\\fI" : "";
        out += font + escaped(span.text, span.code) + (*font ? "\\fR" : "");
    }
    // Guarding comes after escaping: the other way round, the backslash of \& would itself be
    // escaped and printed.
    return safe_lines(out);
}

// Usage lines filled to the page's width with a hanging indent, as man pages show a synopsis:
// a line breaks only between the bracketed groups, never inside one or inside a word.
std::string usage_roff(const std::vector<std::string>& lines)
{
    std::string out = ".PP\n.na\n.in +4\n";
    for (const std::string& line : lines) {
        // The indent of 4 holds for the whole synopsis and .ti takes it back for one output line,
        // so only continuation lines hang. \% before a word stops roff from hyphenating it.
        out += ".ti -4\n\\%";
        int depth = 0;
        for (char c : escaped(line, true)) {
            depth += c == '[' ? 1 : c == ']' ? -1 : 0;
            // In "log [--dir DIR] check" the space inside the brackets becomes an unbreakable one,
            // while the two outside stay places to break.
            out += c != ' ' ? std::string(1, c) : depth > 0 ? std::string("\\ \\%") : std::string(" \\%");
        }
        out += "\n.br\n";
    }
    return out + ".in -4\n.ad\n";
}

// One line with another start, or with a "  #" remark, makes the whole block a literal display,
// since filling would lose its layout.
bool is_usage(const MarkdownBlock& b)
{
    if (b.lines.empty()) return false;
    for (const std::string& line : b.lines)
        if (line.rfind("kavolin ", 0) != 0 || line.find("  #") != std::string::npos) return false;
    return true;
}

std::string upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::string markdown_as_man_page(const std::string& markdown, const ManPageTitle& title)
{
    std::string out = ".TH " + upper(title.name) + " " + title.section + " \"\" \"" + title.version +
                      "\" \"User Commands\"\n.SH NAME\n" + title.name + " \\- " + escaped(title.summary, false) + "\n";
    bool started = false;
    for (const MarkdownBlock& b : markdown_blocks(markdown)) {
        // Everything before the first level 2 heading is left out; without such a heading the page
        // ends after NAME.
        if (b.kind == MarkdownBlock::heading && b.level == 2) started = true;
        if (!started) continue;
        switch (b.kind) {
        case MarkdownBlock::heading:
            out += (b.level <= 2 ? ".SH " : ".SS ") + std::string("\"") +
                   (b.level <= 2 ? upper(inline_roff(b.text)) : inline_roff(b.text)) + "\"\n";
            break;
        case MarkdownBlock::paragraph:
            out += ".PP\n" + inline_roff(b.text) + "\n";
            break;
        case MarkdownBlock::bullet_item:
            out += ".IP \\(bu 2\n" + inline_roff(b.text) + "\n";
            break;
        case MarkdownBlock::numbered_item:
            out += ".IP " + b.marker + " 4\n" + inline_roff(b.text) + "\n";
            break;
        case MarkdownBlock::code:
            if (is_usage(b)) {
                out += usage_roff(b.lines);
                break;
            }
            out += ".PP\n.RS 2\n.nf\n";
            // The \& keeps a leading dot from being read as a request. safe_lines would not do
            // here, as it strips the indentation of code.
            for (const std::string& line : b.lines) out += (line.empty() ? "" : "\\&") + escaped(line, true) + "\n";
            out += ".fi\n.RE\n";
            break;
        case MarkdownBlock::table:
            out += ".PP\n";
            for (const auto& row : b.rows) {
                std::string line;
                for (const std::string& cell : row) line += (line.empty() ? "" : " \\(em ") + inline_roff(cell);
                out += line + "\n.br\n";
            }
            break;
        }
    }
    return out;
}

}  // namespace kavolin
