#include "logbook/log_file.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "logbook/file_helpers.h"
#include "logbook/file_lock.h"
#include "logbook/log_lock.h"
#include "station/cp1252.h"
#include "station/language.h"
#include "station/station.h"

namespace kavolin {

namespace {

std::string shown(const std::string& name) { return cp1252_to_utf8(name); }

void no_more_room(Station& s)
{
    s.messages.error(choose(s.Langue, "No more room on the \"log\" file to write a new QSO.",
                            "Plus de place dans le fichier \"log\" pour écrire un nouveau QSO."));
}

// A log read line by line through one block, so that memory stays bounded whatever the file
// holds (a sparse file of gigabytes, a line that never ends).
class LogLines {
public:
    LogLines(Station& s, const std::string& name) : name_(name), file_(s, data_path(s, name))
    {
        if (!file_.open()) throw IoFailure(name, file_.error());
    }

    // The next line without its end (CR LF, LF or a lone CR, as a text file is read), or false
    // at the end of the file. A line longer than `longest` comes back cut to `longest` + 1
    // bytes, the rest of it unread.
    bool next(std::string& line, size_t longest)
    {
        line.clear();
        bool any = false;
        line_start_ = base_ + static_cast<int64_t>(pos_);
        for (;;) {
            if (pos_ == end_ && !fill()) return any;
            any = true;
            const char* start = block_.data() + pos_;
            const size_t rest = end_ - pos_;
            const char* lf = static_cast<const char*>(std::memchr(start, '\n', rest));
            const char* stop = lf ? lf : start + rest;
            if (const void* cr = std::memchr(start, '\r', static_cast<size_t>(stop - start)))
                stop = static_cast<const char*>(cr);
            const size_t length = static_cast<size_t>(stop - start);
            line.append(start, std::min(length, longest + 1 - line.size()));
            pos_ += length;
            if (line.size() > longest) return true;
            if (pos_ == end_) continue;  // the line goes on in the next block
            const char end = block_[pos_++];
            if (end == '\r' && (pos_ < end_ || fill()) && block_[pos_] == '\n') ++pos_;
            return true;
        }
    }

    int64_t size() const { return file_.size(); }
    // Where the line last returned starts in the file.
    int64_t line_start() const { return line_start_; }

private:
    bool fill()
    {
        ssize_t r = file_.read(block_.data(), block_.size());
        if (r < 0) throw IoFailure(name_, file_.error());
        base_ += static_cast<int64_t>(end_);
        pos_ = 0;
        end_ = static_cast<size_t>(r);
        return r > 0;
    }

