/*
 * Connects the log's entry fields with the contest in force: it builds journal entries, answers
 * whether a call was worked, fills the received exchange from clicked words and saves a contact to
 * both journal and log book. Record_contest_QSO is the main path: it builds the entry, refreshes
 * the journal, asks about a dupe, locks, appends to the journal and then to the log book. The
 * contest state in the Station is shared by these functions, and the dupe checks depend on its
 * journal.
 */
#include "logbook/contest_entry.h"

#include <algorithm>

#include "logbook/adif_values.h"
#include "logbook/contest_journal.h"
#include "logbook/log_lock.h"
#include "logbook/qso_entry.h"
#include "station/cp1252.h"
#include "station/language.h"
#include "station/station.h"

namespace kavolin {

namespace {

// Every RTTY contest report is 599; an empty field means the operator did not bother to type it.
std::string report_or_599(std::string_view field)
{
    const std::string_view t = Trim_blanks(field);
    return t.empty() ? std::string("599") : std::string(t);
}

std::string dupe_question(const Station& s, const ContestEntry& e)
{
    // The entry holds Windows-1252 text while the question is put together in UTF-8.
    const std::string call = cp1252_to_utf8(e.call);
    const std::string band = e.band.empty() ? (s.Langue == kEnglish ? "an unknown band" : "une bande inconnue") : e.band;
    return s.Langue == kEnglish ? "DUPE: " + call + " was already worked on " + band +
                                      " in this contest. Record the contact again?"
                                : "DOUBLON : " + call + " a déjà été contacté sur " + band +
                                      " dans ce concours. Enregistrer le contact encore une fois ?";
}

}  // namespace

ContestEntry Contest_entry_of(const QsoFields& q, const std::string& rcvd_exchange)
{
    ContestEntry e;
    e.call = Upper_ascii(Trim_blanks(q[CALL]));
    e.freq = Read_frequency(q[FREQ]).freq;
    // The band is read from the text itself, not from e.freq, because "20m" names a band but gives
    // no frequency. Such an entry keeps an empty freq with the band "20m".
    e.band = band_of_frequency(q[FREQ]);
    // "dd/mm/yy hh:mm:ss"
    const std::string& t = q[UTC];
    // The last piece taken ends at character 17, so a shorter text leaves date and time empty.
    // "09/02/24 14:32:05" gives "20240209" and "143205"; the century is fixed at 20.
    if (t.size() >= 17) {
        e.date = "20" + t.substr(6, 2) + t.substr(3, 2) + t.substr(0, 2);
        e.time = t.substr(9, 2) + t.substr(12, 2) + t.substr(15, 2);
    }
    e.rst_sent = report_or_599(q[UR_RST]);
    e.rst_rcvd = report_or_599(q[MY_RST]);
    e.rcvd_exchange = std::string(Trim_blanks(rcvd_exchange));
    return e;
}

std::string Dupe_mark(const Station& s, const std::string& call, const std::string& freq_text)
{
    if (!is_dupe(s.contest, call, band_of_frequency(freq_text))) return {};
    return choose(s.Langue, "DUPE", "DOUBLON");
}

std::string Contest_worked_line(const Station& s, const std::string& call, const std::string& band)
{
    const Contest* contest = contest_in_force(s.contest);
    if (!contest) return {};
    const bool english = s.Langue == kEnglish;
    const std::string id(contest->id);
    // With a band the answer is a plain yes or no from is_dupe; without one, the journal is
    // searched for the bands on which the call appears.
    if (!band.empty()) {
        const bool dupe = is_dupe(s.contest, call, band);
        return english ? std::string(dupe ? "DUPE" : "not a dupe") + " in " + id + " on " + band
                       : std::string(dupe ? "DOUBLON" : "pas un doublon") + " dans " + id + " sur " + band;
    }
    std::string bands;
    const std::string wanted = Upper_ascii(Trim_blanks(call));
    for (const ContestEntry& e : s.contest.journal) {
        const std::string b = e.band.empty() ? "?" : e.band;
        // The blank in front and the comma behind make the search match whole names: with "12m"
        // already listed, " 2m," is not found in " 12m,", so 2m is still added. Bands thus appear
        // once each, in the order of their first contact, and an entry without a band shows as
        // "?".
        if (e.call == wanted && (" " + bands + ",").find(" " + b + ",") == std::string::npos)
            bands += (bands.empty() ? "" : ", ") + b;
    }
    if (bands.empty()) return english ? "not worked in " + id : "pas contacté dans " + id;
    return english ? "worked in " + id + " on " + bands : "contacté dans " + id + " sur " + bands;
}

int Pick_contest_exchange(Station& s, std::string_view word)
{
    const Contest* contest = contest_in_force(s.contest);
    const std::string w = Upper_ascii(Trim_blanks(word));
    if (!contest || w.empty() || w.size() > 5) return 0;
    const auto all = [&](auto test) { return std::all_of(w.begin(), w.end(), [&](char c) { return test(c); }); };
    const bool number = all([](char c) { return c >= '0' && c <= '9'; });
    const bool letters = w.size() >= 2 && w.size() <= 3 && all([](char c) { return c >= 'A' && c <= 'Z'; });
    std::string& exchange = s.log_fields.Rcvd_exch_edit;
    const std::string held(Trim_blanks(exchange));
    // One or two digits count as a zone still waiting for its state or province. With "5" held,
    // clicking "MA" gives "5 MA"; once that stands, the field no longer counts as a zone alone.
    const bool zone_alone = !held.empty() && held.size() <= 2 &&
                            std::all_of(held.begin(), held.end(), [](char c) { return c >= '0' && c <= '9'; });
    // A number replaces whatever the field held, including a zone already joined with a state.
    if (number) exchange = w;
    else if (letters && contest->cabrillo == CabrilloExchange::ZoneRegion && zone_alone) exchange = held + " " + w;
    else if (letters && contest->sent == SentExchange::FixedElseSerial) exchange = w;
    else return 0;
    return kExchangeField;
}

bool Choose_contest(Station& s, std::string_view id, const std::string& my_exchange)
{
    const Contest* contest = find_contest(id);
    // An id that find_contest does not know clears the contest, just as an empty id does.
    s.contest.id = contest ? std::string(contest->id) : std::string();
    s.contest.my_exchange = std::string(Trim_blanks(my_exchange));
    s.contest.overrides = {};
    static constexpr std::string_view kKeys[] = {"contest", "contest_exchange"};
    const bool written = write_own_settings(s, kKeys);
    // The journal is read even when the settings could not be written, because the choice holds
    // for this run. A read failure is reported but does not change the returned value.
    if (const Outcome read = Read_contest_journal(s); !read) s.messages.error(read.reason());
    return written;
}

bool Record_contest_QSO(Station& s, const QsoFields& q)
{
    // Not const: append() fills in the serial, the sent exchange and the contest id.
    ContestEntry entry = Contest_entry_of(q, s.log_fields.Rcvd_exch_edit);
    // Another program may have logged the call meanwhile: the question rests on the file. It is
    // asked before any lock is taken, since a box waiting for its answer would keep them.
    if (const Outcome read = Read_contest_journal(s); !read) {
        Report_journal_failure(s, read);
        return false;
    }
    // The question is put only for a dupe; declining it ends the save before a lock is taken or
    // anything is written.
    if (is_dupe(s.contest, entry.call, entry.band) && !s.messages.confirm(dupe_question(s, entry))) return false;
    // The log book's lock before the journal's, as the exports take them.
    const LogLock log_lock(s, LockKind::Exclusive);
    if (!log_lock.held()) {
        log_lock.report();
        return false;
    }
    // Constructing this takes the journal's lock. Both locks last until the function returns, and
    // the journal's is released first, being declared last.
    ContestJournalAppend journal(s);
    if (const Outcome written = journal.append(entry); !written) {
        Report_journal_failure(s, written);
        return false;
    }
    if (Append_QSO(s)) return true;
    // The journal is still locked here, so no other program that respects the lock can have added
    // a line after ours, and cutting the file back removes just this contact. If that fails too,
    // its reason is shown.
    if (const Outcome back = journal.take_back(); !back) s.messages.error(back.reason());
    return false;
}

}  // namespace kavolin
