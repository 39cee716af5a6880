#pragma once
// The serial conventions of Linux programs, which flock and TIOCEXCL alone do not cover: the
// UUCP lock file (LCK..ttyS0 in /var/lock, or in KAVOLIN_LOCK_DIR) and, as fuser finds them,
// other processes holding the device open.
#include <sys/types.h>

#include <string>

namespace kavolin {

// The lock file for a device: "/dev/ttyS0" is LCK..ttyS0, "/dev/pts/3" LCK..pts_3.
std::string uucp_lock_path(const std::string& device);

// Takes the device's lock for this process. False when a living process holds it (its pid in
// `owner` when given); a lock left by a process that has gone is removed first. A lock folder
// that does not exist or that this user may not write takes no lock, and the device is used
// without one.
bool take_uucp_lock(const std::string& device, pid_t* owner = nullptr);
// Removes the lock if it is this process's.
void release_uucp_lock(const std::string& device);

// Another process that has the device open (any descriptor this user may look at in /proc),
// or 0 when none is seen.
pid_t process_holding(const std::string& device);

// The command name of a process ("minicom"), empty when it cannot be read.
std::string process_name(pid_t pid);

}  // namespace kavolin
