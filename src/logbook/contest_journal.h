#pragma once
// The contest journal: every contact of a contest, with what the log book's record has no room
// for (the contest, the serials and exchanges, the band), in an ADIF file of our own in the data
// folder, one per contest ("contest-CQ-WPX-RTTY.adi"). The log book's record stays as the sibling
// program reads it; the journal is what the serial, the dupes and the Cabrillo log are read from.
//
// Written as the log book is: under an exclusive lock beside it from the read to the write, one
// record a line appended and on disk before the contact counts as recorded, and a file cut off by
// a crash rewritten whole beside it and renamed into place before anything is added to it.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "logbook/adif_values.h"

#include "logbook/contests.h"
#include "logbook/file_lock.h"
#include "station/outcome.h"

namespace kavolin {

struct Station;

std::string Journal_name(const Contest& contest);

// One contact as its journal line: ADIF fields, <EOR>, CR LF.
std::string Journal_record(const Contest& contest, const ContestEntry& entry);

// The journal of the contest in force into s.contest.journal, under its shared lock. A journal
// not there yet is an empty one; a last record cut off by a crash is left out.
Outcome Read_contest_journal(Station& s);

// An append to the journal of the contest in force, its exclusive lock held from the read to the
// end of the object, so that the log book's record can follow under the same lock and the entry
// be taken back when the log book refuses it.
class ContestJournalAppend {
public:
    explicit ContestJournalAppend(Station& s);
    ContestJournalAppend(const ContestJournalAppend&) = delete;
    ContestJournalAppend& operator=(const ContestJournalAppend&) = delete;

    // Takes the next serial for `entry` (one past the highest in the file, whoever wrote it),
    // makes its sent exchange, and appends it, on disk before it returns. On success the entry is
    // also the last of s.contest.journal.
    Outcome append(ContestEntry& entry);
    // The entry appended, removed again; the journal is as it was before, whole records only.
    Outcome take_back();

private:
    Station& s_;
    const Contest* contest_;
    std::string name_;
    std::optional<FileLock> lock_;  // none outside a contest
    int64_t size_before_ = -1;  // bytes of the journal without the entry appended
};

// One append, the lock let go at once.
Outcome Append_contest_entry(Station& s, ContestEntry& entry);

// A new event of the contest in force starts from an empty journal: the journal is renamed,
// under its lock, after the date of its first contact ("contest-CQ-WPX-RTTY-20270109.adi", then
// "-2", "-3" ... when that name is taken), so that the serial starts at 001 again and the earlier
// event's contacts stay on disk (and in the ADIF exports). `set_aside` gets the new name; a
// journal that holds no contact is left where it is, and is no failure.
Outcome Start_new_journal(Station& s, std::string& set_aside);

// The contest contacts of every journal in the data folder, by call, date and time, for the log
// book's ADIF exports: a record they match gains CONTEST_ID and the serials and exchanges.
class ContestContacts {
public:
    // Journals that cannot be read add nothing: the export goes out as the log book has it.
    explicit ContestContacts(Station& s);
    void add_fields(std::vector<AdifField>& fields) const;

private:
    std::unordered_map<std::string, std::vector<AdifField>> by_contact_;
};

// "Problem to write file" and our line with the reason, in the station's language.
void Report_journal_failure(Station& s, const Outcome& failure);

}  // namespace kavolin
