/*
 * Reads Markdown in two steps that callers run one after the other: markdown_blocks cuts the
 * source into blocks line by line, and markdown_spans cuts one inline text into runs of one style.
 * The first step leaves the inline marks in the texts and table cells, so these still have to go
 * through the second. The second collects pieces of text and runs of asterisks, lets
 * match_delimiters pair the runs, then walks the pieces with counters of the emphasis open at each
 * point. Nothing is kept between calls.
 */
#include "cli/markdown.h"

#include <cctype>
#include <sstream>

namespace kavolin {

namespace {

bool is_blank(const std::string& line)
{
    return line.find_first_not_of(" \t") == std::string::npos;
}

std::size_t leading_spaces(const std::string& line)
{
    std::size_t n = 0;
    while (n < line.size() && line[n] == ' ') ++n;
    return n;
}

int heading_level(const std::string& line)
{
    std::size_t level = 0;
    while (level < line.size() && line[level] == '#') ++level;
    // "## Usage" gives 2. "#tag", a lone "##" and seven # give 0, so such a line is read as
    // ordinary text.
    return level > 0 && level <= 6 && level < line.size() && line[level] == ' ' ? static_cast<int>(level) : 0;
}

// The length of a list item's marker with its space ("- ", "12. "), 0 when the line starts none.
std::size_t list_marker(const std::string& line)
{
    // The marker must stand at the start of the line; an indented "- " is read as a continuation
    // or a paragraph.
    if (line.rfind("- ", 0) == 0 || line.rfind("* ", 0) == 0) return 2;
    std::size_t digits = 0;
    while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
    // "12. Tune" has two digits and gives 4. For a line of digits alone, compare starts at the
    // line's end, which is allowed and finds no match.
    return digits > 0 && line.compare(digits, 2, ". ") == 0 ? digits + 2 : 0;
}

std::vector<std::string> table_cells(const std::string& line)
{
    std::vector<std::string> cells;
    std::string cell;
    bool in_code = false;
    // Starts behind the leading bar. A cell is stored when the bar that closes it is reached, and
    // a bar inside backticks belongs to the cell: "| a | `b|c` |" gives "a" and "`b|c`".
    for (std::size_t i = 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '`') in_code = !in_code;
        if (c == '|' && !in_code) {
            const std::size_t b = cell.find_first_not_of(' '), e = cell.find_last_not_of(' ');
            // A cell of spaces alone has no first character to cut from, so it is stored empty and
            // the columns keep their places.
            cells.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
            cell.clear();
        } else {
            cell += c;
        }
    }
    return cells;
}

bool is_table_separator(const std::string& line)
{
    return line.find_first_not_of("|-: ") == std::string::npos;
}

bool is_whitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

bool is_punctuation(char c)
{
    // Bytes from 0x80 up, the parts of UTF-8 letters, never count as punctuation. The cast keeps a
    // negative char away from ispunct, where it would be undefined.
    return static_cast<unsigned char>(c) < 0x80 && std::ispunct(static_cast<unsigned char>(c));
}

// One piece of a text between emphasis marks, or a run of asterisks that may open or close.
struct Piece {
    MarkdownSpan span;
    bool delimiter = false;
    int count = 0;  // asterisks of the run not yet matched
    // Set from the characters on both sides of the run; match_delimiters clears can_open when a
    // pair closes around it.
    bool can_open = false, can_close = false;
    // The marks this run was matched for. One run may hold several, as "***" opens both strong and
    // plain emphasis.
    int opens_emphasis = 0, opens_strong = 0, closes_emphasis = 0, closes_strong = 0;
};

// Takes the runs that can close from left to right and looks back from each to the nearest run
// that can open, until its asterisks are used up. Only counts are changed; the pieces keep their
// places, and markdown_spans turns the counts into styles.
void match_delimiters(std::vector<Piece>& pieces)
{
    for (std::size_t c = 0; c < pieces.size(); ++c) {
        if (!pieces[c].delimiter || !pieces[c].can_close) continue;
        for (std::size_t o = c; o-- > 0 && pieces[c].count > 0;) {
            Piece& opener = pieces[o];
            if (!opener.delimiter || !opener.can_open || opener.count == 0) continue;
            // Two asterisks make strong only when both runs still have two. "***a***" is matched
            // first with 2, then with the 1 left on each side, so it is strong and emphasised.
            const int used = opener.count >= 2 && pieces[c].count >= 2 ? 2 : 1;
            opener.count -= used;
            pieces[c].count -= used;
            (used == 2 ? opener.opens_strong : opener.opens_emphasis) += 1;
            (used == 2 ? pieces[c].closes_strong : pieces[c].closes_emphasis) += 1;
            // Openers between the two can no longer close anything inside.
            for (std::size_t k = o + 1; k < c; ++k)
                if (pieces[k].delimiter) pieces[k].can_open = false;
            // Undoes the loop's next step back, so that an opener with asterisks left is tried
            // again by the same closer.
            if (opener.count > 0) ++o;
        }
    }
}

}  // namespace

