#include "logbook/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "logbook/file_helpers.h"
#include "shell/cp1252.h"
#include "shell/language.h"
#include "shell/station.h"

namespace kavolin {

namespace {

std::string shown(const std::string& name) { return cp1252_to_utf8(name); }

void no_more_room(Station& s)
{
    s.messages.error(choose(s.Langue, "No more room on the \"log\" file to write a new QSO.",
                            "Plus de place dans le fichier \"log\" pour écrire un nouveau QSO."));
}

// The whole file, read for Load_log; Read_whole_file stops far short of a full log.
std::string read_log_bytes(Station& s, const std::string& name)
{
    int fd = ::open(Data_path(s, name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw IoFailure(name, errno);
    std::string bytes;
    off_t size = ::lseek(fd, 0, SEEK_END);
    ::lseek(fd, 0, SEEK_SET);
    if (size > 0) bytes.reserve(static_cast<size_t>(size));
    char block[1 << 16];
    for (;;) {
        ssize_t r = ::read(fd, block, sizeof block);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            int err = errno;
            ::close(fd);
            throw IoFailure(name, err);
        }
        if (r == 0) break;
        bytes.append(block, static_cast<size_t>(r));
    }
    ::close(fd);
    return bytes;
}

// Lines end at CR LF, LF or a lone CR, as a text file is read line by line.
template <typename Visit>
void for_each_line(std::string_view bytes, Visit visit)
{
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            visit(bytes.substr(pos));
            return;
        }
        if (!visit(bytes.substr(pos, end - pos))) return;
        pos = end + 1;
        if (bytes[end] == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
    }
}

void write_header_only(Station& s) { Write_whole_file(s, s.log.Log_name, kLogHeader); }

// Sets the altered log aside as the archive. An archive already there moves to the first free
// numbered name first, so no earlier archive is ever lost.
void set_aside_as_archive(Station& s)
{
    LogBook& log = s.log;
    if (File_exists(s, log.Archive_name)) {
        std::string kept;
        for (int n = 1;; ++n) {
            kept = log.Archive_name + "." + std::to_string(n);
            if (!File_exists(s, kept)) break;
        }
        Rename_replacing(s, log.Archive_name, kept);
        s.messages.information(s.Langue == kEnglish
                                   ? "The previous archive " + shown(log.Archive_name) + " is kept as " + shown(kept) + "."
                                   : "L'archive précédente " + shown(log.Archive_name) + " est conservée sous le nom " +
                                         shown(kept) + ".");
    }
    Rename_replacing(s, log.Log_name, log.Archive_name);
    Set_read_only(s, log.Archive_name);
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

bool Load_log(Station& s)
{
    LogBook& log = s.log;
    Clear_read_only(s, log.Log_name);
    log.clear();
    std::string bytes;
    try {
        bytes = read_log_bytes(s, log.Log_name);
    } catch (const IoFailure&) {
        Set_read_only(s, log.Log_name);
        throw;
    }
    log.Log_table.reserve(std::min<size_t>(kLogCapacity, bytes.size() / kRecordLineLength + 1));
    bool header = true;
    bool well_formed = true;
    int64_t lines = 0;
    for_each_line(bytes, [&](std::string_view line) {
        if (header) {
            header = false;
            return true;
        }
        if (line.size() != static_cast<size_t>(kRecordLength)) {
            well_formed = false;
            return false;
        }
        if (++lines <= kLogCapacity) {
            log.Log_table.emplace_back(line);
            if (line[0] != Deleted_mark) log.Present_list.push_back(static_cast<int32_t>(lines));
        }
        return true;
    });
    Set_read_only(s, log.Log_name);
    if (!well_formed) {
        log.clear();
        return false;
    }
    if (lines >= kLogCapacity) {
        no_more_room(s);
        log.clear();
        return false;
    }
    Show_last_page(log);
    return true;
}

bool Reload_log(Station& s)
{
    try {
        return Load_log(s);
    } catch (const IoFailure& f) {
        s.log.clear();
        Report_io_failure(s, f);
        return false;
    }
}

bool Log_matches_table(const Station& s)
{
    struct stat st {};
    return ::stat(Data_path(s, s.log.Log_name).c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_size == Record_offset(s.log.Record_count() + 1);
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

bool Append_QSO(Station& s)
{
    LogBook& log = s.log;
    if (log.Record_count() >= kLogCapacity) {
        no_more_room(s);
        return false;
    }
    std::string record = Make_record(log.Current_QSO);
    const bool matched = Log_matches_table(s);
    Clear_read_only(s, log.Log_name);
    bool written = Append_text(s, log.Log_name, record + "\r\n");
    Set_read_only(s, log.Log_name);
    if (!written) {
        Report_problem_to_write(s);
        return false;
    }
    if (!matched) return Reload_log(s);
    log.Log_table.push_back(std::move(record));
    log.Present_list.push_back(log.Record_count());
    Show_last_page(log);
    return true;
}

bool Check_log_file(Station& s)
{
    LogBook& log = s.log;
    const std::string n = shown(log.Log_name);
    log.clear();
    Clear_read_only(s, log.Log_name);
    try {
        if (!File_exists(s, log.Log_name)) {
            s.messages.error(s.Langue == kEnglish
                                 ? "No presence of the file " + n + ", so reinitialization of this file."
                                 : "Pas de présence du fichier " + n + ", donc réinitialisation de celui-ci.");
            write_header_only(s);
        } else {
            std::string text;
            int32_t count = 0;
            if (Read_whole_file(s, log.Log_name, text, count) != 0) {
                // Unreadable is not incomplete: the file may hold the whole log.
                s.messages.error(s.Langue == kEnglish
                                     ? "The file " + n + " cannot be read, so it is kept as it is and no log is loaded."
                                     : "Le fichier " + n + " ne peut être lu, il est donc conservé tel quel et aucun log n'est chargé.");
                Set_read_only(s, log.Log_name);
                return false;
            }
            if (count < static_cast<int32_t>(kLogHeader.size())) {
                s.messages.error(s.Langue == kEnglish
                                     ? "The file " + n + " is incomplete, so reinitialization of this file."
                                     : "Le fichier " + n + " est incomplet, donc réinitialisation de celui-ci.");
                write_header_only(s);
            } else if (!text.starts_with(kLogHeader)) {
                altered(s, false);
                set_aside_as_archive(s);
                write_header_only(s);
            }
        }
        if (!Load_log(s)) {
            altered(s, true);
            set_aside_as_archive(s);
            write_header_only(s);
        }
    } catch (const IoFailure& f) {
        // Nothing was overwritten: a failed rename leaves the log where it was.
        Report_io_failure(s, f);
        log.clear();
        Set_read_only(s, log.Log_name);
        return false;
    }
    Set_read_only(s, log.Log_name);
    return true;
}

bool Check_sibling_log(Station& s, const std::string& name)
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
    std::string text;
    int32_t count = 0;
    Read_whole_file(s, name, text, count);
    if (count < static_cast<int32_t>(kLogHeader.size())) {
        s.messages.error(english ? "The ZEPHANTO log file " + n + " is incomplete, so use of the normal Log file (LOG_RTTY.LO)."
                                 : "Le fichier log ZEPHANTO " + n +
                                       " est incomplet, donc utilisation du fichier Log normal (LOG_RTTY.LO).");
        Set_read_only(s, name);
        return false;
    }
    if (!text.starts_with(kLogHeader)) {
        s.messages.error(english ? "The ZEPHANTO log file " + n + " is altered, so use of the normal Log file (LOG_RTTY.LO)."
                                 : "Le fichier log ZEPHANTO " + n +
                                       " est altéré, donc utilisation du fichier Log normal (LOG_RTTY.LO).");
        Set_read_only(s, name);
        return false;
    }
    s.log.Log_name = name;
    const bool ok = Reload_log(s);
    if (!ok)
        s.messages.error(english ? "The ZEPHANTO log file " + n + " can't be opened, so use of normal Log file (LOG_RTTY.LO)."
                                 : "Le fichier log ZEPHANTO " + n +
                                       " ne peut être ouvert, donc utilisation du fichier Log normal (LOG_RTTY.LO).");
    Set_read_only(s, name);
    return ok;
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
    if (!Check_sibling_log(s, kSiblingLogName)) {
        Select_own_log(s);
        return false;
    }
    s.log.Shared_log = 1;
    s.log.Log_name = kSiblingLogName;
    s.log.Archive_name = kSiblingArchiveName;
    Check_log_file(s);
    return true;
}

void Select_own_log(Station& s)
{
    s.log.Shared_log = 0;
    s.log.Log_name = kOwnLogName;
    s.log.Archive_name = kOwnArchiveName;
    Check_log_file(s);
}

}  // namespace kavolin
