#pragma once
// The UTC date and time of the tags and of the window's clock label.
#include <string>

namespace kavolin {

class Clock;
struct Station;

// The station clock's present instant in UTC, broken down.
struct UtcDateTime {
    unsigned day, month;
    int year;
    long hour, minute, second;
};
UtcDateTime utc_date_time(Clock& clock);

std::string Date_heure_UTC(Clock& clock);
// Refreshes the window's UTC date/time label.
void Affiche_heure(Station& s);

}  // namespace kavolin