std::vector<MarkdownBlock> markdown_blocks(const std::string& markdown)
{
    std::vector<MarkdownBlock> blocks;
    std::istringstream in(markdown);
    std::string line;
    // Set only after a block has been pushed, so blocks.back() is never asked of an empty vector.
    bool open = false;  // the last block takes continuation lines
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Tested before all other forms, so that a # or a bar inside the code is not read as
        // Markdown. What follows the opening backticks is not kept.
        if (line.rfind("```", 0) == 0) {
            MarkdownBlock code;
            code.kind = MarkdownBlock::code;
            // Without a closing fence the block takes the rest of the source.
            while (std::getline(in, line)) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (line.rfind("```", 0) == 0) break;
                code.lines.push_back(line);
            }
            blocks.push_back(std::move(code));
            open = false;
            continue;
        }
        if (is_blank(line)) {
            open = false;
            continue;
        }
        if (const int level = heading_level(line)) {
            MarkdownBlock heading;
            heading.kind = MarkdownBlock::heading;
            heading.level = level;
            // Skips the # marks and one space: for "## Usage" the text starts at 3.
            heading.text = line.substr(static_cast<std::size_t>(level) + 1);
            blocks.push_back(std::move(heading));
            open = false;
            continue;
        }
        if (line[0] == '|') {
            // A row right after a paragraph or an item starts a new table; only an open table is
            // continued.
            if (!(open && blocks.back().kind == MarkdownBlock::table)) {
                blocks.push_back(MarkdownBlock{});
                blocks.back().kind = MarkdownBlock::table;
                open = true;
            }
            // A separator adds no row but leaves the table open, so the rows below it join the
            // header's table.
            if (!is_table_separator(line)) blocks.back().rows.push_back(table_cells(line));
            continue;
        }
        if (const std::size_t marker = list_marker(line)) {
            MarkdownBlock item;
            item.kind = line[0] == '-' || line[0] == '*' ? MarkdownBlock::bullet_item : MarkdownBlock::numbered_item;
            // Without the space: "12. Tune" has a marker length of 4 and keeps "12.".
            if (item.kind == MarkdownBlock::numbered_item) item.marker = line.substr(0, marker - 1);
            item.text = line.substr(marker);
            blocks.push_back(std::move(item));
            open = true;
            continue;
        }
        const std::size_t indent = leading_spaces(line);
        // A plain line goes on with the open paragraph or list item, its indent dropped. After a
        // table it starts a paragraph, as a table has no text to add to.
        if (open && blocks.back().kind != MarkdownBlock::table) {
            blocks.back().text += "\n" + line.substr(indent);
            continue;
        }
        MarkdownBlock paragraph;
        paragraph.indent = indent;
        paragraph.text = line.substr(indent);
        blocks.push_back(std::move(paragraph));
        open = true;
    }
    return blocks;
}

