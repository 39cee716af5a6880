#pragma once
// The log book file and its memory image.
//
// File: "LOG" CR LF, then records of 237 characters each followed by CR LF; record k starts at
// byte 239 * k - 234. Record: nine blank-padded fields joined by "|". A record whose first byte
// is Deleted_mark is deleted and keeps its place until the next compression.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kavolin {

struct Station;

constexpr int32_t kRecordLength = 237;       // characters, without CR LF
constexpr int32_t kRecordLineLength = 239;   // on disk, with CR LF
constexpr int32_t kLogCapacity = 100000;     // records in Log_table and Present_list
constexpr int32_t Page_size = 10;            // records on the log book window's page
constexpr char Deleted_mark = '\x01';
constexpr std::string_view kLogHeader = "LOG\r\n";

constexpr const char* kOwnLogName = "LOG_RTTY.LO";
constexpr const char* kOwnArchiveName = "LOG_RTTY.AR";
constexpr const char* kSiblingLogName = "LOG_ZEP.LO";
constexpr const char* kSiblingArchiveName = "LOG_ZEP.AR";

// The nine fields in record order, with their widths and first columns (1-based).
enum QsoField : uint8_t { UTC, CALL, NAME, FREQ, MODE, UR_RST, MY_RST, QSL, QTH_NOTE };
constexpr std::array<int32_t, 9> kFieldWidth = {17, 15, 18, 12, 10, 7, 7, 3, 140};
constexpr std::array<int32_t, 9> kFieldColumn = {1, 19, 35, 54, 67, 78, 86, 94, 98};

// One contact's fields, Windows-1252, each at most its field's width.
using QsoFields = std::array<std::string, 9>;

struct LogBook {
    std::string Log_name = kOwnLogName;
    std::string Archive_name = kOwnArchiveName;
    uint8_t Shared_log = 0;           // 1 while the sibling's log is in use
    uint8_t Shared_log_at_start = 0;  // the choice the configuration made; exit saves a change

    // Records 1..Record_count are Log_table[0..Record_count-1], 237 characters each; in memory
    // only the first character of a deleted record is marked.
    std::vector<std::string> Log_table;
    // Record numbers (1-based) of the present records, in file order, narrowed by the filters.
    std::vector<int32_t> Present_list;
    int32_t Last_displayed = 0;  // position (1-based) in Present_list of the page's last line
    int32_t Page_lines = 0;      // records on the page, min(Present_count, Page_size)
    QsoFields Current_QSO;

    int32_t Record_count() const { return static_cast<int32_t>(Log_table.size()); }
    int32_t Present_count() const { return static_cast<int32_t>(Present_list.size()); }
    const std::string& record(int32_t r) const { return Log_table[static_cast<size_t>(r - 1)]; }
    std::string& record(int32_t r) { return Log_table[static_cast<size_t>(r - 1)]; }
    void clear();  // the empty memory model
};

// Appends blanks up to the width; the text is already cut to it.
std::string Pad_field(int32_t width, std::string text);
std::string Trim_right(std::string_view text);
// The 237-character record of the fields, each cut to its width and padded. A CR or LF (a word
// picked across a line end) becomes a blank: it would split the record's line in the file.
std::string Make_record(const QsoFields& fields);
// What keeps a Windows-1252 text from being a log field as it stands: a control character (C0,
// DEL, or a byte Windows-1252 leaves undefined, which reads as a C1 control), which would reach a
// terminal or break the record's line; or a "|", which every reader takes for the end of the field.
enum class FieldFault : uint8_t { None, Control, Separator };
FieldFault Field_fault(std::string_view cp1252);
// The nine fields of a record, by their columns, without trailing blanks.
QsoFields Split_record(std::string_view record);
// Byte offset of record r (1-based) in the log file.
constexpr int64_t Record_offset(int32_t r) { return int64_t{kRecordLineLength} * r - 234; }
// Page_lines = min(Present_count, Page_size) and Last_displayed = Present_count.
void Show_last_page(LogBook& log);

// What a read of a log file's records found.
struct LogFileRead {
    bool well_formed = true;  // every line after the header is a record
    bool header = false;      // the first line is "LOG"
    int64_t lines = 0;        // record lines, at most one past the capacity
    // Where a last line starts that is shorter than a record and has no line end (a write cut
    // off), when that line alone spoils the file; -1 otherwise.
    int64_t torn_at = -1;
};
// The records of the log file `name` (at most the capacity), line by line through one block.
// Throws IoFailure when the file cannot be read. Takes no lock: the caller holds it.
LogFileRead Read_log_records(Station& s, const std::string& name, std::vector<std::string>& records);

