#include "logbook/log_maintenance.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "logbook/file_helpers.h"
#include "logbook/log_file.h"
#include "logbook/log_lock.h"
#include "station/callsign.h"
#include "station/language.h"
#include "station/station.h"

namespace kavolin {

namespace {

void report(Station& s, const std::string& name, int err) { report_io_failure(s, IoFailure(name, err)); }

// Record numbers are byte positions: they are only good for the file the table was read from,
// and for that file lengthened by other programs' records.
bool mark_in_place(Station& s, const std::vector<InPlacePiece>& pieces, size_t& written)
{
    written = 0;
    return Change_log(s, [&] {
        if (!Check_log_matches_table(s)) return false;
        const std::string& name = s.log.Log_name;
        Clear_read_only(s, name);
        const Outcome marked = write_in_place(s, name, pieces, written);
        Set_read_only(s, name);
        if (!marked) report(s, name, marked.error_number());
        return marked.ok();
    });
}

// An archive that holds a line the new one would not (a log the check set aside, records since
// deleted from the log) is kept under the next numbered name; one the log's present records
// cover is replaced. False, after its message, when the archive could not be read or kept.
bool keep_archive_the_log_does_not_cover(Station& s)
{
    const LogBook& log = s.log;
    if (!File_exists(s, log.Archive_name)) return true;
    std::unordered_set<std::string_view> present;
    present.reserve(log.Log_table.size());
    for (const std::string& record : log.Log_table)
        if (record[0] != Deleted_mark) present.insert(record);
    try {
        std::vector<std::string> archived;
        const LogFileRead read = Read_log_records(s, log.Archive_name, archived);
        const bool covered = read.header && read.well_formed && read.lines <= static_cast<int64_t>(archived.size()) &&
                             std::all_of(archived.begin(), archived.end(),
                                         [&](const std::string& r) { return present.contains(r); });
        if (!covered) Keep_archive_aside(s);
        return true;
    } catch (const IoFailure& f) {
        report_io_failure(s, f);
        return false;
    }
}

}  // namespace

int32_t Caret_line(std::string_view page, int32_t caret)
{
    int64_t total = 0;
    size_t pos = 0;
    for (int32_t line = 0; line <= Page_size && pos < page.size(); ++line) {
        size_t end = page.find("\r\n", pos);
        size_t length = (end == std::string_view::npos ? page.size() : end) - pos;
        total += static_cast<int64_t>(length) + 2;
        if (total > caret) return line;
        if (end == std::string_view::npos) break;
        pos = end + 2;
    }
    return -1;
}

int32_t Record_under_line(const LogBook& log, int32_t line)
{
    if (line < 1 || line > log.Page_lines) return 0;
    int32_t q = log.Last_displayed - log.Page_lines + line;
    return log.Present_list[static_cast<size_t>(q - 1)];
}

bool Rewrite_record(Station& s, int32_t r, std::string_view line)
{
    size_t written = 0;
    return mark_in_place(s, {{Record_offset(r), line}}, written);
}

void Fill_current_QSO(Station& s, int32_t r) { s.log.Current_QSO = Split_record(s.log.record(r)); }

bool Save_modification(Station& s, int32_t r)
{
    // A call is stored in upper case, whoever typed it.
    s.log.Current_QSO[CALL] = upper_callsign(s.log.Current_QSO[CALL]);
    std::string record = Make_record(s.log.Current_QSO);
    if (!Rewrite_record(s, r, record + "\r\n")) return false;
    s.log.record(r) = std::move(record);
    return true;
}

int32_t Delete_QSO(Station& s, int32_t line)
{
    LogBook& log = s.log;
    const int32_t r = Record_under_line(log, line);
    if (r == 0) return -1;
    size_t written = 0;
    if (!mark_in_place(s, {{Record_offset(r), std::string_view("\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01", 10)}},
                       written))
        return -1;
    log.record(r)[0] = Deleted_mark;
    const int32_t q = log.Last_displayed - log.Page_lines + line;
    log.Present_list.erase(log.Present_list.begin() + (q - 1));

    // A full page fills up again: from below when a later contact follows, else from above.
    const bool full_page = log.Page_lines == Page_size;
    --log.Last_displayed;
    if (full_page && log.Present_count() > log.Last_displayed) ++log.Last_displayed;
    log.Page_lines = std::min(log.Present_count(), Page_size);
    return std::min(line, log.Page_lines);
}

namespace {

bool mark_present_deleted(Station& s)
{
    LogBook& log = s.log;
    if (log.Present_count() == 0) {
        s.messages.error(choose(s.Langue, "Nothing to delete", "Rien à supprimer"));
        return false;
    }
    if (!s.messages.confirm(choose(s.Langue, "Delete all the present QSO?",
                                   "Suppression de tous les enregistrements présents?"),
                            s.Langue != kEnglish))
        return false;
    std::vector<InPlacePiece> pieces;
    pieces.reserve(log.Present_list.size());
    for (int32_t r : log.Present_list) pieces.push_back({Record_offset(r), std::string_view("\x01", 1)});
    size_t written = 0;
    bool ok = mark_in_place(s, pieces, written);
    // Only what reached the file counts as deleted; the rest stays present.
    for (size_t i = 0; i < written; ++i) log.record(log.Present_list[i])[0] = Deleted_mark;
    log.Present_list.erase(log.Present_list.begin(), log.Present_list.begin() + static_cast<std::ptrdiff_t>(written));
    Show_last_page(log);
    return ok;
}

}  // namespace

bool Delete_all(Station& s)
{
    const bool deleted = mark_present_deleted(s);
    // A refusal (the file changed under the list) or a failure leaves the file as the truth.
    if (!Log_matches_table(s)) (void)Load_log(s);
    return deleted;
}

bool Compress_log(Station& s)
{
    // A table that is not the log's whole content would replace the log with less.
    return Change_log(s, [&] {
        return Check_log_matches_table(s) && Write_log_records(s, s.log.Log_name, false) && Load_log(s);
    });
}

bool Archive_log(Station& s)
{
    return Change_log(s, [&] {
        // What is archived is the log as it stands: one another program rewrote (a compression)
        // is read again whole, as an import does, and refused only when it will not do even then.
        if (!Log_matches_table(s) && !Take_in_rewritten_log(s)) return Check_log_matches_table(s);
        return keep_archive_the_log_does_not_cover(s) && Write_log_records(s, s.log.Archive_name, false);
    });
}

}  // namespace kavolin
