#pragma once
// Tags in angle brackets, replaced by their current values just before a text goes out.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavolin {

class Clock;
struct ContestState;
struct PersonalData;
struct Station;

constexpr std::size_t kLongestTagName = 10;

// The log area of the reception/transmission window as the tags read it; the window keeps it
// filled as the operator types or picks.
struct LogAreaFields {
    std::string Call_edit;
    std::string name_edit;
    std::string Freq_Edit;
    std::string Mode_edit = "RTTY";
    std::string Ur_rst_edit;
    std::string My_rst_edit;
    std::string QSL_edit = "Y";
    std::string QTH_note_edit;
    std::string Rcvd_exch_edit;  // under a contest: the exchange received after the report
    // Which field a word picked from the receive pane goes to: 1 Call .. 8 QTH/Note, 9 the
    // received exchange, by a click.
    uint8_t Target_field = 1;
};

// What the tags read, and all they read: the personal data, the log area, the clock and the
// contest in force with its journal.
struct TagSources {
    const PersonalData& personal;
    const LogAreaFields& log_fields;
    Clock& clock;  // only its time is read
    const ContestState& contest;
};
TagSources tag_sources(const Station& s);

// The value of one tag name (the text between the brackets), or nothing when it is no tag.
std::optional<std::string> Valeur_balise(const TagSources& from, std::string_view name);
// Every tag replaced; everything after "<TX TO RX>" dropped. Values are never scanned again.
std::string Developpe_balises(const TagSources& from, std::string_view text);

}  // namespace kavolin