    std::string name_;
    FileReader file_;
    std::vector<char> block_ = std::vector<char>(size_t{1} << 16);
    size_t pos_ = 0;
    size_t end_ = 0;
    int64_t base_ = 0;  // the file offset of block_[0]
    int64_t line_start_ = 0;
};

bool write_header_only(Station& s) { return Write_whole_file(s, s.log.Log_name, kLogHeader) == 0; }

// Sets the altered log aside as the archive. An archive already there moves to the first free
// numbered name first, so no earlier archive is ever lost.
void set_aside_as_archive(Station& s)
{
    LogBook& log = s.log;
    if (File_exists(s, log.Archive_name)) Keep_archive_aside(s);
    Rename_replacing(s, log.Log_name, log.Archive_name);
    Set_read_only(s, log.Archive_name);
}

// "LOG" and its line end; a log saved with LF or lone CR line ends is still a log, mended once
// it has loaded.
bool starts_with_header(std::string_view text)
{
    return text.starts_with(kLogHeader) || text.starts_with("LOG\n") || text.starts_with("LOG\r");
}

void altered(Station& s, bool full_stop)
{
    const std::string n = shown(s.log.Log_name);
    std::string text = s.Langue == kEnglish
                           ? "The file " + n + " is altered, so reinitialization of this file and file storage (.ARC) of the old one"
                           : "Le fichier " + n + " est altéré, donc réinitialisation de celui-ci et archivage (.ARC) de l'ancien";
    if (full_stop) text += '.';
    s.messages.error(text);
}

}  // namespace

std::string Archive_file_name(const LogBook& log, int32_t number)
{
    return number == 0 ? log.Archive_name : log.Archive_name + "." + std::to_string(number);
}

std::vector<int32_t> Archive_numbers(const Station& s)
{
    std::vector<int32_t> numbers;
    const std::string base = shown(s.log.Archive_name);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(s.directory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (file == base) {
            numbers.push_back(0);
            continue;
        }
        if (!file.starts_with(base + ".") || file.size() > base.size() + 10) continue;
        const std::string digits = file.substr(base.size() + 1);
        if (digits.empty() || digits[0] == '0' ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        numbers.push_back(static_cast<int32_t>(std::stol(digits)));
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

bool Read_archive_lines(Station& s, int32_t number, const std::function<void(std::string_view)>& each)
{
    const std::string name = Archive_file_name(s.log, number);
    try {
        LogLines file(s, name);
        std::string line;
        // A line longer than this is no record: it comes in pieces of this length.
        constexpr size_t kLongestShown = 4096;
        for (bool first = true; file.next(line, kLongestShown); first = false) {
            if (first && line == "LOG") continue;
            if (!line.empty() && line[0] == Deleted_mark) continue;
            each(Trim_right(line));
        }
        return true;
    } catch (const IoFailure& f) {
        report_io_failure(s, f);
        return false;
    }
}

std::string Keep_archive_aside(Station& s)
{
    const LogBook& log = s.log;
    std::string kept;
    for (int32_t n = 1;; ++n) {
        kept = Archive_file_name(log, n);
        if (!File_exists(s, kept)) break;
    }
    Rename_replacing(s, log.Archive_name, kept);
    s.messages.information(s.Langue == kEnglish
                               ? "The previous archive " + shown(log.Archive_name) + " is kept as " + shown(kept) + "."
                               : "L'archive précédente " + shown(log.Archive_name) + " est conservée sous le nom " +
                                     shown(kept) + ".");
    return kept;
}

void LogBook::clear()
{
    Log_table.clear();
    Present_list.clear();
    Last_displayed = 0;
    Page_lines = 0;
}

std::string Pad_field(int32_t width, std::string text)
{
    if (static_cast<int32_t>(text.size()) < width) text.append(static_cast<size_t>(width) - text.size(), ' ');
    return text;
}

std::string Trim_right(std::string_view text)
{
    size_t end = text.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1));
}

std::string Make_record(const QsoFields& fields)
{
    std::string record;
    record.reserve(kRecordLength);
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) record += '|';
        record += Pad_field(kFieldWidth[i], fields[i].substr(0, static_cast<size_t>(kFieldWidth[i])));
    }
    std::replace_if(record.begin(), record.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return record;
}

FieldFault Field_fault(std::string_view text)
{
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D)
            return FieldFault::Control;
    }
    return text.find('|') == std::string_view::npos ? FieldFault::None : FieldFault::Separator;
}

QsoFields Split_record(std::string_view record)
{
    QsoFields f;
    for (size_t i = 0; i < f.size(); ++i) {
        size_t start = static_cast<size_t>(kFieldColumn[i] - 1);
        if (start < record.size()) f[i] = Trim_right(record.substr(start, static_cast<size_t>(kFieldWidth[i])));
    }
    return f;
}

void Show_last_page(LogBook& log)
{
    log.Last_displayed = log.Present_count();
    log.Page_lines = std::min(log.Present_count(), Page_size);
}

LogFileRead Read_log_records(Station& s, const std::string& name, std::vector<std::string>& records)
{
    LogFileRead read;
    records.clear();
    LogLines file(s, name);
    const int64_t expected = std::min<int64_t>(kLogCapacity, file.size() / kRecordLineLength + 1);
    records.reserve(static_cast<size_t>(expected));
    std::string line;
    // The header is skipped untested; a header longer than a record is no log's.
    if (file.next(line, kRecordLength) && line.size() > static_cast<size_t>(kRecordLength)) read.well_formed = false;
    read.header = line == "LOG";
    // One line past a full log tells all there is to tell.
    while (read.well_formed && read.lines <= kLogCapacity && file.next(line, kRecordLength)) {
        if (line.size() != static_cast<size_t>(kRecordLength)) {
            read.well_formed = false;
            // A short last line without its line end is a record whose write was cut off.
            if (line.size() < static_cast<size_t>(kRecordLength) &&
                file.line_start() + static_cast<int64_t>(line.size()) == file.size())
                read.torn_at = file.line_start();
            break;
        }
        if (++read.lines <= kLogCapacity) records.push_back(line);
    }
    return read;
}

