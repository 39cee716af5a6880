/*
 * Works out what a log window displays from the log held in memory: page text, counters, paging
 * and filtering. The state it shares is Present_list, the record numbers on show, with
 * Last_displayed and Page_lines, which say what slice of that list is the page. Move_page only
 * shifts Last_displayed and the filters only shorten the list, so a caller asks for Show_page and
 * Show_counters again afterwards to see the effect. Positions in the list count from 1, while the
 * vector behind it counts from 0. Archive_page stands apart: it reads a file under the shared lock
 * and leaves that state alone.
 */
#include "logbook/log_view.h"

#include <algorithm>

#include "logbook/log_file.h"
#include "logbook/log_lock.h"
#include "station/callsign.h"
#include "station/language.h"
#include "station/station.h"

namespace kavolin {

namespace {

constexpr std::string_view kTitles =
    "     UTC/GMT     |     CALL      |     NAME         |    FREQ    |   MODE   |UR RST |MY RST |QSL|      QTH_NOTE";

// Filters work on what is still present, so a second one narrows the result of the first. Only a
// reload brings the dropped records back to the list; Log_table itself is not touched here.
template <typename Keep>
void narrow(LogBook& log, Keep keep)
{
    std::erase_if(log.Present_list, [&](int32_t r) { return !keep(std::string_view(log.record(r))); });
    Show_last_page(log);
}

}  // namespace

std::string Title_line()
{
    std::string t(kTitles);
    t.resize(kRecordLength, ' ');
    return t;
}

std::string Show_page(const LogBook& log)
{
    std::string page = Title_line() + "\r\n";
    // With Last_displayed 25 and Page_lines 10, q runs from 16 to 25 and reads list indexes 15 to
    // 24. An empty list, with both at 0, starts at 1 and ends at once, leaving the titles alone.
    for (int32_t q = log.Last_displayed - log.Page_lines + 1; q <= log.Last_displayed; ++q) {
        if (q < 1) continue;
        page += log.record(log.Present_list[static_cast<size_t>(q - 1)]);
        page += "\r\n";
    }
    return page;
}

LogCounters Show_counters(const Station& s)
{
    const std::string count = std::to_string(s.log.Present_count());
    // Without a plural the letter is replaced by a blank, so the text keeps its length: "1 record
    // of QSO". Zero counts as singular.
    const char* plural = s.log.Present_count() > 1 ? "s" : " ";
    const std::string last = std::to_string(s.log.Last_displayed);
    if (s.Langue == kEnglish)
        return {count + " record" + plural + " of QSO", "Number of the last displayed QSO: " + last};
    return {count + " enregistrement" + plural + " de QSO", "Numéro du dernier QSO affiché: " + last};
}

bool Move_page(LogBook& log, LogMove move)
{
    // A page that is not full already shows the whole list, so there is nowhere to go.
    if (log.Page_lines < Page_size) return false;
    int32_t& last = log.Last_displayed;
    const int32_t count = log.Present_count();
    switch (move) {
    case LogMove::Next_QSO:
        if (last >= count) return false;
        ++last;
        break;
    case LogMove::Previous_QSO:
        if (last <= log.Page_lines) return false;
        --last;
        break;
    case LogMove::Next_page:
        if (last >= count) return false;
        // The last page is kept full rather than cut short: from 20 in a list of 25, the next page
        // ends at 25 and shows 16 to 25, repeating five records.
        last = std::min(last + Page_size, count);
        break;
    case LogMove::Previous_page:
        if (last <= Page_size) return false;
        // Never below one full page: from 15 with pages of 10, 5 is raised to 10 and the page
        // shows 1 to 10.
        last = std::max(last - Page_size, Page_size);
        break;
    case LogMove::Debut: last = Page_size; break;
    case LogMove::Fin: last = count; break;
    }
    return true;
}

// Only the first two characters count. "07" gives 7 and "7" gives 7, but "7 " gives 0, because one
// character that is not a digit voids the pair.
int32_t Parse_pair(std::string_view text)
{
    text = text.substr(0, 2);
    if (text.empty()) return 0;
    int32_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
    }
    return v;
}

