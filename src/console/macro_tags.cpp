/*
 * Replaces bracketed tags with their current values. Developpe_balises scans the text once from
 * left to right, cuts out each name and asks Valeur_balise, which looks it up in kTags and reads
 * the value through the references in TagSources. A name that is not in the table stays in the
 * text as typed, brackets included.
 */
#include "console/macro_tags.h"

#include <algorithm>

#include "console/utc_time.h"
#include "logbook/contests.h"
#include "station/station.h"
#include "transmit/transmit_queue.h"

namespace kavolin {

namespace {

enum class Source : uint8_t { Personal, Log, UtcTime, Space, Line, EndMarker, Serial, MyExchange };

struct Tag {
    std::string_view name;
    Source source;
    std::size_t field;  // personal field, or the log area's member below
};

enum LogField : std::size_t { kCall, kName, kQth, kMyRst, kUrRst };

constexpr Tag kTags[] = {
    {"MY CALL", Source::Personal, kMyCall},     {"MY NAME", Source::Personal, kMyName},
    {"MY QTH", Source::Personal, kMyQth},       {"MY LOCATOR", Source::Personal, kMyLocator},
    {"WEB ADRESS", Source::Personal, kWebAdress}, {"WEB SITE", Source::Personal, kWebSite},
    {"RIG", Source::Personal, kRig},            {"ANTENNA", Source::Personal, kAntenna},
    {"COMPUTER", Source::Personal, kComputer},  {"SOFTWARE", Source::Personal, kSoftware},
    {"NOTE 1", Source::Personal, kNote1},       {"NOTE 2", Source::Personal, kNote2},
    {"NOTE 3", Source::Personal, kNote3},       {"NOTE 4", Source::Personal, kNote4},
    {"CALL", Source::Log, kCall},               {"NAME", Source::Log, kName},
    {"QTH", Source::Log, kQth},                 {"MY RST", Source::Log, kMyRst},
    {"UR RST", Source::Log, kUrRst},            {"UTC/GMT", Source::UtcTime, 0},
    {"SPACE", Source::Space, 0},                {"LINE", Source::Line, 0},
    {"NR", Source::Serial, 0},                  {"MY EXCH", Source::MyExchange, 0},
    {"TX TO RX", Source::EndMarker, 0},  // kEndTag
};

const std::string& log_field(const LogAreaFields& f, std::size_t which)
{
    switch (which) {
    case kCall: return f.Call_edit;
    case kName: return f.name_edit;
    case kQth: return f.QTH_note_edit;
    case kMyRst: return f.My_rst_edit;
    default: return f.Ur_rst_edit;
    }
}

// A '>' closes a tag only within this many characters after its '<': room for the longest name.
constexpr std::size_t kLookAhead = kLongestTagName + 1;
constexpr std::string_view kEndTag = "TX TO RX";

}  // namespace

// The result holds references, not copies: it must not be kept longer than the station, and later
// changes to the fields show through it.
TagSources tag_sources(const Station& s) { return {s.personal, s.log_fields, s.clock, s.contest}; }

// Names are compared exactly, case included, so "my call" is no tag. An empty field gives an empty
// string, which differs from nullopt: the tag then vanishes from the text instead of staying in
// it.
std::optional<std::string> Valeur_balise(const TagSources& from, std::string_view name)
{
    for (const Tag& t : kTags) {
        if (t.name != name) continue;
        switch (t.source) {
        case Source::Personal: return from.personal.fields[t.field];
        case Source::Log: return log_field(from.log_fields, t.field);
        case Source::UtcTime: return Date_heure_UTC(from.clock);
        case Source::Space: return std::string(" ");
        case Source::Line: return std::string("\r\n");
        case Source::EndMarker: return std::string(1, static_cast<char>(kEndMarker));
        // Outside a contest a contest's text sends nothing in their place.
        case Source::Serial:
            return contest_in_force(from.contest) ? serial_text(next_serial(from.contest)) : std::string();
        case Source::MyExchange:
            return contest_in_force(from.contest) ? from.contest.my_exchange : std::string();
        }
    }
    return std::nullopt;
}

std::string Developpe_balises(const TagSources& from, std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            result += text[i++];
            continue;
        }
        // The longest name has 10 characters, so up to 11 are searched: the name and its '>'. The
        // subtraction cannot wrap, since i is below text.size() here; for a '<' at the very end
        // the window is 0 and nothing is found.
        const std::size_t window = std::min(kLookAhead, text.size() - i - 1);
        const std::size_t close = text.substr(i + 1, window).find('>');
        if (close != std::string_view::npos) {
            const std::string_view name = text.substr(i + 1, close);
            if (auto value = Valeur_balise(from, name)) {
                result += *value;
                // The end marker ends the text: what follows would never be sent.
                if (name == kEndTag) break;
                // `close` counts from just after the '<', so 2 more covers both brackets: for
                // "<RIG>" it is 3 and i moves by 5.
                i += close + 2;
                continue;
            }
        }
        // No tag starts here: only the '<' is copied and the scan goes on right behind it, so in
        // "<<CALL>" the second '<' still opens a tag.
        result += text[i++];
    }
    return result;
}

}  // namespace kavolin
