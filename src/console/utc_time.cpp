#include "console/utc_time.h"

#include <chrono>
#include <cstdio>

#include "station/station.h"

namespace kavolin {

// There are no regional formats to follow here: a day/month/year date and a 24-hour time with
// seconds, the layout the operators of this program are used to.
UtcDateTime utc_date_time(Clock& clock)
{
    using namespace std::chrono;
    const auto now = floor<seconds>(clock.utc_now());
    const auto day = floor<days>(now);
    const year_month_day ymd{day};
    const hh_mm_ss hms{now - day};
    return {unsigned(ymd.day()), unsigned(ymd.month()), int(ymd.year()), long(hms.hours().count()),
            long(hms.minutes().count()), long(hms.seconds().count())};
}

std::string Date_heure_UTC(Clock& clock)
{
    const UtcDateTime t = utc_date_time(clock);
    char text[48];
    std::snprintf(text, sizeof text, " %02u/%02u/%04d %02ld:%02ld:%02ld UTC ", t.day, t.month, t.year, t.hour,
                  t.minute, t.second);
    return text;
}

void Affiche_heure(Station& s) { s.view->show_utc_time(Date_heure_UTC(s.clock)); }

}  // namespace kavolin