// What a load of the log found.
enum class LogLoad : uint8_t {
    Loaded,
    NotALog,     // a line after the header is not a record
    Full,        // the file holds the whole capacity or more
    Unreadable,  // reported (the system's reason included); the file is as it was
};
// Reads the file named by Log_name into the memory model under the log's shared lock, line by
// line, stopping at the first line that is not a record or one line past a full log. Anything
// but Loaded leaves the model empty. Reports a read failure, not a full log: the caller words it.
LogLoad Load_log_file(Station& s);
// Load_log_file, true when loaded; a full log after the "No more room" message.
bool Load_log(Station& s);
// A log too large to load, said plainly with what to do, for the commands that leave it as it is.
void Report_log_over_capacity(Station& s);

// True when the file named by Log_name holds exactly the records of Log_table, as far as its
// length and its last line end tell. A model left empty by a failed load, records the sibling
// program appended, or line ends of another kind make it false: writing the table back or a
// record by its number would then destroy records.
bool Log_matches_table(const Station& s);
// Log_matches_table, with its message when false.
bool Check_log_matches_table(Station& s);

// Appends records (each of kRecordLength characters, as Make_record makes them) to the log
// file and to the model, under the log's exclusive lock: all of them or none, whatever happens,
// the program being killed included. Records that other programs appended since the load join
// the model first; a log rewritten meanwhile is read again whole. Each new present record goes to
// the end of Present_list, and the page shows the last of them. Reports its own failures (the
// lock, "No more room ...", "Problem to write file"); true exactly when every record is on disk.
// One record is one append; several are a new file put in place whole.
bool Append_records(Station& s, const std::vector<std::string>& records);

// Under the exclusive lock, for a file that others changed in other ways than appending (a
// compression, another program's own rewrite): the records are not numbered as in memory, so the
// log is read again whole. The model stays as it was, and the answer is false, when the file will
// not do even then.
bool Take_in_rewritten_log(Station& s);

// The save of a contact: a record of Current_QSO through Append_records.
bool Append_QSO(Station& s);

// Writes the header and the records of Log_table (the deleted ones too when asked) as the whole
// new content of `name`, read-only, put in place only once complete. Reports its failures
// ("Problem to create", "Problem to write file"); the earlier file then stays.
bool Write_log_records(Station& s, const std::string& name, bool keep_deleted);

// Archive `number` of the log in use: Archive_name for 0, else Archive_name + "." + number, the
// names under which earlier archives are kept.
std::string Archive_file_name(const LogBook& log, int32_t number);
// The numbers of the archives in the data folder, in order.
std::vector<int32_t> Archive_numbers(const Station& s);
// Each line of archive `number` after its "LOG" header, without trailing blanks and without the
// deleted records; an archive set aside because it was no log shows as it stands. False after
// the read failure's message. Takes no lock: the caller holds the log's.
bool Read_archive_lines(Station& s, int32_t number, const std::function<void(std::string_view)>& each);
// Moves the archive to the first free numbered name, telling the operator which; returns that
// name. Throws IoFailure when the rename fails. Call under the log's exclusive lock.
std::string Keep_archive_aside(Station& s);

// Start-up check of the file named by Log_name, under the log's exclusive lock: a missing or
// incomplete file is re-initialised, a record whose writing was cut off at the end is taken off,
// an altered one set aside as the archive (an archive already there is kept under the next free
// name Archive_name + ".1", ".2" ...) and replaced by a header-only file; a log whose line ends
// are not all CR LF is rewritten with them; then Load_log. A replacement left behind by a killed
// compression is removed. Returns false when the file could not be read (it is then kept
// untouched and the model stays empty) or a write the check needed failed. Messages go to
// s.messages. Call after choosing the pair with Use_log_pair.
bool Check_log_file(Station& s);

// Validates the sibling's log before it is taken into use; the file is never re-initialised.
// Leaves Log_name set to `name` (Select_own_log sets it back when the answer is false).
bool Check_sibling_log(Station& s, const std::string& name);

// The configuration's shared-log byte: 1 the own pair, 2 the sibling's. Sets the names,
// Shared_log and Shared_log_at_start; the caller then runs Check_log_file.
void Use_log_pair(Station& s, uint8_t configuration_byte);
// The byte to write back at exit, or 0 when the choice did not change during the run.
uint8_t Shared_log_byte_to_save(const Station& s);

// The main window's two shared-log buttons. Select_sibling_log checks the sibling's file and,
// when it will not do, falls back to the own log itself (the window then just marks the
// own-log button); it returns true when the sibling's log is in use. A log that cannot be read
// is reported by both, not thrown.
bool Select_sibling_log(Station& s);
void Select_own_log(Station& s);

}  // namespace kavolin
