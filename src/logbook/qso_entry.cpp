#include "logbook/qso_entry.h"

#include <algorithm>
#include <cstdio>

#include "console/utc_time.h"
#include "logbook/log_file.h"
#include "shell/station.h"

namespace kavolin {

std::string QSO_UTC_field(Station& s)
{
    const UtcDateTime t = utc_date_time(s);
    char text[32];
    std::snprintf(text, sizeof text, "%02u/%02u/%02d %02ld:%02ld:%02ld", t.day, t.month, t.year % 100, t.hour,
                  t.minute, t.second);
    return text;
}

bool Record_QSO(Station& s)
{
    const LogAreaFields& f = s.log_fields;
    QsoFields& q = s.log.Current_QSO;
    q[UTC] = QSO_UTC_field(s);
    q[CALL] = f.Call_edit;
    q[NAME] = f.name_edit;
    q[FREQ] = f.Freq_Edit;
    q[MODE] = f.Mode_edit;
    q[UR_RST] = f.Ur_rst_edit;
    q[MY_RST] = f.My_rst_edit;
    q[QSL] = f.QSL_edit;
    q[QTH_NOTE] = f.QTH_note_edit;
    for (std::size_t i = 0; i < q.size(); ++i) q[i].resize(std::min(q[i].size(), std::size_t(kFieldWidth[i])));
    return Append_QSO(s);
}

}  // namespace kavolin
