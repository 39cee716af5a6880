/*
 * Holds the table of contests and the rules read from it: which row is in force, the next serial,
 * the exchange to send and whether a contact is a dupe. The functions work on the ContestState
 * passed in and touch no file, so serials and dupes are only as current as the journal last read
 * into it.
 */
#include "logbook/contests.h"

#include <algorithm>
#include <cstdio>

#include "logbook/adif_values.h"

namespace kavolin {

namespace {

constexpr Contest kContests[] = {
    {"CQ-WW-RTTY", "RST, CQ zone, state or province (W/VE)", "RST, zone CQ, État ou province (W/VE)",
     SentExchange::Fixed, DupeRule::SameBand, CabrilloExchange::ZoneRegion},
    {"CQ-WPX-RTTY", "RST, serial number", "RST, numéro de série", SentExchange::Serial, DupeRule::SameBand,
     CabrilloExchange::AsGiven},
    {"ARRL-RTTY", "RST, state or province (W/VE), serial number (DX)",
     "RST, État ou province (W/VE), numéro de série (DX)", SentExchange::FixedElseSerial, DupeRule::SameBand,
     CabrilloExchange::AsGiven},
    {"DX-SERIAL", "RST, serial number", "RST, numéro de série", SentExchange::Serial, DupeRule::SameBand,
     CabrilloExchange::AsGiven},
};

}  // namespace

std::span<const Contest> contests() { return kContests; }

const Contest* find_contest(std::string_view id)
{
    // Only the wanted id is put in upper case, so a row's own id must be written in upper case to
    // be found.
    const std::string wanted = Upper_ascii(Trim_blanks(id));
    for (const Contest& c : kContests)
        if (c.id == wanted) return &c;
    return nullptr;
}

const Contest* contest_in_force(const ContestState& c) { return c.id.empty() ? nullptr : find_contest(c.id); }

void apply_contest_overrides(ContestState& c)
{
    // An override that is present but empty still counts: it takes the contest out of force.
    if (c.overrides.id) c.id = *c.overrides.id;
    if (c.overrides.my_exchange) c.my_exchange = *c.overrides.my_exchange;
}

int32_t next_serial(const ContestState& c)
{
    int32_t highest = 0;
    // Gaps are not filled: serials 1, 2 and 7 give 8, and an empty journal gives 1.
    for (const ContestEntry& e : c.journal) highest = std::max(highest, e.serial);
    return highest + 1;
}

std::string serial_text(int32_t serial)
{
    char text[16];
    std::snprintf(text, sizeof text, "%03d", static_cast<int>(serial));
    return text;
}

std::string sent_exchange(const Contest& contest, const ContestState& c, int32_t serial)
{
    const std::string fixed(Trim_blanks(c.my_exchange));
    switch (contest.sent) {
    case SentExchange::Fixed: return fixed;
    // An exchange of blanks only is trimmed to nothing and so sends the serial.
    case SentExchange::FixedElseSerial: return fixed.empty() ? serial_text(serial) : fixed;
    case SentExchange::Serial: break;
    }
    return serial_text(serial);
}

bool is_dupe(const ContestState& c, std::string_view call, std::string_view band)
{
    const Contest* contest = contest_in_force(c);
    const std::string wanted = Upper_ascii(Trim_blanks(call));
    if (!contest || wanted.empty()) return false;
    // The journal keeps its calls upper case.
    return std::any_of(c.journal.begin(), c.journal.end(), [&](const ContestEntry& e) {
        return e.call == wanted && (contest->dupe == DupeRule::Once || e.band == band);
    });
}

}  // namespace kavolin
