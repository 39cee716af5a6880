#include "station/callsign.h"

#include <algorithm>
#include <array>

namespace kavolin {

namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool all_of(std::string_view s, bool (*test)(char))
{
    return !s.empty() && std::all_of(s.begin(), s.end(), test);
}

constexpr size_t kLongestCall = 14;  // "EA8/DL1ABC/QRP"

// A call without slashes: prefix (1 to 3 characters with a letter, not ending in the area digit's
// place), one or two area digits, a suffix of 1 to 4 letters, as "4U1ITU", "3DA0RU", "E51ABC".
bool is_base_call(std::string_view w)
{
    if (w.size() < 3 || w.size() > 8) return false;
    for (char c : w)
        if (!is_letter(c) && !is_digit(c)) return false;
    // The suffix: the letters at the end.
    size_t suffix_start = w.size();
    while (suffix_start > 0 && is_letter(w[suffix_start - 1])) --suffix_start;
    const size_t suffix_length = w.size() - suffix_start;
    if (suffix_length < 1 || suffix_length > 4) return false;
    // The area digit(s) just before it, then a prefix holding a letter.
    for (size_t digits = 1; digits <= 2 && digits < suffix_start; ++digits) {
        const std::string_view area = w.substr(suffix_start - digits, digits);
        const std::string_view prefix = w.substr(0, suffix_start - digits);
        if (!all_of(area, is_digit) || prefix.empty() || prefix.size() > 3) continue;
        if (std::any_of(prefix.begin(), prefix.end(), is_letter)) return true;
    }
    return false;
}

// What may stand after the call's slash: a portable or mobile mark, an area, a short suffix.
bool is_call_suffix(std::string_view s)
{
    static constexpr std::array<std::string_view, 5> marks{"P", "M", "MM", "AM", "QRP"};
    std::string up(s);
    for (char& c : up) c = upper(c);
    if (std::find(marks.begin(), marks.end(), up) != marks.end()) return true;
    return (s.size() == 1 && is_digit(s[0])) || (s.size() <= 2 && all_of(s, is_letter));
}

// A country prefix before the slash: "F", "EA8", "VP2E", "3D2".
bool is_country_prefix(std::string_view s)
{
    if (s.empty() || s.size() > 4) return false;
    bool letter = false;
    for (char c : s) {
        if (!is_letter(c) && !is_digit(c)) return false;
        letter = letter || is_letter(c);
    }
    return letter;
}

bool is_call_character(char c) { return is_letter(c) || is_digit(c) || c == '/'; }

}  // namespace

bool is_locator(std::string_view w)
{
    if (w.size() != 4 && w.size() != 6) return false;
    auto field = [](char c) { return upper(c) >= 'A' && upper(c) <= 'R'; };
    auto square = [](char c) { return upper(c) >= 'A' && upper(c) <= 'X'; };
    if (!field(w[0]) || !field(w[1]) || !is_digit(w[2]) || !is_digit(w[3])) return false;
    return w.size() == 4 || (square(w[4]) && square(w[5]));
}

bool is_callsign(std::string_view w)
{
    if (w.size() > kLongestCall || is_locator(w)) return false;
    const size_t first = w.find('/');
    if (first == std::string_view::npos) return is_base_call(w);
    const size_t second = w.find('/', first + 1);
    if (second != std::string_view::npos) {
        // PREFIX/CALL/MARK
        if (w.find('/', second + 1) != std::string_view::npos) return false;
        return is_country_prefix(w.substr(0, first)) && is_base_call(w.substr(first + 1, second - first - 1)) &&
               is_call_suffix(w.substr(second + 1));
    }
    const std::string_view left = w.substr(0, first);
    const std::string_view right = w.substr(first + 1);
    // CALL/MARK, or PREFIX/CALL.
    return (is_base_call(left) && is_call_suffix(right)) || (is_country_prefix(left) && is_base_call(right));
}

std::string upper_callsign(std::string_view word)
{
    std::string up(word);
    for (char& c : up) c = upper(c);
    return up;
}

std::string home_callsign(std::string_view word)
{
    if (!is_callsign(word)) return {};
    // "VP2E/DL1ABC": a country prefix can look like a call too; the operator's is the longer part.
    std::string_view home;
    size_t start = 0;
    while (start <= word.size()) {
        size_t end = word.find('/', start);
        if (end == std::string_view::npos) end = word.size();
        const std::string_view part = word.substr(start, end - start);
        if (is_base_call(part) && part.size() > home.size()) home = part;
        start = end + 1;
    }
    return upper_callsign(home);
}

std::vector<TextSpan> word_spans(std::string_view text)
{
    std::vector<TextSpan> spans;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && !is_call_character(text[i])) ++i;
        const size_t begin = i;
        while (i < text.size() && is_call_character(text[i])) ++i;
        // A slash that ends a word ("DL1ABC/") belongs to the punctuation, not the call.
        size_t end = i;
        while (end > begin && text[end - 1] == '/') --end;
        size_t start = begin;
        while (start < end && text[start] == '/') ++start;
        if (end > start) spans.push_back({start, end});
    }
    return spans;
}

std::vector<TextSpan> callsign_spans(std::string_view text)
{
    std::vector<TextSpan> calls;
    for (const TextSpan& span : word_spans(text))
        if (is_callsign(text.substr(span.begin, span.end - span.begin))) calls.push_back(span);
    return calls;
}

namespace {

// "599", "579", "5NN": readability 1-5, then strength and tone, N standing for 9.
bool is_report(std::string_view w)
{
    const auto nine = [](char c) { return (c >= '1' && c <= '9') || c == 'N' || c == 'n'; };
    return w.size() == 3 && w[0] >= '1' && w[0] <= '5' && nine(w[1]) && nine(w[2]);
}

bool is_name(std::string_view w)
{
    return w.size() >= 2 && w.size() <= 18 && all_of(w, is_letter) && upper_callsign(w) != "IS";
}

// The word `back` places before span i, upper case; empty at the start of the text.
std::string word_before(std::string_view text, const std::vector<TextSpan>& spans, size_t i, size_t back)
{
    if (i < back) return {};
    const TextSpan& s = spans[i - back];
    return upper_callsign(text.substr(s.begin, s.end - s.begin));
}

bool follows(std::string_view text, const std::vector<TextSpan>& spans, size_t i,
             std::initializer_list<std::string_view> keys)
{
    std::string before = word_before(text, spans, i, 1);
    if (before == "IS") before = word_before(text, spans, i, 2);
    return std::find(keys.begin(), keys.end(), before) != keys.end();
}

}  // namespace

PickedWord pick_word_at(std::string_view text, size_t position)
{
    const std::vector<TextSpan> spans = word_spans(text);
    for (size_t i = 0; i < spans.size(); ++i) {
        const TextSpan span = spans[i];
        if (position < span.begin || position >= span.end) continue;
        const std::string_view w = text.substr(span.begin, span.end - span.begin);
        if (is_callsign(w)) return {WordKind::Call, upper_callsign(w), span};
        if (is_report(w)) {
            std::string report = upper_callsign(w);
            std::replace(report.begin(), report.end(), 'N', '9');
            return {WordKind::Report, report, span};
        }
        if (is_locator(w) && follows(text, spans, i, {"QTH", "LOC", "GRID"})) return {WordKind::Locator, std::string(w), span};
        if (is_name(w) && follows(text, spans, i, {"NAME", "OP"})) return {WordKind::Name, std::string(w), span};
        return {WordKind::None, std::string(w), span};
    }
    return {};
}

}  // namespace kavolin