RecordDate Parse_date(std::string_view record)
{
    // Columns count from 1. The test keeps substr from throwing on a record shorter than the
    // column; such a part of the date reads as 0.
    auto pair_at = [&](size_t column) {
        return column - 1 < record.size() ? Parse_pair(record.substr(column - 1, 2)) : 0;
    };
    // Year first, then month and day: the defaulted comparison goes member by member, so 31/12/24
    // sorts before 01/01/25.
    return {pair_at(7), pair_at(4), pair_at(1)};
}

void Date_filter(LogBook& log, DateTest test, std::string_view jour, std::string_view mois, std::string_view annee)
{
    const RecordDate chosen{Parse_pair(annee), Parse_pair(mois), Parse_pair(jour)};
    narrow(log, [&](std::string_view record) {
        RecordDate d = Parse_date(record);
        switch (test) {
        case DateTest::Egal: return d == chosen;
        case DateTest::Superieur: return d >= chosen;
        case DateTest::Inferieur: return d <= chosen;
        }
        return false;
    });
}

void Call_filter(LogBook& log, std::string_view edit1)
{
    // Calls are stored in upper case, but older records and other programs' may not be.
    std::string wanted = upper_callsign(Trim_right(edit1));
    // The star has a meaning only as the last character. Alone it leaves an empty prefix, which
    // every call matches; an empty box, in contrast, matches only records whose call is blank.
    const bool prefix = !wanted.empty() && wanted.back() == '*';
    if (prefix) wanted.pop_back();
    const size_t column = static_cast<size_t>(kFieldColumn[CALL] - 1);
    const size_t width = static_cast<size_t>(kFieldWidth[CALL]);
    narrow(log, [&](std::string_view record) {
        const std::string call = upper_callsign(record.substr(column, width));
        if (prefix) return std::string_view(call).substr(0, wanted.size()) == wanted;
        return Trim_right(call) == wanted;
    });
}

bool Tout(Station& s) { return Load_log(s); }

bool Archive_page(Station& s, int32_t number, std::string& text)
{
    text.clear();
    // Held until the function returns, so that no program using the lock exclusively can replace
    // the archive during the read.
    const LogLock lock(s, LockKind::Shared);
    if (!lock.held()) {
        lock.report();
        return false;
    }
    int64_t lines = 0;
    // Lines beyond the capacity are still counted, though not kept: the count gives the number in
    // the closing line, 5 for an archive five lines over.
    const bool read = Read_archive_lines(s, number, [&](std::string_view line) {
        if (++lines <= kLogCapacity) {
            text += line;
            text += "\r\n";
        }
    });
    if (lines > kLogCapacity) {
        const std::string rest = std::to_string(lines - kLogCapacity), n = std::to_string(number);
        text += s.Langue == kEnglish ? "... " + rest + " more lines: \"kavolin log list --archive " + n + "\" lists them all.\r\n"
                                     : "... " + rest + " lignes de plus : \"kavolin log list --archive " + n +
                                           "\" les affiche toutes.\r\n";
    }
    return read;
}

const char* Progress_text(uint8_t langue, LogProgress p)
{
    switch (p) {
    case LogProgress::Filtered: return choose(langue, "Filtered!", "Filtré!");
    case LogProgress::Compressing: return choose(langue, "Compression in progress...", "Compression en cours...");
    case LogProgress::Compressed:
        return choose(langue, "Finished! Whole log presented", "Fini! Carnet complet présenté");
    case LogProgress::Archiving:
        return choose(langue, "File archiving in progress...", "Archivage du fichier en cours...");
    case LogProgress::Archived: return choose(langue, "File archiving finished!", "Archivage du fichier terminé!");
    case LogProgress::Exporting:
        return choose(langue, "File export in progress...", "Exportation du fichier en cours...");
    case LogProgress::Exported: return choose(langue, "File export finished!", "Exportation du fichier terminé!");
    }
    return "";
}

}  // namespace kavolin
