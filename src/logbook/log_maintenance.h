#pragma once
// The log book window's commands that change the log: the record under a page line, its
// modification and deletion in place, deleting every present record, compression, archiving.
// Each reports its own failures through s.messages; the window shows Show_page and
// Show_counters afterwards and the progress texts (log_view.h) around the long ones. Every one
// that writes is refused, after its message, while the file does not hold exactly the records of
// Log_table (Log_matches_table).
#include <cstdint>
#include <string>
#include <string_view>

namespace kavolin {

struct Station;
struct LogBook;

// The page line (0 = titles) holding the character position `caret` of the page text, or -1
// when the caret lies beyond the title line and ten records.
int32_t Caret_line(std::string_view page_text, int32_t caret);
// The record number shown on page line L (1..Page_lines), 0 when the line holds none.
int32_t Record_under_line(const LogBook& log, int32_t line);

// Writes the 239 bytes of record r in place. On failure (after its message) the file is as it
// was or holds that one record changed; it is never shortened or extended.
bool Rewrite_record(Station& s, int32_t r, std::string_view line);

// Modification: Current_QSO from record r, then, when the dialog saved, record r from
// Current_QSO in the file and in Log_table. Memory changes only once the file took the record.
void Fill_current_QSO(Station& s, int32_t r);
bool Save_modification(Station& s, int32_t r);

// Deletes the record on page line L and keeps the page full where it can. Returns the line the
// caret goes back to, or -1 when the line holds no record or the file refused the mark.
int32_t Delete_QSO(Station& s, int32_t line);
// Deletes every record of the present list after the operator's OK (Messages::confirm).
// False when there was nothing to delete, the operator declined or the file failed. Whenever
// the list no longer matches the file after it (another program changed the log, a write
// failed), the log is read again: the file is the truth.
bool Delete_all(Station& s);

// Rewrites the log without its deleted records and reloads it. The new log is written beside
// the old one and takes its place only once complete: whatever fails, the log on disk keeps
// every present record.
bool Compress_log(Station& s);
// Writes the log's present records as the archive, with the same care. An archive holding a
// record they do not is kept first under the next numbered name (Keep_archive_aside); a log
// another program rewrote is read again whole first (Take_in_rewritten_log).
bool Archive_log(Station& s);

}  // namespace kavolin
