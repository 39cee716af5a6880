/*
 * Builds a spot's text from left to right, padding to fixed columns between fields. pad_to never
 * cuts, so an overlong field pushes the rest to the right instead of being lost.
 */
#include "skim/spot_line.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace kavolin {

namespace {

constexpr std::size_t kFrequencyEnd = 24, kCallColumn = 26, kTimeColumn = 70;

void pad_to(std::string& line, std::size_t column)
{
    if (line.size() < column) line.append(column - line.size(), ' ');
}

}  // namespace

std::string spot_line(const std::string& spotter, const Spot& spot)
{
    // A skimmer's spots say so by the "-#" after its call.
    std::string line = "DX de " + spotter + "-#:";
    char frequency[32];
    // Rounded first so that a half goes up: 14083.25 gives 14083.3, where printf alone may give
    // 14083.2.
    std::snprintf(frequency, sizeof frequency, "%.1f", std::round(spot.rf_khz * 10) / 10);
    const std::size_t width = std::string(frequency).size();
    // "DX de F6ABC-#:" takes 14 characters and "14083.0" takes 7, so padding to 17 ends the
    // frequency at 24.
    if (line.size() + 1 + width <= kFrequencyEnd) pad_to(line, kFrequencyEnd - width);
    else line += ' ';
    line += frequency;
    line += "  ";
    pad_to(line, kCallColumn);
    line += spot.call;
    line += ' ';
    pad_to(line, kCallColumn + 13);
    char comment[48];
    std::snprintf(comment, sizeof comment, "RTTY %3ld dB %3d BPS  CQ", std::lround(spot.snr_db), static_cast<int>(spot.speed.speed));
    line += comment;
    line += ' ';
    pad_to(line, kTimeColumn);
    const std::time_t t = static_cast<std::time_t>(spot.utc_seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char hhmm[8];
    std::snprintf(hhmm, sizeof hhmm, "%02d%02dZ", utc.tm_hour, utc.tm_min);
    line += hhmm;
    return line;
}

}  // namespace kavolin
