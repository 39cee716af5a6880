#pragma once
// A serial port's lines fall when the process dies (the kernel's HUPCL); a rig keyed by its own
// command stays on the air. The guardian is a process of its own, forked at the first keying,
// that holds one end of a socket from this process: when the socket closes while the rig is
// keyed — the program ended in any way, SIGKILL included — it opens its own connection to the
// rig and releases PTT.
#include <functional>
#include <memory>

#include "rig/rig.h"
#include "station/outcome.h"

namespace kavolin {

constexpr unsigned kGuardianReleaseS = 5;  // the longest the guardian tries to release, seconds

class KeyingGuardian {
public:
    // `make` builds the guardian's own rig, in the guardian, once the program has gone.
    explicit KeyingGuardian(std::function<std::unique_ptr<Rig>()> make);
    // The guardian ends; it releases PTT first if this program left it keyed.
    ~KeyingGuardian();
    KeyingGuardian(const KeyingGuardian&) = delete;
    KeyingGuardian& operator=(const KeyingGuardian&) = delete;

    // Before the rig is keyed. A failure (no process could be made) is the system's reason:
    // a keying nobody would release must not happen.
    Outcome keyed();
    // Once the rig has answered a release, or refused to key.
    void released();

    // The guardian's process id, 0 before the first keying.
    int pid() const { return pid_; }

private:
    Outcome start();
    bool tell(char state);

    std::function<std::unique_ptr<Rig>()> make_;
    int socket_ = -1;
    int pid_ = 0;
};

}  // namespace kavolin
