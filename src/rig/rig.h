#pragma once
// A radio under control, the way the sound card is a device: frequency, mode and PTT. Its calls
// may block for as long as the radio takes to answer (hundreds of milliseconds on a serial CAT
// line, seconds when it does not answer): RigControl makes them off the windows' thread, each
// bounded by a timeout.
#include <string>

#include "station/outcome.h"

namespace kavolin {

struct RigReading {
    double dial_hz = 0;  // the frequency the rig shows
    std::string mode;    // as the rig library names it: "USB", "PKTLSB", "RTTY" ...
};

class Rig {
public:
    virtual ~Rig() = default;
    // Each a failure with the reason: the rig library's words, the port's own where it has one.
    virtual Outcome open() = 0;
    virtual Outcome read(RigReading& out) = 0;
    virtual Outcome set_ptt(bool on) = 0;
    // The rig's PTT as it stands, whoever raised it; off where the rig cannot tell.
    virtual Outcome get_ptt(bool& on) = 0;
};

}  // namespace kavolin
