#pragma once
// A spot as a DX cluster's telnet feed lists it, by column as loggers and cluster nodes read it,
// in the layout of a skimmer's RTTY spot:
//   DX de F6ABC-#:   14083.0  DL1XYZ       RTTY  23 dB  45 BPS  CQ      1234Z
// the frequency ending at column 24, the call from column 26, the time from column 70.
#include <string>

#include "skim/skimmer.h"

namespace kavolin {

std::string spot_line(const std::string& spotter, const Spot& spot);

}  // namespace kavolin
