#include "receive/text_plausibility.h"

#include <algorithm>
#include <cctype>

#include "station/callsign.h"

namespace kavolin {

namespace {

// Shares of plausible characters: a true copy at 10 dB reads far above the first, a wrong
// sense far below the second.
constexpr double kReadable = 0.6;
constexpr double kUnreadable = 0.35;
// Longer runs of letters are no words of a QSO.
constexpr std::size_t kLongestWord = 12;
constexpr std::size_t kMostConsonants = 4;  // "LENGTHS"
// Bytes of a copy's start weighed as they come.
constexpr std::size_t kStart = 256;

bool is_blank(char c) { return c == ' ' || c == '\r' || c == '\n'; }
bool is_letter(char c) { return c >= 'A' && c <= 'Z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_vowel(char c) { return std::string_view("AEIOUY").find(c) != std::string_view::npos; }

// Signs that stand on their own or close a word: "K", "73 =", "QRM?", "599," and "--".
bool is_sign(char c) { return std::string_view("=+?-.,/:'()!").find(c) != std::string_view::npos; }

bool plausible_word(std::string_view w)
{
    if (std::all_of(w.begin(), w.end(), is_sign)) return w.size() <= 3;
    // One closing sign: "QRM?", "599,", "END!".
    if (w.size() > 1 && is_sign(w.back())) w.remove_suffix(1);
    if (is_callsign(w) || is_locator(w)) return true;
    if (std::all_of(w.begin(), w.end(), is_digit)) return w.size() <= 6;
    if (!std::all_of(w.begin(), w.end(), is_letter) || w.size() > kLongestWord) return false;
    // Abbreviations (QRM, TNX, CQ, DE) are short; a longer word has its vowels, never five
    // consonants in a row.
    // consonants in a row, at most one rare letter and a Q with its U.
    if (w.size() <= 4) return true;
    std::size_t consonants = 0, vowels = 0, rare = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const char c = w[i];
        vowels += is_vowel(c) ? 1 : 0;
        consonants = is_vowel(c) ? 0 : consonants + 1;
        if (consonants > kMostConsonants) return false;
        if (std::string_view("JQXZ").find(c) != std::string_view::npos) ++rare;
        if (c == 'Q' && (i + 1 == w.size() || w[i + 1] != 'U')) return false;
    }
    return rare <= 1 && vowels * 4 >= w.size();
}

std::size_t printed(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !is_blank(c); }));
}

}  // namespace

double text_plausibility(std::string_view text)
{
    std::size_t all = 0, good = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (is_blank(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !is_blank(text[end])) ++end;
        const std::string_view word = text.substr(i, end - i);
        all += word.size();
        if (plausible_word(word)) good += word.size();
        i = end;
    }
    return all == 0 ? 0.0 : static_cast<double>(good) / static_cast<double>(all);
}

bool start_reads_as_text(std::string_view copy)
{
    if (copy.size() > kStart) return false;
    // A word still coming may yet turn out no word.
    const std::size_t last_blank = copy.find_last_of(" \r\n");
    const std::string_view whole_words = copy.substr(0, last_blank == std::string_view::npos ? 0 : last_blank);
    return printed(whole_words) >= kPlausibilityMinimum && text_plausibility(whole_words) >= kReadable;
}

bool may_be_other_sense(std::string_view this_sense)
{
    return printed(this_sense) > 0 && text_plausibility(this_sense) < kUnreadable;
}

bool other_sense_reads_better(std::string_view this_sense, std::string_view other_sense)
{
    return may_be_other_sense(this_sense) && printed(other_sense) >= kPlausibilityMinimum &&
           text_plausibility(other_sense) >= kReadable;
}

}  // namespace kavolin