namespace {
// The load's work, with what the read found for the check.
LogLoad load_model(Station& s, LogFileRead& read)
{
    LogBook& log = s.log;
    log.clear();
    try {
        const FileLock lock(s, log.Log_name, LockKind::Shared);
        if (!lock.held()) throw IoFailure(log.Log_name, lock.error(), true);
        read = Read_log_records(s, log.Log_name, log.Log_table);
    } catch (const IoFailure& f) {
        log.clear();
        report_io_failure(s, f);
        return LogLoad::Unreadable;
    }
    // Making it writable to read it, as the system did, would race another reader; read-only
    // again is the state between writes, and no writer can be between its two steps now.
    Set_read_only(s, log.Log_name);
    if (!read.well_formed) {
        log.clear();
        return LogLoad::NotALog;
    }
    if (read.lines >= kLogCapacity) {
        log.clear();
        return LogLoad::Full;
    }
    for (int32_t r = 1; r <= log.Record_count(); ++r)
        if (log.record(r)[0] != Deleted_mark) log.Present_list.push_back(r);
    Show_last_page(log);
    return LogLoad::Loaded;
}
}  // namespace

LogLoad Load_log_file(Station& s)
{
    LogFileRead read;
    return load_model(s, read);
}

bool Load_log(Station& s)
{
    const LogLoad load = Load_log_file(s);
    if (load == LogLoad::Full) no_more_room(s);
    return load == LogLoad::Loaded;
}

void Report_log_over_capacity(Station& s)
{
    const std::string n = shown(s.log.Log_name), most = std::to_string(kLogCapacity);
    s.messages.error(s.Langue == kEnglish
                         ? "The file " + n + " holds " + most + " records or more, beyond what the log book can load, " +
                               "so it is left as it is and nothing is written. Move it out of the folder (its records " +
                               "can be split into logs of fewer than " + most + " records); \"kavolin log check\" " +
                               "then starts a new log."
                         : "Le fichier " + n + " contient " + most + " enregistrements ou plus, au-delà de ce que le " +
                               "carnet peut charger, il est donc laissé tel quel et rien n'est écrit. Sortez-le du " +
                               "dossier (ses enregistrements peuvent être répartis en carnets de moins de " + most +
                               " enregistrements) ; \"kavolin log check\" commence ensuite un nouveau carnet.");
}

bool Log_matches_table(const Station& s)
{
    FileReader file(s, data_path(s, s.log.Log_name));
    if (!file.open() || file.size() != Record_offset(s.log.Record_count() + 1)) return false;
    char end[2];
    return file.read_at(end, 2, file.size() - 2) == 2 && end[0] == '\r' && end[1] == '\n';
}

bool Check_log_matches_table(Station& s)
{
    if (Log_matches_table(s)) return true;
    const std::string n = shown(s.log.Log_name);
    s.messages.error(s.Langue == kEnglish
                         ? "The file " + n + " does not match the log book shown, so it is left as it is. " +
                               "Display all the records again first."
                         : "Le fichier " + n + " ne correspond pas au carnet affiché, il est donc laissé tel quel. " +
                               "Affichez d'abord de nouveau tous les enregistrements.");
    return false;
}

bool Take_in_rewritten_log(Station& s)
{
    LogBook kept = s.log;
    if (Load_log(s) && Log_matches_table(s)) return true;
    s.log = std::move(kept);
    return false;
}