std::vector<MarkdownSpan> markdown_spans(const std::string& text)
{
    std::vector<Piece> pieces;
    const auto add_text = [&pieces](const std::string& s, bool code = false, bool link = false) {
        // Plain text joins the plain piece before it, so that text added one character at a time
        // still makes one piece. Code, links and asterisk runs stay apart.
        if (!code && !link && !pieces.empty() && !pieces.back().delimiter && !pieces.back().span.code &&
            !pieces.back().span.link) {
            pieces.back().span.text += s;
            return;
        }
        Piece p;
        p.span.text = s;
        p.span.code = code;
        p.span.link = link;
        pieces.push_back(std::move(p));
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An escaped mark becomes text here and never reaches the run test below, so "\*" neither
        // opens nor closes. Before a letter or a space the backslash itself is shown.
        if (c == '\\' && i + 1 < text.size() && is_punctuation(text[i + 1])) {
            add_text(std::string(1, text[++i]));
        } else if (c == '`') {
            std::size_t run = 1;
            while (i + run < text.size() && text[i + run] == '`') ++run;
            const std::string fence(run, '`');
            std::size_t end = text.find(fence, i + run);
            while (end != std::string::npos && end + run < text.size() && text[end + run] == '`')
                end = text.find(fence, end + run + 1);
            // Backticks that nothing closes are shown as they are, and the text behind them is
            // still read for marks.
            if (end == std::string::npos) {
                add_text(fence);
                i += run - 1;
                continue;
            }
            // Code goes in as it stands: asterisks and backslashes inside are not looked at.
            add_text(text.substr(i + run, end - i - run), true);
            i = end + run - 1;
        } else if (c == '[') {
            const std::size_t close = text.find("](", i + 1);
            const std::size_t end = close == std::string::npos ? close : text.find(')', close + 2);
            // No target, or a line break before the "](": the bracket is plain text and reading
            // goes on behind it. Without a line break find gives npos, which is never below close.
            if (end == std::string::npos || text.find('\n', i) < close) {
                add_text("[");
                continue;
            }
            // Only the label is kept; the target is skipped.
            add_text(text.substr(i + 1, close - i - 1), false, true);
            i = end;
        } else if (c == '*') {
            std::size_t run = 1;
            while (i + run < text.size() && text[i + run] == '*') ++run;
            // The ends of the text count as spaces, so a run at the very start can open and one at
            // the very end can close.
            const char before = i == 0 ? ' ' : text[i - 1];
            const char after = i + run >= text.size() ? ' ' : text[i + run];
            Piece p;
            p.delimiter = true;
            p.count = static_cast<int>(run);
            // A run opens when text follows it and closes when text stands before it. In "a * b"
            // it can do neither; in "2*3*4" both runs can do both, and the second closes the
            // first.
            p.can_open = !is_whitespace(after) && (!is_punctuation(after) || is_whitespace(before) || is_punctuation(before));
            p.can_close = !is_whitespace(before) && (!is_punctuation(before) || is_whitespace(after) || is_punctuation(after));
            pieces.push_back(std::move(p));
            i += run - 1;
        } else {
            add_text(std::string(1, c));
        }
    }
    match_delimiters(pieces);

    std::vector<MarkdownSpan> spans;
    int emphasis = 0, strong = 0;
    const auto emit = [&](MarkdownSpan span) {
        // A fully matched run has no asterisks left and gives an empty text, which is dropped
        // here.
        if (span.text.empty()) return;
        span.emphasis = emphasis > 0;
        span.strong = strong > 0;
        // Neighbours of the same style are joined, so a literal asterisk does not split the text
        // around it.
        if (!spans.empty() && spans.back().emphasis == span.emphasis && spans.back().strong == span.strong &&
            spans.back().code == span.code && spans.back().link == span.link) {
            spans.back().text += span.text;
        } else {
            spans.push_back(std::move(span));
        }
    };
    for (const Piece& p : pieces) {
        if (!p.delimiter) {
            emit(p.span);
            continue;
        }
        // Unmatched asterisks of an opener stand before the marks it opens, a closer's after.
        emphasis -= p.closes_emphasis;
        strong -= p.closes_strong;
        // In "**a*" the opener keeps one asterisk. It is sent out before emphasis is raised, so
        // "*" is plain and "a" emphasised.
        MarkdownSpan literal;
        literal.text = std::string(static_cast<std::size_t>(p.count), '*');
        emit(literal);
        emphasis += p.opens_emphasis;
        strong += p.opens_strong;
    }
    return spans;
}

}  // namespace kavolin
