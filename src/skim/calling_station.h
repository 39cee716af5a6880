#pragma once
// The station calling CQ in one signal's text: a callsign in a call's own context ("CQ ... DE
// CALL CALL", "CQ TEST CALL CALL", "CALL CALL TEST", "QRZ DE CALL"), heard there at least
// twice. A call heard once, or only in a contact's exchange ("DL1ABC DE F6ABC 599 001"), is
// not the station calling.
#include <string>
#include <string_view>
#include <vector>

namespace kavolin {

// Every call so heard, upper case, in the order it was first heard; usually one.
std::vector<std::string> calling_stations(std::string_view text);

}  // namespace kavolin
