/*
 * Keeps a journal file of ADIF records for each contest and mirrors the current one in the
 * Station. Reading parses the file under a shared lock; appending takes an exclusive lock, rereads
 * the file, derives the serial from it, writes the record and then updates the mirror.
 * ContestJournalAppend holds its lock for its whole lifetime, so a caller can still undo the
 * append with take_back(). ContestContacts gathers the entries of the journals in the directory so
 * that exports can add contest fields to matching contacts.
 */
#include "logbook/contest_journal.h"

#include <algorithm>
#include <cerrno>

#include "logbook/adif_reader.h"
#include "logbook/adif_values.h"
#include "logbook/file_helpers.h"
#include "logbook/file_lock.h"
#include "logbook/log_export.h"
#include "station/cp1252.h"
#include "station/language.h"
#include "station/station.h"

namespace kavolin {

namespace {

// The numbers in the tags are the byte lengths of the data after them (5 for "3.1.4", 7 for
// "KAVOLIN") and must change along with it.
constexpr std::string_view kJournalHeader =
    "KAVOLIN contest journal\r\n<ADIF_VER:5>3.1.4 <PROGRAMID:7>KAVOLIN <EOH>\r\n";

bool all_digits(std::string_view text)
{
    // Empty text is refused explicitly, since all_of is true for an empty range and the
    // conversions to numbers would throw on it.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void add_field(std::string& out, std::string_view name, std::string_view data)
{
    if (data.empty()) return;
    Append_adif_field(out, name, data);
    out += ' ';
}

ContestEntry entry_of(const AdifRecord& r)
{
    const auto text = [&](std::string_view name) { return utf8_to_cp1252(r[name]); };
    ContestEntry e;
    e.call = Upper_ascii(Trim_blanks(text("CALL")));
    // Bands are kept in lower case, the form in which "20m" is compared elsewhere.
    e.band = Lower_ascii(text("BAND"));
    e.freq = text("FREQ");
    e.date = text("QSO_DATE");
    e.time = text("TIME_ON");
    e.rst_sent = text("RST_SENT");
    e.rst_rcvd = text("RST_RCVD");
    const std::string stx = text("STX");
    // At most eight digits are converted, so the value cannot overflow an int. Anything else,
    // including a missing STX, gives serial 0 instead of an exception.
    e.serial = all_digits(stx) && stx.size() < 9 ? std::stoi(stx) : 0;
    e.sent_exchange = text("STX_STRING");
    e.rcvd_exchange = text("SRX_STRING");
    e.contest_id = text("CONTEST_ID");
    // SRX_STRING is preferred because it keeps the exchange as received; SRX serves only for a
    // record without it.
    if (e.rcvd_exchange.empty()) e.rcvd_exchange = text("SRX");
    return e;
}

struct JournalFile {
    std::vector<ContestEntry> entries;
    bool exists = false;
    bool cut_off = false;  // a crash left a record unfinished at the end
    int64_t size = 0;      // bytes
};

// The whole file as it stands; the caller holds its lock.
Outcome read_journal_file(Station& s, const std::string& name, JournalFile& out)
{
    out = {};
    const std::filesystem::path path = data_path(s, name);
    FileReader reader(s, path);
    if (!reader.open()) {
        // A journal that does not exist yet is no failure: the result is empty with exists false,
        // and append() then creates the file.
        if (reader.error() == ENOENT) return {};
        return Outcome::failure(reader.error(), path.string());
    }
    out.exists = true;
    std::string bytes;
    char block[65536];
    for (;;) {
        const ssize_t n = reader.read(block, sizeof block);
        // A failed read must not come back with error number 0, so EIO stands in when the reader
        // gives none.
        if (n < 0) return Outcome::failure(reader.error() ? reader.error() : EIO, path.string());
        if (n == 0) break;
        bytes.append(block, static_cast<size_t>(n));
    }
    out.size = static_cast<int64_t>(bytes.size());
    const AdifContent content = Read_adi(bytes);
    for (const AdifRecord& r : content.records) out.entries.push_back(entry_of(r));
    // Bytes after the last record's line end are what a killed append left.
    out.cut_off = content.unfinished || (!bytes.empty() && !bytes.ends_with("\r\n"));
    return {};
}

Outcome lock_failure(Station& s, const std::string& name, const FileLock& lock, bool change)
{
    return Outcome::failure_because(Lock_failure_text(s, name, lock.error(), change));
}

}  // namespace

// The name follows from the contest's id alone, so programs logging the same contest in the same
// directory meet at the same file and lock.
std::string Journal_name(const Contest& contest) { return "contest-" + std::string(contest.id) + ".adi"; }

std::string Journal_record(const Contest& contest, const ContestEntry& e)
{
    std::string out;
    add_field(out, "CALL", e.call);
    add_field(out, "QSO_DATE", e.date);
    add_field(out, "TIME_ON", e.time);
    add_field(out, "BAND", e.band);
    add_field(out, "FREQ", e.freq);
    add_field(out, "MODE", "RTTY");
    add_field(out, "RST_SENT", e.rst_sent);
    add_field(out, "RST_RCVD", e.rst_rcvd);
    add_field(out, "CONTEST_ID", contest.id);
    add_field(out, "STX", std::to_string(e.serial));
    add_field(out, "STX_STRING", e.sent_exchange);
    const std::string_view rcvd = Trim_blanks(e.rcvd_exchange);
    // SRX carries the plain number and SRX_STRING the text: "007" is written as 7 and as "007".
    // Taking nine digits at most keeps stol from overflowing even where long has 32 bits.
    if (all_digits(rcvd)) add_field(out, "SRX", std::to_string(std::stol(std::string(rcvd.substr(0, 9)))));
    add_field(out, "SRX_STRING", rcvd);
    out += "<EOR>\r\n";
    return out;
}

Outcome Read_contest_journal(Station& s)
{
    const Contest* contest = contest_in_force(s.contest);
    // Cleared before anything can fail, so an error leaves an empty, unread journal and not the
    // entries of a contest chosen earlier. With no contest in force that is also the successful
    // result.
    s.contest.journal.clear();
    s.contest.journal_read = false;
    if (!contest) return {};
    const std::string name = Journal_name(*contest);
    const FileLock lock(s, name, LockKind::Shared);
    if (!lock.held()) return lock_failure(s, name, lock, false);
    JournalFile file;
    if (Outcome read = read_journal_file(s, name, file); !read) return read;
    s.contest.journal = std::move(file.entries);
    s.contest.journal_read = true;
    return {};
}

ContestJournalAppend::ContestJournalAppend(Station& s)
    : s_(s),
      contest_(contest_in_force(s.contest)),
      name_(contest_ ? Journal_name(*contest_) : std::string())
{
    // Without a contest there is no file to lock and lock_ stays empty; append() therefore tests
    // contest_ before it touches the lock.
    if (contest_) lock_.emplace(s, name_, LockKind::Exclusive);
}

Outcome ContestJournalAppend::append(ContestEntry& entry)
{
    if (!contest_) return Outcome::failure_because("no contest in force");
    if (!lock_->held()) return lock_failure(s_, name_, *lock_, true);
    JournalFile file;
    if (Outcome read = read_journal_file(s_, name_, file); !read) return read;
    // The serial comes from the file, so that two programs logging the same contest never share one.
    s_.contest.journal = std::move(file.entries);
    s_.contest.journal_read = true;
    // next_serial works on the contest state, so the fresh entries must be in place first. The
    // sent exchange below in turn needs the serial.
    entry.serial = next_serial(s_.contest);
    entry.call = Upper_ascii(Trim_blanks(entry.call));
    entry.sent_exchange = sent_exchange(*contest_, s_.contest, entry.serial);
    entry.contest_id = std::string(contest_->id);
    const std::string record = Journal_record(*contest_, entry);
    const std::filesystem::path path = data_path(s_, name_);
    std::string whole(kJournalHeader);
    if (file.exists && !file.cut_off) {
        // The length before the new record is what take_back() cuts the file back to.
        size_before_ = file.size;
        if (!Append_text(s_, name_, record)) return Outcome::failure(errno, path.string());
    } else {
        // A new journal, or one a crash cut off: written whole beside it and renamed into place.
        for (const ContestEntry& e : s_.contest.journal) whole += Journal_record(*contest_, e);
        // Measured after the header and the old records but before the new one, so that undoing
        // the append leaves a complete journal. For a new file this is the length of the header
        // alone.
        size_before_ = static_cast<int64_t>(whole.size());
        whole += record;
        FileReplacement out(s_, name_, 0644);
        if (!out.open() || !out.write(whole) || !out.commit(false)) return Outcome::failure(out.error(), path.string());
    }
    // The mirror gains the entry only once the file holds it; the failure paths above return
    // before this.
    s_.contest.journal.push_back(entry);
    return {};
}

Outcome ContestJournalAppend::take_back()
{
    // A negative size means that there is nothing to undo. It is set back to -1 after a successful
    // cut, so a second call does not remove an older contact.
    if (size_before_ < 0) return {};
    if (Outcome cut = truncate_file(s_, name_, size_before_); !cut) return cut;
    size_before_ = -1;
    if (!s_.contest.journal.empty()) s_.contest.journal.pop_back();
    return {};
}

Outcome Append_contest_entry(Station& s, ContestEntry& entry)
{
    ContestJournalAppend append(s);
    // The lock is released on return, so an entry written this way can no longer be taken back.
    return append.append(entry);
}

ContestContacts::ContestContacts(Station& s)
{
    // The journals of the contests in the table, and those set aside after earlier events.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(s.directory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The pattern matches both "contest-ID.adi" and the names Start_new_journal gives,
        // "contest-ID-DATE.adi".
        if (!name.starts_with("contest-") || !name.ends_with(".adi")) continue;
        const FileLock lock(s, name, LockKind::Shared);
        JournalFile file;
        // A journal that cannot be locked or read is passed over without a message; its contacts
        // are merely exported without contest fields.
        if (!lock.held() || !read_journal_file(s, name, file)) continue;
        for (const ContestEntry& e : file.entries) {
            if (e.contest_id.empty()) continue;
            // The key is call, date and time, such as "CALL 20240210 143205". When two entries
            // share a key, the one read later replaces the fields of the earlier.
            std::vector<AdifField>& f = by_contact_[e.call + " " + e.date + " " + e.time];
            f = {{"CONTEST_ID", cp1252_to_utf8(e.contest_id)}, {"STX", std::to_string(e.serial)}};
            if (!e.sent_exchange.empty()) f.push_back({"STX_STRING", cp1252_to_utf8(e.sent_exchange)});
            // Up to nine digits are converted, which fits a 32-bit long; an exchange such as "5
            // MA" is given as SRX_STRING only.
            if (all_digits(e.rcvd_exchange) && e.rcvd_exchange.size() < 10)
                f.push_back({"SRX", std::to_string(std::stol(e.rcvd_exchange))});
            if (!e.rcvd_exchange.empty()) f.push_back({"SRX_STRING", cp1252_to_utf8(e.rcvd_exchange)});
        }
    }
}

void ContestContacts::add_fields(std::vector<AdifField>& fields) const
{
    if (by_contact_.empty()) return;
    const auto data = [&](std::string_view name) {
        for (const AdifField& f : fields)
            if (f.name == name) return Upper_ascii(f.data);
        return std::string();
    };
    // The key is put together as in the constructor, so a contact matches only when date and time
    // have the same form and digits, seconds included. Without a match the fields stay as they
    // are.
    const auto found = by_contact_.find(data("CALL") + " " + data("QSO_DATE") + " " + data("TIME_ON"));
    if (found != by_contact_.end()) fields.insert(fields.end(), found->second.begin(), found->second.end());
}

Outcome Start_new_journal(Station& s, std::string& set_aside)
{
    set_aside.clear();
    const Contest* contest = contest_in_force(s.contest);
    if (!contest) return Outcome::failure_because("no contest in force");
    const std::string name = Journal_name(*contest);
    // Held until the function returns, so no other program can append between the reading and the
    // renaming.
    const FileLock lock(s, name, LockKind::Exclusive);
    if (!lock.held()) return lock_failure(s, name, lock, true);
    JournalFile file;
    if (Outcome read = read_journal_file(s, name, file); !read) return read;
    // A journal without entries is not moved, and set_aside stays empty to tell the caller so.
    if (!file.entries.empty()) {
        const std::string stem = "contest-" + std::string(contest->id) + "-" + file.entries.front().date;
        std::string aside = stem + ".adi";
        // The name takes the date of the first contact. If that name is in use, "-2", "-3" and so
        // on are tried, since the renaming would replace an earlier journal.
        for (int n = 2; File_exists(s, aside); ++n) aside = stem + "-" + std::to_string(n) + ".adi";
        try {
            Rename_replacing(s, name, aside);
        } catch (const IoFailure& f) {
            return Outcome::failure(f.error_number(), data_path(s, name).string());
        }
        set_aside = aside;
    }
    // After a renaming the file is gone, so the next append starts a new one with its header; the
    // mirror is emptied to agree with that.
    s.contest.journal.clear();
    s.contest.journal_read = true;
    return {};
}

void Report_journal_failure(Station& s, const Outcome& failure)
{
    report_problem_to_write(s);
    s.messages.error(failure.reason());
}

}  // namespace kavolin
