#pragma once
// A contact recorded under a contest: the dupe question, then its line in the contest journal,
// before the log book's record is written.
#include <string>
#include <string_view>

#include "logbook/contests.h"
#include "logbook/log_file.h"

namespace kavolin {

struct Station;

// The caption of the received exchange's field in the log area.
constexpr const char* kExchangeCaptionEnglish = "Rcvd exch";
constexpr const char* kExchangeCaptionFrench = "Éch. reçu";

// The journal's entry for the contact in `q` (the log book's fields) and the received exchange.
ContestEntry Contest_entry_of(const QsoFields& q, const std::string& rcvd_exchange);

// "DUPE" beside Call, in the station's language; empty when the call is no dupe or no contest is in force.
std::string Dupe_mark(const Station& s, const std::string& call, const std::string& freq_text);

// The Contest window's OK: the contest (an id of the table, or empty for none) and the fixed
// exchange put in force over any command-line choice, written to kavolin.conf, and the journal
// read. False when kavolin.conf could not be written (after its message); the choice then holds
// for the run.
bool Choose_contest(Station& s, std::string_view id, const std::string& my_exchange);

// `log worked`'s line under a contest: with a band, "DUPE in CQ-WPX-RTTY on 20m" or "not a dupe
// ..."; without one, the bands the call was worked on in the contest.
std::string Contest_worked_line(const Station& s, const std::string& call, const std::string& band);

// Under a contest, a clicked word that is no call, report, name or locator: a number (a serial,
// a zone) becomes the received exchange; a state or province after a zone alone joins it
// (CQ-WW-RTTY), or is the exchange itself (ARRL-RTTY). Returns kExchangeField, or 0 when the word
// is none of these or no contest is in force.
int Pick_contest_exchange(Station& s, std::string_view word);

// The save of a contest contact in place of Append_QSO: asks before a dupe, then, under the log
// book's lock and the journal's, takes the serial and writes the journal's line, then the log
// book's record. The journal's line goes first, so that a contact whose serial went out is never
// missing from the Cabrillo log; it is taken back when the log book refuses the record. False
// (nothing written) when the operator declines the dupe or a write fails (after its message).
bool Record_contest_QSO(Station& s, const QsoFields& q);

}  // namespace kavolin
