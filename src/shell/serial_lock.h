#pragma once
// The serial conventions of Linux programs, which flock and TIOCEXCL alone do not cover: the
// UUCP lock file (LCK..ttyS0 in /var/lock, or in KAVOLIN_LOCK_DIR) and, as fuser finds them,
// other processes holding the device open.
#include <string>

namespace kavolin {

// The lock file for a device: "/dev/ttyS0" is LCK..ttyS0, "/dev/pts/3" LCK..pts_3.
std::string uucp_lock_path(const std::string& device);

// Takes the device's lock for this process. False when a living process holds it; a lock left
// by a process that has gone is removed first. A lock folder that does not exist or that this
// user may not write takes no lock, and the device is used without one.
bool take_uucp_lock(const std::string& device);
// Removes the lock if it is this process's.
void release_uucp_lock(const std::string& device);

// True when another process has the device open (any descriptor this user may look at in /proc).
bool held_by_another_process(const std::string& device);

}  // namespace kavolin
