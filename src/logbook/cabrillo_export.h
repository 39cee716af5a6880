#pragma once
// The Cabrillo 3.0 log a contest's sponsor asks for (NAME.log), from the contest journal: the
// header from the personal data, one QSO: line a contact in the columns the sponsors' robots
// read, ASCII, CR LF.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "logbook/contests.h"
#include "station/outcome.h"

namespace kavolin {

struct Station;

// The header lines the operator fills in before sending, written empty unless given.
constexpr const char* kCabrilloOperatorLines[] = {
    "CATEGORY-OPERATOR", "CATEGORY-ASSISTED", "CATEGORY-BAND", "CATEGORY-POWER", "CATEGORY-STATION",
    "CATEGORY-TRANSMITTER", "CLAIMED-SCORE", "OPERATORS", "NAME", "EMAIL"};
// Their values by tag ("CATEGORY-POWER" -> "LOW"), ASCII.
using CabrilloHeader = std::map<std::string, std::string>;

struct CabrilloSummary {
    int32_t written = 0;        // QSO: lines
    int32_t band_edge = 0;      // of them, contacts with a band but no frequency: the band's edge
    std::vector<std::string> left_out;  // contacts without frequency or band, "CALL yyyy-mm-dd hhmm"
    bool without_callsign = false;      // the personal data hold no call: CALLSIGN and the sent calls empty
};

// The whole file's text for the contest's journal entries; `my_call` and `locator` Windows-1252.
std::string Cabrillo_text(const Contest& contest, const std::vector<ContestEntry>& journal,
                          const std::string& my_call, const std::string& locator, CabrilloSummary& summary,
                          const CabrilloHeader& header = {});

// The QSO: line of one contact, or empty when it has neither frequency nor band.
std::string Cabrillo_qso_line(const Contest& contest, const ContestEntry& e, const std::string& my_call);

// Writes NAME.log for the contest in force, its journal read under its shared lock.
Outcome Export_cabrillo(Station& s, const std::string& name, CabrilloSummary& summary,
                        const CabrilloHeader& header = {});

// The closing line: how many contacts went out, and those that could not, by call and time.
std::string Cabrillo_summary_text(uint8_t langue, const CabrilloSummary& summary);

}  // namespace kavolin
