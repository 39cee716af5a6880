#include "logbook/log_lock.h"

#include <algorithm>
#include <string>
#include <vector>

#include "logbook/file_helpers.h"
#include "logbook/log_file.h"
#include "station/station.h"

namespace kavolin {

namespace {

// Only the first character of a deleted record is marked in memory; the file may hold ten.
bool same_record(const std::string& in_file, const std::string& in_memory)
{
    if (in_file.empty() || in_memory.empty()) return in_file == in_memory;
    if (in_file[0] == Deleted_mark || in_memory[0] == Deleted_mark)
        return in_file[0] == Deleted_mark && in_memory[0] == Deleted_mark;
    return in_file == in_memory;
}

}  // namespace

LogLock::LogLock(Station& s, LockKind kind) : s_(s), kind_(kind), lock_(s, s.log.Log_name, kind) {}

void LogLock::report() const
{
    if (held()) return;
    const bool change = kind_ == LockKind::Exclusive;
    if (change) report_problem_to_write(s_);
    s_.messages.error(Lock_failure_text(s_, s_.log.Log_name, error(), change));
}

LogInStep Take_in_log_changes(Station& s)
{
    if (Log_matches_table(s)) return LogInStep::Same;
    LogBook& log = s.log;
    std::vector<std::string> records;
    try {
        const LogFileRead read = Read_log_records(s, log.Log_name, records);
        if (!read.well_formed || read.lines >= kLogCapacity) return LogInStep::Changed;
    } catch (const IoFailure& f) {
        // A file that cannot be read is not known to have changed: nothing may be written on it.
        report_io_failure(s, f);
        return LogInStep::Unreadable;
    }
    const auto known = static_cast<std::size_t>(log.Record_count());
    if (records.size() <= known) return LogInStep::Changed;
    for (std::size_t i = 0; i < known; ++i)
        if (!same_record(records[i], log.Log_table[i])) return LogInStep::Changed;
    for (std::size_t i = known; i < records.size(); ++i) {
        log.Log_table.push_back(std::move(records[i]));
        if (log.Log_table.back()[0] != Deleted_mark) log.Present_list.push_back(static_cast<int32_t>(i + 1));
    }
    // A page that held the whole list grows with it, from the same first line, so that every line
    // shows the record it showed and the page rules (Page_lines = min(Present_count, 10)) hold.
    const int32_t first = log.Last_displayed - log.Page_lines + 1;
    log.Page_lines = std::min(Page_size, log.Present_count() - first + 1);
    log.Last_displayed = first + log.Page_lines - 1;
    return Log_matches_table(s) ? LogInStep::Appended : LogInStep::Changed;
}

bool Change_log(Station& s, const std::function<bool()>& change)
{
    const LogLock lock(s, LockKind::Exclusive);
    if (!lock.held()) {
        lock.report();
        return false;
    }
    if (Take_in_log_changes(s) == LogInStep::Unreadable) return false;
    return change();
}

}  // namespace kavolin
