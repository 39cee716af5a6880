#pragma once
// The log area of the reception/transmission window: the eight fields, the pick of a word from
// the receive pane, and the save of the contact into the log book.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kavolin {

struct Station;
struct LogAreaFields;

// The edits in field order (Target_field 1..8) with their record widths.
constexpr std::array<int32_t, 8> kLogAreaWidth = {15, 18, 12, 10, 7, 7, 3, 140};
constexpr int32_t kExchangeWidth = 20;  // characters of a received contest exchange
constexpr int kExchangeField = 9;       // its number after the eight, for the picks
constexpr std::size_t kPickLimit = 139;  // characters of a selection taken by a pick

// Field n (1..8, or kExchangeField) of the log area.
std::string& log_area_field(LogAreaFields& f, int n);

// Empties every field but Mode and QSL, which return to "RTTY" and "Y".
void Clear_QSO_fields(Station& s);

// The selection picked in the receive pane becomes the field named by Target_field, cut to
// 139 characters and then to the field's width. Returns that field's number.
int Pick_word(Station& s, std::string_view selection);

// A single click on the word at byte `position` of the receive pane's text: a call goes to Call, a
// report to Ur RST, a name to Name, a locator to QTH/Note (after what it holds already). Returns
// the field's number, or 0 when the word is none of these and nothing changed.
int Pick_clicked_word(Station& s, std::string_view pane_text, std::size_t position);

// What the log says of the station in Call, as UTF-8: "worked 3 times, last ..." or "not worked
// before"; empty while Call holds no callsign.
std::string Worked_before_line(Station& s);

// "dd/mm/yy hh:mm:ss", the 17 characters of a record's UTC field, from the station's clock.
std::string QSO_UTC_field(Station& s);

// The save: Current_QSO from the fields and the UTC time, then Append_QSO, or under a contest
// Record_contest_QSO (the dupe question, the journal's line, then the record). An empty Freq takes
// the rig's last reading when a rig is watched. The fields are
// cleared only when the record was written; otherwise they stay as typed, so that the operator
// can save again once Append_QSO's message has been read.
bool Record_QSO(Station& s);

}  // namespace kavolin
