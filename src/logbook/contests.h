#pragma once
// The contests the program knows, one row each, and the contest in force. A row says what the
// sponsor calls the contest in a Cabrillo log, what each side sends after the report, and what
// makes a second contact a dupe; adding a contest is adding a row to kContests (contests.cpp).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kavolin {

// What the operator sends after the report.
enum class SentExchange : uint8_t {
    Serial,           // the serial number
    Fixed,            // the fixed exchange (a zone, a state)
    FixedElseSerial,  // the fixed exchange when there is one, else the serial (DX in a W/VE contest)
};

// What makes a second contact with the same call a dupe.
enum class DupeRule : uint8_t { SameBand, Once };

// How the exchange after the report fills the Cabrillo column "exch".
enum class CabrilloExchange : uint8_t {
    AsGiven,     // the words as they were logged: a serial, a state
    ZoneRegion,  // a two-digit zone, then the state or province, "DX" without one
};

struct Contest {
    std::string_view id;  // the Cabrillo CONTEST name, which is also the setting's value
    std::string_view exchange_en, exchange_fr;  // what is exchanged after the report, for the window
    SentExchange sent;
    DupeRule dupe;
    CabrilloExchange cabrillo;
};

std::span<const Contest> contests();
// The row of `id` (any case), or nothing.
const Contest* find_contest(std::string_view id);

// The contest in force and what its journal holds, as last read.
struct ContestEntry {
    std::string call;          // upper case
    std::string band;          // "20m"; empty when the contact's frequency read as none
    std::string freq;          // MHz, as ADIF writes it; empty when unknown
    std::string date, time;    // yyyymmdd and hhmmss, UTC
    std::string rst_sent, rst_rcvd;
    int32_t serial = 0;        // the serial number this contact took
    std::string sent_exchange, rcvd_exchange;  // the words after the report
    std::string contest_id;    // as the journal's line names it
};

// The command line's --contest and --my-exch, over kavolin.conf for the run.
struct ContestOverrides {
    std::optional<std::string> id;           // a row's id, or empty for no contest
    std::optional<std::string> my_exchange;  // Windows-1252
};

struct ContestState {
    std::string id;           // empty: no contest (kavolin.conf's "contest")
    std::string my_exchange;  // Windows-1252 (kavolin.conf's "contest_exchange")
    std::vector<ContestEntry> journal;  // the contest's contacts in file order
    bool journal_read = false;          // journal holds the file as it was last read
    ContestOverrides overrides;
};

// The overrides in place of what the settings file said.
void apply_contest_overrides(ContestState& c);

// The row in force, or nothing outside a contest.
const Contest* contest_in_force(const ContestState& c);
// The serial the next contact takes: one past the highest in the journal.
int32_t next_serial(const ContestState& c);
// A serial as it is sent: three digits at least ("007", "1234").
std::string serial_text(int32_t serial);
// What this station sends after the report for `serial` under `contest`.
std::string sent_exchange(const Contest& contest, const ContestState& c, int32_t serial);

// True when `call` already stands in the journal so that its rule makes a new contact on
// `band` a dupe. Calls compare without case.
bool is_dupe(const ContestState& c, std::string_view call, std::string_view band);

}  // namespace kavolin