namespace {

bool append_under_lock(Station& s, const std::vector<std::string>& records)
{
    LogBook& log = s.log;
    // A record appended to a file the table does not describe would break it or be lost to it.
    const LogInStep step = Take_in_log_changes(s);
    if (step == LogInStep::Unreadable) return false;
    if (step == LogInStep::Changed && !Take_in_rewritten_log(s)) {
        const std::string n = shown(log.Log_name);
        s.messages.error(s.Langue == kEnglish
                             ? "The file " + n + " is not the log book in memory (its size or its last line end " +
                                   "differ), so the QSO is not written and the file is left as it is."
                             : "Le fichier " + n + " ne correspond pas au carnet en mémoire (sa taille ou sa " +
                                   "dernière fin de ligne diffèrent), le QSO n'est donc pas écrit et le fichier est " +
                                   "laissé tel quel.");
        return false;
    }
    if (static_cast<int64_t>(log.Record_count()) + static_cast<int64_t>(records.size()) > kLogCapacity) {
        no_more_room(s);
        return false;
    }
    const std::size_t before = log.Log_table.size();
    bool written;
    if (records.size() == 1) {
        // One record is one write: the kernel puts it at the end whole, before any other.
        Clear_read_only(s, log.Log_name);
        const Outcome appended = append_to_file(s, log.Log_name, records.front() + "\r\n");
        written = appended.ok();
        Set_read_only(s, log.Log_name);
        if (!written) report_problem_to_write(s, appended);
        if (written) log.Log_table.push_back(records.front());
    } else {
        // Many are a new file put in place whole: a program killed midway leaves none of them.
        log.Log_table.insert(log.Log_table.end(), records.begin(), records.end());
        written = Write_log_records(s, log.Log_name, true);
        if (!written) log.Log_table.resize(before);
    }
    if (!written) return false;
    for (std::size_t i = before; i < log.Log_table.size(); ++i)
        if (log.Log_table[i][0] != Deleted_mark) log.Present_list.push_back(static_cast<int32_t>(i + 1));
    Show_last_page(log);
    return true;
}
}  // namespace

bool Append_records(Station& s, const std::vector<std::string>& records)
{
    for (const std::string& r : records)
        if (r.size() != static_cast<std::size_t>(kRecordLength) || r.find_first_of("\r\n") != std::string::npos)
            throw std::invalid_argument("a log record is 237 characters on one line");
    if (records.empty()) return true;
    const LogLock lock(s, LockKind::Exclusive);
    if (!lock.held()) {
        lock.report();
        return false;
    }
    return append_under_lock(s, records);
}

bool Append_QSO(Station& s)
{
    if (s.log.Record_count() >= kLogCapacity) {
        no_more_room(s);
        return false;
    }
    return Append_records(s, {Make_record(s.log.Current_QSO)});
}

bool Write_log_records(Station& s, const std::string& name, bool keep_deleted)
{
    FileReplacement out(s, name);
    if (!out.open()) {
        report_open_for_writing_failed(s, name, out.outcome());
        report_problem_to_create(s);
        return false;
    }
    GatheredWrite file(out);
    file.text() = kLogHeader;
    for (const std::string& record : s.log.Log_table) {
        if (record[0] == Deleted_mark && !keep_deleted) continue;
        file.text() += record;
        file.text() += "\r\n";
        if (!file.written()) break;
    }
    if (file.finish(true)) return true;
    report_problem_to_write(s, out.outcome());
    return false;
}

namespace {
// A log another program saved with other line ends (LF, a lone CR, none after the last record)
// loads, but nothing could be written to it in place: it is rewritten once, every record kept.
bool mend_line_ends(Station& s)
{
    const std::string n = shown(s.log.Log_name);
    s.messages.information(s.Langue == kEnglish
                               ? "The file " + n + " has line ends other than CR LF, so it is rewritten with CR LF " +
                                     "line ends, every record kept."
                               : "Le fichier " + n + " a des fins de ligne autres que CR LF, il est donc réécrit " +
                                     "avec des fins de ligne CR LF, tous ses enregistrements conservés.");
    return Write_log_records(s, s.log.Log_name, true);
}
}  // namespace

