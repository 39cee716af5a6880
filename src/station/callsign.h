#pragma once
// Callsigns and locators in received text, by the ITU pattern: a prefix with at least one letter,
// one digit, a suffix of letters; an optional country prefix before a slash ("F/DL1ABC",
// "EA8/DL1ABC") and an optional portable mark after one ("/P", "/M", "/MM", "/AM", "/QRP",
// "/3"). Letters in either case; the text is Windows-1252 bytes, as received.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavolin {

bool is_callsign(std::string_view word);
// A Maidenhead locator of four or six characters ("JN18", "JN18du").
bool is_locator(std::string_view word);
// The call as it is stored and compared: upper case.
std::string upper_callsign(std::string_view word);
// The operator's own call inside one with a country prefix or a portable mark, upper case:
// "DL1ABC" of "F/dl1abc/P"; empty when the word is no callsign.
std::string home_callsign(std::string_view word);

// Where a word of the text starts and ends (end one past its last byte).
struct TextSpan {
    size_t begin = 0;
    size_t end = 0;
    bool operator==(const TextSpan&) const = default;
};
// The words of the text, split at anything that cannot be part of a callsign.
std::vector<TextSpan> word_spans(std::string_view text);
// The words of the text that are callsigns, in order.
std::vector<TextSpan> callsign_spans(std::string_view text);

// What a word of received text is to the log, told from the word and the words before it: a
// callsign; a report ("599", "5NN" read as 599); a name after NAME, OP or NAME IS; a locator after
// QTH, LOC or GRID (IS between them allowed). None for any other word.
enum class WordKind : uint8_t { None, Call, Report, Name, Locator };
struct PickedWord {
    WordKind kind = WordKind::None;
    std::string text;  // as the log takes it: a call in upper case, a report with its N read as 9
    TextSpan span;
};
// The word of the text that holds byte `position`, and what it is.
PickedWord pick_word_at(std::string_view text, size_t position);

}  // namespace kavolin
