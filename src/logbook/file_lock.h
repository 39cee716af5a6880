#pragma once
// Advisory locks between the programs that share a data file: this one run twice, `kavolin log
// add` from a script, the windows. The lock is an flock on a file beside the data file ("." + its
// name + ".lock", beside the file its symbolic links finally name), not on the data file itself: a
// replacement renames a new file into place, and a lock held on the old one would keep nobody out
// of the new.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kavolin {

struct Station;

enum class LockKind : uint8_t { Shared, Exclusive };

// One lock file this station holds open, with how many FileLock objects use it.
struct HeldFileLock {
    std::string path;
    int fd = -1;
    LockKind kind = LockKind::Shared;
    int users = 0;
};

struct FileLockState {
    std::vector<HeldFileLock> held;
    // How long a lock held by another program is waited for before the operation gives up.
    std::chrono::milliseconds wait{5000};
    // Called between two tries while waiting: the windows keep drawing and receiving meanwhile.
    std::function<void()> while_waiting;
    // Called when the station lets go of its last lock: the windows show the boxes they held back
    // meanwhile, since a box waiting for its OK would keep every other program out.
    std::function<void()> all_released;
};

// Holds the lock of a data file from its construction to its end. A lock the station already
// holds on the same file is used again rather than taken twice (flock would make a second take
// wait on the first); an exclusive one also serves a shared request.
class FileLock {
public:
    FileLock(Station& s, const std::string& name, LockKind kind);
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    bool held() const { return held_; }
    // Why it is not held: EWOULDBLOCK when another program kept it for the whole wait, EDEADLK
    // for an exclusive request under a shared lock of this station, else the error of the lock
    // file (EACCES, EROFS ...).
    int error() const { return error_; }

private:
    Station& s_;
    std::string path_;
    bool held_ = false;
    int error_ = 0;
};

// The lock file's path for a data file name.
std::string Lock_path(const Station& s, const std::string& name);

// Our line, in the station's language, for a lock of `name` that could not be had: another
// program holding it past the wait (EWOULDBLOCK), or the lock file's own fault. `change` tells
// whether nothing was written or the file was not read.
std::string Lock_failure_text(Station& s, const std::string& name, int error, bool change);

}  // namespace kavolin
