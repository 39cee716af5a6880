#include "logbook/contests.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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

// The bands contests are held on, in MHz. Folded into the log book's band reading once it gives
// the band of a bare frequency.
struct ContestBand {
    const char* name;
    double low, high;
};
constexpr ContestBand kContestBands[] = {
    {"160m", 1.8, 2.0},   {"80m", 3.5, 4.0},    {"60m", 5.06, 5.45},    {"40m", 7.0, 7.3},
    {"30m", 10.1, 10.15}, {"20m", 14.0, 14.35}, {"17m", 18.068, 18.168}, {"15m", 21.0, 21.45},
    {"12m", 24.89, 24.99}, {"10m", 28.0, 29.7}, {"6m", 50.0, 54.0},     {"2m", 144.0, 148.0},
    {"70cm", 420.0, 450.0},
};

}  // namespace

std::span<const Contest> contests() { return kContests; }

const Contest* find_contest(std::string_view id)
{
    const std::string wanted = Upper_ascii(Trim_blanks(id));
    for (const Contest& c : kContests)
        if (c.id == wanted) return &c;
    return nullptr;
}

const Contest* contest_in_force(const ContestState& c) { return c.id.empty() ? nullptr : find_contest(c.id); }

void apply_contest_overrides(ContestState& c)
{
    if (c.overrides.id) c.id = *c.overrides.id;
    if (c.overrides.my_exchange) c.my_exchange = *c.overrides.my_exchange;
}

int32_t next_serial(const ContestState& c)
{
    int32_t highest = 0;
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
    case SentExchange::FixedElseSerial: return fixed.empty() ? serial_text(serial) : fixed;
    case SentExchange::Serial: break;
    }
    return serial_text(serial);
}

std::string contest_band(std::string_view freq_text)
{
    const FrequencyReading reading = Read_frequency(freq_text);
    if (!reading.band.empty()) return reading.band;
    if (reading.freq.empty()) return {};
    const double mhz = std::strtod(reading.freq.c_str(), nullptr);
    for (const ContestBand& b : kContestBands)
        if (mhz >= b.low && mhz <= b.high) return b.name;
    return {};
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
