#pragma once
// What to check after a rig's error, by its cause: a model the library does not know, a port
// that is not there, one this user may not open (the dialout group), one another program holds,
// a rigctld that is not running, a rig that does not answer.
#include <cstdint>
#include <string>

#include "station/outcome.h"

namespace kavolin {

// The rig's port as the system sees it, when it is a device path: its open's reason (no such
// device, no permission, busy) with the path, or success. Anything else (host:port, a model's
// own port) is success: there is nothing to look at.
Outcome probe_rig_port(const std::string& port);

// The hint that fits `error` (as RigControl words it) for this rig, in the language given.
std::string rig_hint(int model, const std::string& port, const std::string& error, uint8_t langue);

}  // namespace kavolin
