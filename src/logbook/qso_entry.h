#pragma once
// The save of the reception/transmission window's log area, without the window: the contact's
// fields and the current UTC date and time appended to the log book.
#include <string>

namespace kavolin {

struct Station;

// "dd/mm/yy hh:mm:ss", the 17 characters of a record's UTC field, from the station's clock.
std::string QSO_UTC_field(Station& s);

// Current_QSO from the UTC time and the log area's eight fields, each cut to its record width,
// then Append_QSO, which reports its own failures. No field is validated: an empty call is
// recorded too. True when the record was added.
bool Record_QSO(Station& s);

}  // namespace kavolin