namespace {
// A record whose write was cut off (the program killed in the middle of it, the power lost before
// the disk had it) ends the log short of its line end; it was never reported as recorded. It is
// taken off, and the whole records before it stay.
void cut_torn_record(Station& s, int64_t at)
{
    const std::string& name = s.log.Log_name;
    const int64_t size = std::filesystem::file_size(data_path(s, name));
    const std::string n = shown(name), cut = std::to_string(size - at);
    s.messages.information(s.Langue == kEnglish
                               ? "The file " + n + " ends with a record whose writing was interrupted (" + cut +
                                     " bytes), so that piece is removed; every whole record is kept."
                               : "Le fichier " + n + " se termine par un enregistrement dont l'écriture a été " +
                                     "interrompue (" + cut + " octets), ce morceau est donc enlevé ; tous les " +
                                     "enregistrements complets sont conservés.");
    Clear_read_only(s, name);
    if (const Outcome cut = truncate_file(s, name, at); !cut) throw IoFailure(name, cut.error_number());
}

// The outcome of the check's first steps.
enum class FileCheck : uint8_t {
    Present,      // a file with the header, left untouched
    Initialised,  // written anew (missing, short or set aside); false `written` when that failed
    Unreadable,   // kept as it is, after its message
};

// A missing or short file re-initialised, one without the header set aside and re-initialised.
FileCheck check_presence_and_header(Station& s, bool& written)
{
    const LogBook& log = s.log;
    const std::string n = shown(log.Log_name);
    if (!File_exists(s, log.Log_name)) {
        s.messages.error(s.Langue == kEnglish ? "No presence of the file " + n + ", so reinitialization of this file."
                                              : "Pas de présence du fichier " + n + ", donc réinitialisation de celui-ci.");
        written = write_header_only(s);
        return FileCheck::Initialised;
    }
    std::string text;
    int32_t count = 0;
    if (Read_whole_file(s, log.Log_name, text, count) != 0) {
        // Unreadable is not incomplete: the file may hold the whole log.
        s.messages.error(s.Langue == kEnglish
                             ? "The file " + n + " cannot be read, so it is kept as it is and no log is loaded."
                             : "Le fichier " + n + " ne peut être lu, il est donc conservé tel quel et aucun log n'est chargé.");
        return FileCheck::Unreadable;
    }
    if (count < static_cast<int32_t>(kLogHeader.size())) {
        s.messages.error(s.Langue == kEnglish ? "The file " + n + " is incomplete, so reinitialization of this file."
                                              : "Le fichier " + n + " est incomplet, donc réinitialisation de celui-ci.");
        written = write_header_only(s);
        return FileCheck::Initialised;
    }
    if (!starts_with_header(text)) {
        altered(s, false);
        set_aside_as_archive(s);
        written = write_header_only(s);
        return FileCheck::Initialised;
    }
    return FileCheck::Present;
}

// The load of a file with its header: a record cut off at the end taken off, a log that is no log
// (or a full one) set aside, other line ends mended. False when a write failed or the file
// could not be read.
bool load_checked(Station& s)
{
    LogFileRead read;
    LogLoad load = load_model(s, read);
    if (load == LogLoad::Unreadable) return false;
    if (load == LogLoad::NotALog && read.torn_at >= int64_t{kLogHeader.size()}) {
        cut_torn_record(s, read.torn_at);
        load = load_model(s, read);
        if (load == LogLoad::Unreadable) return false;
    }
    if (load == LogLoad::Full) no_more_room(s);
    if (load != LogLoad::Loaded) {
        altered(s, true);
        set_aside_as_archive(s);
        return write_header_only(s);
    }
    return Log_matches_table(s) || mend_line_ends(s);
}

bool check_under_lock(Station& s)
{
    LogBook& log = s.log;
    // What a killed compression or archiving left behind (as large as the log) goes.
    remove_replacement_left_behind(s, log.Log_name);
    remove_replacement_left_behind(s, log.Archive_name);
    Clear_read_only(s, log.Log_name);
    bool written = true;
    try {
        const FileCheck check = check_presence_and_header(s, written);
        if (check == FileCheck::Unreadable) {
            Set_read_only(s, log.Log_name);
            return false;
        }
        written = written && load_checked(s);
    } catch (const IoFailure& f) {
        // Nothing was overwritten: a failed rename leaves the log where it was.
        report_io_failure(s, f);
        log.clear();
        written = false;
    }
    Set_read_only(s, log.Log_name);
    return written;
}
}  // namespace

