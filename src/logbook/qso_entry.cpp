/*
 * Fills the log area's fields from words picked in received text and turns them into a log record.
 * Picks write to log_fields, either into the field chosen by Target_field or into the one that
 * suits the kind of word clicked. Record_QSO then copies those fields into Current_QSO, stamps the
 * time and hands the contact to the contest or the plain log. The fields are cleared only once
 * that has succeeded.
 */
#include "logbook/qso_entry.h"

#include <algorithm>
#include <cstdio>

#include "console/utc_time.h"
#include "logbook/adif3_export.h"
#include "logbook/contest_entry.h"
#include "logbook/log_file.h"
#include "logbook/worked_before.h"
#include "rig/rig_frequency.h"
#include "station/callsign.h"
#include "station/station.h"

namespace kavolin {

// Returns a reference, so callers can write through it. Number 1 and any number without a case
// give the call field.
std::string& log_area_field(LogAreaFields& f, int n)
{
    switch (n) {
    case 2: return f.name_edit;
    case 3: return f.Freq_Edit;
    case 4: return f.Mode_edit;
    case 5: return f.Ur_rst_edit;
    case 6: return f.My_rst_edit;
    case 7: return f.QSL_edit;
    case 8: return f.QTH_note_edit;
    case kExchangeField: return f.Rcvd_exch_edit;
    default: return f.Call_edit;
    }
}

void Clear_QSO_fields(Station& s)
{
    // The chosen target outlives the reset, so the next pick still goes to the same field.
    const uint8_t target = s.log_fields.Target_field;
    s.log_fields = LogAreaFields{};
    s.log_fields.Target_field = target;
}

int Pick_word(Station& s, std::string_view selection)
{
    int n = s.log_fields.Target_field;
    // A target out of range falls back to the call, which also keeps the index n - 1 below within
    // the table.
    if (n < 1 || n > kExchangeField) n = 1;
    const std::string_view picked = selection.substr(0, kPickLimit);
    const std::size_t width = n == kExchangeField ? kExchangeWidth : kLogAreaWidth[static_cast<std::size_t>(n - 1)];
    log_area_field(s.log_fields, n) = std::string(picked.substr(0, width));
    return n;
}

int Pick_clicked_word(Station& s, std::string_view pane_text, std::size_t position)
{
    const PickedWord word = pick_word_at(pane_text, position);
    LogAreaFields& f = s.log_fields;
    // Widths are stored from index 0 while fields count from 1, hence n - 1.
    const auto cut = [](int n, std::string text) {
        text.resize(std::min(text.size(), static_cast<std::size_t>(kLogAreaWidth[static_cast<std::size_t>(n - 1)])));
        return text;
    };
    // A recognised word replaces its field whatever Target_field says, except a locator, which is
    // added: "Paris" and "JN18" give "Paris JN18". A locator already in the note changes nothing.
    switch (word.kind) {
    case WordKind::None: return Pick_contest_exchange(s, word.text);
    case WordKind::Call: f.Call_edit = cut(1, word.text); return 1;
    case WordKind::Name: f.name_edit = cut(2, word.text); return 2;
    case WordKind::Report: f.Ur_rst_edit = cut(5, word.text); return 5;
    case WordKind::Locator:
        // The log has no locator field: it joins the place, whatever the operator noted there.
        if (f.QTH_note_edit.find(word.text) == std::string::npos)
            f.QTH_note_edit = cut(8, Trim_right(f.QTH_note_edit).empty() ? word.text : Trim_right(f.QTH_note_edit) + " " + word.text);
        return 8;
    }
    return 0;
}

std::string Worked_before_line(Station& s)
{
    const std::string call = Trim_right(s.log_fields.Call_edit);
    // Text that isn't a callsign gives an empty line, without a search of the log.
    if (!is_callsign(call)) return {};
    return Worked_before_summary(s.Langue, worked_before(s.log, call), {}, This_year(s));
}

std::string QSO_UTC_field(Station& s)
{
    const UtcDateTime t = utc_date_time(s.clock);
    char text[32];
    // 5 March 2024 at 07:08:09 gives "05/03/24 07:08:09".
    std::snprintf(text, sizeof text, "%02u/%02u/%02d %02ld:%02ld:%02ld", t.day, t.month, t.year % 100, t.hour,
                  t.minute, t.second);
    return text;
}

bool Record_QSO(Station& s)
{
    // The rig knows the frequency better than an empty field does.
    fill_frequency_from_rig(s, false);
    QsoFields& q = s.log.Current_QSO;
    q[UTC] = QSO_UTC_field(s);
    // Field numbers 1 to 8 serve as indexes in the record too. The received exchange is not copied
    // by this loop.
    for (int n = 1; n <= 8; ++n) {
        const auto width = static_cast<std::size_t>(kLogAreaWidth[static_cast<std::size_t>(n - 1)]);
        q[static_cast<std::size_t>(n)] = log_area_field(s.log_fields, n).substr(0, width);
    }
    q[CALL] = upper_callsign(q[CALL]);
    // On failure the function leaves before the clearing, so the operator's entries stay in the
    // log area.
    if (!(contest_in_force(s.contest) ? Record_contest_QSO(s, q) : Append_QSO(s))) return false;
    Clear_QSO_fields(s);
    return true;
}

}  // namespace kavolin
