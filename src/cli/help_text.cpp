#include "cli/help_text.h"

#include <cctype>
#include <cstddef>
#include <sstream>

namespace kavolin {

namespace {

// Characters a terminal shows, counting a UTF-8 sequence once.
std::size_t shown_width(const std::string& text)
{
    std::size_t width = 0;
    for (unsigned char c : text) width += (c & 0xC0) != 0x80;
    return width;
}

// Code spans lose their backquotes and keep what they hold; emphasis loses its asterisks. An
// asterisk with a space after it (the bell's "*") is text.
std::string plain_inline(const std::string& line)
{
    std::string out;
    bool emphasis = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '`') {
            const std::size_t end = line.find('`', i + 1);
            if (end != std::string::npos) {
                out.append(line, i + 1, end - i - 1);
                i = end;
                continue;
            }
        } else if (c == '*') {
            std::size_t run = 1;
            while (i + run < line.size() && line[i + run] == '*') ++run;
            const bool space_after = i + run >= line.size() || std::isspace(static_cast<unsigned char>(line[i + run]));
            const bool space_before = i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1]));
            if (emphasis ? !space_before : !space_after) {
                emphasis = !emphasis;
                i += run - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

bool starts_list_item(const std::string& line, std::size_t& marker_length)
{
    if (line.rfind("- ", 0) == 0 || line.rfind("* ", 0) == 0) {
        marker_length = 2;
        return true;
    }
    std::size_t digits = 0;
    while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
    if (digits == 0 || line.compare(digits, 2, ". ") != 0) return false;
    marker_length = digits + 2;
    return true;
}

}  // namespace

std::string markdown_as_plain_text(const std::string& markdown)
{
    std::istringstream in(markdown);
    std::string out, line;
    bool in_list = false, in_code = false;
    std::size_t marker = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("```", 0) == 0) {
            in_code = !in_code;
            continue;
        }
        if (in_code) {
            out += "    " + line + "\n";
            continue;
        }
        std::size_t level = 0;
        while (level < line.size() && line[level] == '#') ++level;
        if (level > 0 && level < line.size() && line[level] == ' ') {
            const std::string title = plain_inline(line.substr(level + 1));
            out += title + "\n" + std::string(shown_width(title), level == 1 ? '=' : '-') + "\n";
            in_list = false;
        } else if (starts_list_item(line, marker)) {
            const std::string label = line[0] == '-' || line[0] == '*' ? std::string("\u2022 ") : line.substr(0, marker);
            out += "  " + label + plain_inline(line.substr(marker)) + "\n";
            in_list = true;
        } else if (in_list && line.rfind("  ", 0) == 0) {
            out += "  " + plain_inline(line) + "\n";
        } else {
            if (line.empty()) in_list = false;
            out += plain_inline(line) + "\n";
        }
    }
    return out;
}

}  // namespace kavolin
