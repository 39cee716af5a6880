#include "skim/calling_station.h"

#include <algorithm>

#include "station/callsign.h"

namespace kavolin {

namespace {

constexpr int kTimesHeard = 2;
// Words between a CQ and the call that do not end the call's context.
constexpr std::string_view kFillers[] = {"CQ", "DE", "TEST", "CONTEST", "QRZ", "QRZ?", "RTTY", "RY", "DX"};
constexpr std::size_t kFarthestCall = 8;  // words after a CQ in which the call must come

struct Word {
    std::string text;  // upper case
    bool call = false;
};

bool is_filler(const std::string& w) { return std::find(std::begin(kFillers), std::end(kFillers), w) != std::end(kFillers); }
bool opens_call(const std::string& w) { return w == "CQ" || w == "QRZ"; }

std::vector<Word> words_of(std::string_view text)
{
    std::vector<Word> words;
    for (const TextSpan& span : word_spans(text)) {
        const std::string_view w = text.substr(span.begin, span.end - span.begin);
        words.push_back({upper_callsign(w), is_callsign(w)});
    }
    return words;
}

}  // namespace

std::vector<std::string> calling_stations(std::string_view text)
{
    const std::vector<Word> words = words_of(text);
    std::vector<std::string> heard;  // once for every time a call was heard in its context
    std::vector<bool> counted(words.size(), false);
    const auto count = [&](std::size_t i) {
        if (counted[i]) return;
        counted[i] = true;
        heard.push_back(words[i].text);
    };

    for (std::size_t i = 0; i < words.size(); ++i) {
        if (opens_call(words[i].text)) {
            // CQ CQ DE F6ABC F6ABC: past the fillers, the run of calls that follows. A call
            // before the DE is the one called ("CQ DL DE ..." aside), so the run starts after it.
            std::size_t j = i + 1;
            while (j < words.size() && j - i <= kFarthestCall && is_filler(words[j].text)) ++j;
            bool de_seen = false;
            for (std::size_t k = i + 1; k < j; ++k) de_seen = de_seen || words[k].text == "DE";
            if (!de_seen) {
                // "CQ F6ABC DE DL1XYZ" is rare; "CQ TEST F6ABC F6ABC" is common: a DE just past
                // the first call moves the run beyond it.
                if (j + 1 < words.size() && words[j].call && words[j + 1].text == "DE") j += 2;
            }
            for (; j < words.size() && words[j].call; ++j) count(j);
        } else if (words[i].text == "TEST" && i > 0 && words[i - 1].call) {
            // F6ABC F6ABC TEST, TU F6ABC TEST: the run of calls just before.
            for (std::size_t k = i; k > 0 && words[k - 1].call; --k) count(k - 1);
        }
    }

    std::vector<std::string> calling;
    for (const std::string& call : heard) {
        if (std::find(calling.begin(), calling.end(), call) != calling.end()) continue;
        if (std::count(heard.begin(), heard.end(), call) >= kTimesHeard) calling.push_back(call);
    }
    return calling;
}

}  // namespace kavolin