bool Check_log_file(Station& s)
{
    s.log.clear();
    const LogLock lock(s, LockKind::Exclusive);
    if (!lock.held()) {
        lock.report();
        return false;
    }
    return check_under_lock(s);
}

namespace {
bool check_sibling_under_lock(Station& s, const std::string& name)
{
    const std::string n = shown(name);
    const bool english = s.Langue == kEnglish;
    Clear_read_only(s, name);
    if (!File_exists(s, name)) {
        s.messages.error(english ? "No presence of the ZEPHANTO log file " + n + ", so use of the normal Log file (LOG_RTTY.LO)."
                                 : "Pas de présence du fichier log ZEPHANTO " + n +
                                       ", donc utilisation du fichier Log normal (LOG_RTTY.LO).");
        return false;
    }
    const auto cannot_open = [&] {
        s.messages.error(english ? "The ZEPHANTO log file " + n + " can't be opened, so use of normal Log file (LOG_RTTY.LO)."
                                 : "Le fichier log ZEPHANTO " + n +
                                       " ne peut être ouvert, donc utilisation du fichier Log normal (LOG_RTTY.LO).");
    };
    std::string text;
    int32_t count = 0;
    // A file that cannot be read is not incomplete: it may hold the whole log.
    if (Read_whole_file(s, name, text, count) != 0) {
        cannot_open();
        Set_read_only(s, name);
        return false;
    }
    if (count < static_cast<int32_t>(kLogHeader.size())) {
        s.messages.error(english ? "The ZEPHANTO log file " + n + " is incomplete, so use of the normal Log file (LOG_RTTY.LO)."
                                 : "Le fichier log ZEPHANTO " + n +
                                       " est incomplet, donc utilisation du fichier Log normal (LOG_RTTY.LO).");
        Set_read_only(s, name);
        return false;
    }
    if (!starts_with_header(text)) {
        s.messages.error(english ? "The ZEPHANTO log file " + n + " is altered, so use of the normal Log file (LOG_RTTY.LO)."
                                 : "Le fichier log ZEPHANTO " + n +
                                       " est altéré, donc utilisation du fichier Log normal (LOG_RTTY.LO).");
        Set_read_only(s, name);
        return false;
    }
    s.log.Log_name = name;
    const bool ok = Load_log(s);
    if (!ok) cannot_open();
    Set_read_only(s, name);
    return ok;
}
}  // namespace

bool Check_sibling_log(Station& s, const std::string& name)
{
    // The check makes the file writable and read-only again: a change, for the lock.
    const FileLock lock(s, name, LockKind::Exclusive);
    if (!lock.held()) {
        s.messages.error(Lock_failure_text(s, name, lock.error(), false));
        return false;
    }
    return check_sibling_under_lock(s, name);
}

void Use_log_pair(Station& s, uint8_t configuration_byte)
{
    const bool sibling = configuration_byte == 2;
    s.log.Shared_log = sibling ? 1 : 0;
    s.log.Shared_log_at_start = s.log.Shared_log;
    s.log.Log_name = sibling ? kSiblingLogName : kOwnLogName;
    s.log.Archive_name = sibling ? kSiblingArchiveName : kOwnArchiveName;
}

uint8_t Shared_log_byte_to_save(const Station& s)
{
    if (s.log.Shared_log == s.log.Shared_log_at_start) return 0;
    return s.log.Shared_log ? 2 : 1;
}

bool Select_sibling_log(Station& s)
{
    try {
        if (!Check_sibling_log(s, kSiblingLogName)) {
            Select_own_log(s);
            return false;
        }
        s.log.Shared_log = 1;
        s.log.Log_name = kSiblingLogName;
        s.log.Archive_name = kSiblingArchiveName;
        Check_log_file(s);
    } catch (const IoFailure& failure) {
        report_io_failure(s, failure);
    }
    // A read that failed after the switch leaves the sibling's log chosen, as the file says.
    return s.log.Shared_log == 1;
}

void Select_own_log(Station& s)
{
    s.log.Shared_log = 0;
    s.log.Log_name = kOwnLogName;
    s.log.Archive_name = kOwnArchiveName;
    try {
        Check_log_file(s);
    } catch (const IoFailure& failure) {
        report_io_failure(s, failure);
    }
}

}  // namespace kavolin
