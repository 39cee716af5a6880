/*
 * Converts the records of an ADIF file into fixed log fields, then appends those the log does not
 * yet hold. The work has two stages that must run in this order: Read_import_file streams the file
 * through Log_fields_of into an ImportedFile without touching the log, and Take_in_import judges
 * that result and writes under the log's lock. Import_ADIF chains the two, while a caller wanting
 * progress or cancelling runs them itself with an ImportProgress. Contact_key decides what counts
 * as the same contact, both against the log and within the file. Counts gathered in either stage
 * meet in ImportSummary, which the last functions turn into text in the operator's language.
 */
#include "logbook/adif_import.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "logbook/adif_reader.h"
#include "logbook/adif_values.h"
#include "logbook/file_helpers.h"
#include "logbook/log_lock.h"
#include "station/callsign.h"
#include "station/cp1252.h"
#include "station/cp1252_transliteration.h"
#include "station/language.h"
#include "station/station.h"

namespace kavolin {

namespace {

// An empty text does not count as digits. Comparing with '0' and '9' directly keeps the test
// independent of the locale and well defined for bytes above 0x7F.
bool digits_only(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads `count` digits starting at `at`. Nothing is checked here: callers must first have verified
// the length and digits_only, and they ask for four digits at most, so the sum cannot overflow.
int32_t number(std::string_view digits, size_t at, size_t count)
{
    int32_t n = 0;
    for (size_t i = at; i < at + count; ++i) n = n * 10 + (digits[i] - '0');
    return n;
}

// dd/mm/yy of a QSO_DATE (YYYYMMDD), or empty.
std::string log_date(std::string_view qso_date)
{
    qso_date = Trim_blanks(qso_date);
    if (qso_date.size() != 8 || !digits_only(qso_date)) return {};
    const int32_t year = number(qso_date, 0, 4), month = number(qso_date, 4, 2), day = number(qso_date, 6, 2);
    if (!Is_adif_date(year, month, day)) return {};
    char buffer[32];
    // The century is dropped because the log keeps two-digit years: 20240305 becomes 05/03/24.
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%02d", day, month, year % 100);
    return buffer;
}

// hh:mm:ss of a TIME_ON (HHMM or HHMMSS, colons allowed), or empty.
std::string log_time(std::string_view time_on)
{
    std::string t;
    // Colons are removed before the length is tested, so "09:05" and "0905" both arrive as four
    // digits and give 09:05:00.
    for (char c : Trim_blanks(time_on))
        if (c != ':') t += c;
    if ((t.size() != 4 && t.size() != 6) || !digits_only(t)) return {};
    const int32_t h = number(t, 0, 2), m = number(t, 2, 2), sec = t.size() == 6 ? number(t, 4, 2) : 0;
    if (h > 23 || m > 59 || sec > 59) return {};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", h, m, sec);
    return buffer;
}

// A text for one line of the log: control characters (line breaks of a multi-line note
// among them) a single blank, "|" a "/", no blanks at either end.
std::string one_line(std::string_view cp1252)
{
    std::string out;
    out.reserve(cp1252.size());
    // A blank is only remembered here and written when a later visible character follows. Runs
    // therefore shrink to one blank, leading ones vanish because `out` is still empty, and
    // trailing ones are never written: " a \r\n b|c " gives "a b/c".
    bool blank = false;
    for (char c : cp1252) {
        // Without the cast, accented Windows-1252 bytes would be negative where char is signed and
        // would pass for control characters.
        const bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        if (control || c == ' ') {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c == '|' ? '/' : c;
    }
    return out;
}

// The _INTL form of a text field first: it holds what the plain one could only approach.
std::string_view text_of(const AdifRecord& r, const std::string& name)
{
    // An _INTL field holding nothing but blanks counts as absent, so the plain field is still
    // used.
    const std::string_view intl = Trim_blanks(r[name + "_INTL"]);
    return intl.empty() ? r[name] : intl;
}

// The standard fields win: QSL_SENT "Y" gives S, QSL_RCVD "Y" or "V" gives R, in any case, so "N"
// with "v" gives "R". The log's own QSL field is consulted only when neither of them says yes, and
// "Y" stands in when that is blank too.
std::string log_qsl(const AdifRecord& r)
{
    const std::string sent = Upper_ascii(Trim_blanks(r["QSL_SENT"]));
    const std::string received = Upper_ascii(Trim_blanks(r["QSL_RCVD"]));
    const bool s = sent == "Y", rc = received == "Y" || received == "V";
    if (s || rc) return std::string(s ? "S" : "") + (rc ? "R" : "");
    const std::string_view own = Trim_blanks(r["QSL"]);
    return own.empty() ? "Y" : std::string(own);
}

}  // namespace

ImportedContact Log_fields_of(const AdifRecord& r, Cp1252Transliteration& text)
{
    ImportedContact c;
    // The order matters: widths count Windows-1252 bytes, so the text is converted first (é
    // shrinks from two bytes to one), then its blanks are collapsed, and only then is it measured.
    // `cut` is set if any field overflows and is never reset, so it speaks for the whole contact.
    const auto put = [&](QsoField field, std::string_view utf8) {
        std::string t = one_line(text.convert(utf8));
        const auto width = static_cast<size_t>(kFieldWidth[field]);
        if (t.size() > width) {
            t.resize(width);
            c.cut = true;
        }
        c.fields[field] = std::move(t);
    };
    // The ADIF name is tried first and the log's own column name only when that is blank, which
    // lets files of both layouts through the same code.
    const auto first_of = [&](const char* name, const char* own_layout_name) {
        const std::string_view v = Trim_blanks(r[name]);
        return v.empty() ? r[own_layout_name] : v;
    };

    std::vector<std::string> note;
    const std::string date = log_date(r["QSO_DATE"]);
    const std::string time = log_time(r["TIME_ON"]);
    c.dated = !date.empty() && !time.empty();
    // A time without a date leaves UTC empty, and a date without a time stands alone. Both
    // together give 17 characters, such as "05/03/24 14:07:00". The text is plain ASCII built
    // above, so it does not go through `put`.
    c.fields[UTC] = date.empty() ? "" : time.empty() ? date : date + " " + time;
    // What did not read stays in the contact, for the operator to mend.
    if (date.empty() && !Trim_blanks(r["QSO_DATE"]).empty()) note.push_back("QSO_DATE " + std::string(r["QSO_DATE"]));
    // A time that reads is kept too when the date does not: the operator can mend the date alone.
    if ((time.empty() || date.empty()) && !Trim_blanks(r["TIME_ON"]).empty())
        note.push_back("TIME_ON " + std::string(r["TIME_ON"]));

    put(CALL, upper_callsign(r["CALL"]));
    put(NAME, text_of(r, "NAME"));
    put(FREQ, Log_frequency(r["FREQ"], r["BAND"]));
    // The submode is the more precise of the two: MODE "SSB" with SUBMODE "USB" is logged as
    // "USB".
    const std::string_view submode = Trim_blanks(r["SUBMODE"]);
    put(MODE, submode.empty() ? r["MODE"] : submode);
    put(UR_RST, first_of("RST_SENT", "UR RST"));
    put(MY_RST, first_of("RST_RCVD", "MY RST"));
    put(QSL, log_qsl(r));

    // Blank parts are dropped before joining, so no stray "; " appears: QTH "Lyon", no comment and
    // an unreadable date "2024" give "Lyon; QSO_DATE 2024". The width is applied to the joined
    // text, not to its parts.
    std::vector<std::string> parts;
    for (const std::string_view part : {text_of(r, "QTH"), r["GRIDSQUARE"], text_of(r, "COMMENT"), text_of(r, "NOTES"),
                                        r["QTH_NOTE"]})
        if (!Trim_blanks(part).empty()) parts.emplace_back(Trim_blanks(part));
    parts.insert(parts.end(), note.begin(), note.end());
    std::string joined;
    for (const std::string& p : parts) joined += (joined.empty() ? "" : "; ") + p;
    put(QTH_NOTE, joined);
    return c;
}

std::string Contact_key(const QsoFields& fields)
{
    // The first 14 characters of "05/03/24 14:07:33" are "05/03/24 14:07", so seconds do not
    // distinguish contacts. A shorter or empty UTC is taken whole: contacts of one call without a
    // date share one key.
    return Upper_ascii(Trim_blanks(fields[CALL])) + '\t' + fields[UTC].substr(0, 14);
}

std::vector<std::string> Import_summary_lines(uint8_t langue, const ImportSummary& summary)
{
    const bool english = langue == kEnglish;
    const auto count = [&](int32_t n, const char* en_one, const char* en_many, const char* fr_one, const char* fr_many) {
        return std::to_string(n) + " " + (english ? (n == 1 ? en_one : en_many) : (n == 1 ? fr_one : fr_many));
    };
    // The line for added contacts is present even at zero, so the list is never empty. Both
    // languages use the singular for exactly 1 and the plural otherwise, zero included.
    std::vector<std::string> lines{count(summary.added, "contact added", "contacts added", "contact ajouté",
                                         "contacts ajoutés")};
    if (summary.skipped)
        lines.push_back(count(summary.skipped, "skipped, already in the log", "skipped, already in the log",
                              "ignoré, déjà dans le carnet", "ignorés, déjà dans le carnet"));
    if (summary.cut)
        lines.push_back(count(summary.cut, "cut to fit the log's fields", "cut to fit the log's fields",
                              "coupé pour tenir dans les champs du carnet",
                              "coupés pour tenir dans les champs du carnet"));
    if (summary.undated)
        lines.push_back(count(summary.undated, "without a readable date or time", "without a readable date or time",
                              "sans date ou heure lisible", "sans date ou heure lisible"));
    if (summary.no_room)
        lines.push_back(count(summary.no_room, "not added: the log is full", "not added: the log is full",
                              "non ajouté : le carnet est plein", "non ajoutés : le carnet est plein"));
    if (summary.no_call)
        lines.push_back(count(summary.no_call, "refused: no call", "refused: no call", "refusé : sans indicatif",
                              "refusés : sans indicatif"));
    if (summary.impossible_length)
        lines.push_back(count(summary.impossible_length, "refused: a field longer than any file can hold",
                              "refused: a field longer than any file can hold",
                              "refusé : un champ plus long qu'aucun fichier ne peut en contenir",
                              "refusés : un champ plus long qu'aucun fichier ne peut en contenir"));
    if (summary.unfinished)
        lines.push_back(english ? "The file ends inside a contact, as a write cut off leaves it: that contact is left out"
                                : "Le fichier s'arrête au milieu d'un contact, comme une écriture interrompue le laisse : "
                                  "ce contact est laissé de côté");
    return lines;
}

namespace {

// The callers pass only the predicate, starting at its verb, in both languages. The path before it
// and the closing words are added here.
void nothing_imported(Station& s, const std::string& path, const std::string& english, const std::string& french)
{
    s.messages.error(s.Langue == kEnglish ? "The file " + path + " " + english + ", so nothing is imported."
                                          : "Le fichier " + path + " " + french + ", rien n'est donc importé.");
}

// The records the file adds to the log, chosen under its lock.
struct NewRecords {
    // Lines in the log's record format, in file order. The two counts below cover these records
    // alone, not contacts that were skipped or found no room.
    std::vector<std::string> records;
    int32_t cut = 0;
    int32_t undated = 0;
};

// A log that holds this many records is set aside at the next start as one that is full; an
// import stops one short of it.
constexpr int32_t kImportRoom = kLogCapacity - 1;

NewRecords not_yet_in_the_log(const LogBook& log, const std::vector<ImportedContact>& contacts, ImportSummary& summary)
{
    std::unordered_set<std::string> known;
    known.reserve(static_cast<size_t>(log.Record_count()) + contacts.size());
    // Records marked deleted are left out of the known keys, so a contact deleted from the log can
    // be imported again.
    for (const std::string& record : log.Log_table)
        if (record[0] != Deleted_mark) known.insert(Contact_key(Split_record(record)));
    NewRecords fresh;
    // With the log four records below kLogCapacity, room is 3. The lower bound of 0 covers a log
    // already past the limit, which would otherwise give a negative room.
    const int32_t room = std::max(0, kImportRoom - log.Record_count());
    for (const ImportedContact& c : contacts) {
        // Inserting the key both tests and records it, so a second copy within the file is caught
        // like one already in the log. This test comes before the one for room: a contact the log
        // already has counts as skipped even when the log is full.
        if (!known.insert(Contact_key(c.fields)).second) {
            ++summary.skipped;
        } else if (static_cast<int32_t>(fresh.records.size()) >= room) {
            ++summary.no_room;
        } else {
            fresh.records.push_back(Make_record(c.fields));
            fresh.cut += c.cut ? 1 : 0;
            fresh.undated += c.dated ? 0 : 1;
        }
    }
    return fresh;
}

}  // namespace

ImportedFile Read_import_file(const Station& s, const std::string& path, ImportProgress* progress)
{
    ImportedFile file;
    FileReader in(s, path);
    if (!in.open()) {
        file.error = in.error();
        return file;
    }
    // The total is set before the first read, so a watching thread can relate `done` to it from
    // the start.
    if (progress) progress->total = in.size();
    Cp1252Transliteration text;
    const AdifSource source = [&](char* buffer, size_t size) -> int64_t {
        // Returning 0 looks like the end of the file to the reader, which stops it even when no
        // record is complete yet. The record callback below tests the flag as well, to stop
        // between records of a block already read.
        if (progress && progress->cancel.load()) return 0;
        const ssize_t n = in.read(buffer, size);
        if (n < 0) file.error = in.error();
        if (progress && n > 0) progress->done += n;
        return n;
    };
    file.read = Read_adif_stream(source, [&](AdifRecord&& record) {
        if (progress && progress->cancel.load()) return false;
        // Counted before any test, so a file whose contacts all lack a call is reported with its
        // refusals rather than as holding no contact.
        ++file.records;
        ImportedContact contact = Log_fields_of(record, text);
        // A contact without a call is no contact the log can tell from another.
        if (Trim_blanks(contact.fields[CALL]).empty()) ++file.no_call;
        // More than a log holds can only be counted.
        else if (file.contacts.size() >= static_cast<size_t>(kLogCapacity)) ++file.past_room;
        else file.contacts.push_back(std::move(contact));
        return true;
    });
    // The flag is read once more at the end: a Cancel that arrives after the last record still
    // discards the import.
    file.cancelled = progress && progress->cancel.load();
    return file;
}

// The checks run from the outside in: a cancelled read ends silently, then come read errors, then
// faults of form, then an empty file. Each refusal returns before the lock is taken, and all but
// the cancelled one show a message.
bool Take_in_import(Station& s, const std::string& path, const ImportedFile& file, ImportSummary& summary)
{
    summary = {};
    if (file.cancelled) return false;
    if (file.error != 0) {
        report_io_failure(s, IoFailure(utf8_to_cp1252(path), file.error, std::filesystem::path(path)));
        return false;
    }
    if (file.read.too_many_attributes) {
        const std::string line = std::to_string(file.read.fault_line), most = std::to_string(kMostAdxAttributes);
        nothing_imported(s, path, "has an element of more than " + most + " attributes (line " + line + "), as no ADIF file has",
                         "a un élément de plus de " + most + " attributs (ligne " + line + "), ce qu'aucun fichier ADIF n'a");
        return false;
    }
    if (file.read.ill_formed) {
        const std::string line = std::to_string(file.read.fault_line);
        nothing_imported(s, path, "is not well-formed XML (fault on line " + line + ")",
                         "n'est pas du XML bien formé (faute à la ligne " + line + ")");
        return false;
    }
    // Contacts refused for their length, or one cut off by the end of the file, are enough to go
    // on: the operator then gets a summary that names them.
    if (file.records == 0 && file.read.impossible_length == 0 && !file.read.unfinished) {
        nothing_imported(s, path, "holds no ADIF contact", "ne contient aucun contact ADIF");
        return false;
    }
    summary.unfinished = file.read.unfinished;
    summary.no_call = file.no_call;
    summary.impossible_length = file.read.impossible_length;
    summary.no_room = file.past_room;

    // The counts made under the lock go into a copy, so a failed append leaves `summary` with the
    // read's counts and `added` at 0.
    ImportSummary counted = summary;
    NewRecords fresh;
    const bool appended = Change_log(s, [&] {
        // What is in the log is what the file holds now, another program's changes included.
        if (!Log_matches_table(s)) Take_in_rewritten_log(s);
        // Starting again from the read's counts keeps `skipped` and `no_room` from being added
        // twice should this step run more than once.
        counted = summary;
        // Must follow the refresh above, since both the known keys and the room left are taken
        // from the table in memory.
        fresh = not_yet_in_the_log(s.log, file.contacts, counted);
        // All of them or none; a log that cannot be brought in step is refused there, with its message.
        return Append_records(s, fresh.records);
    });
    if (!appended) return false;
    summary = counted;
    summary.added = static_cast<int32_t>(fresh.records.size());
    summary.cut = fresh.cut;
    summary.undated = fresh.undated;
    // This follows a successful append and does not change the result. With room for 3 and 5 new
    // contacts, 3 are added, `no_room` is 2 and the function still returns true.
    if (summary.no_room > 0)
        s.messages.error(choose(s.Langue, "No more room on the \"log\" file to write a new QSO.",
                                "Plus de place dans le fichier \"log\" pour écrire un nouveau QSO."));
    return true;
}

bool Import_ADIF(Station& s, const std::string& path, ImportSummary& summary)
{
    // No ImportProgress is passed, so this path cannot be cancelled and returns only when the
    // import is done.
    return Take_in_import(s, path, Read_import_file(s, path), summary);
}

void Report_import_summary(Station& s, const ImportSummary& summary)
{
    std::string text;
    // The line break goes before each line except the first, so the box does not end in an empty
    // line.
    for (const std::string& line : Import_summary_lines(s.Langue, summary)) text += (text.empty() ? "" : "\n") + line;
    s.messages.information(text);
}

}  // namespace kavolin
