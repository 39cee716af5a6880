#pragma once
// The log book's one lock, shared by every program that writes it: this one run twice, `kavolin
// log add` from a script, the windows. Every change (the check and its repairs, an append, a
// modification, a deletion, compression, archiving) holds it exclusive from the read it relies on
// to its append or rename; a read that must see the file whole holds it shared. It guards the pair
// (the log and its archive) and lives in a hidden file beside the log (file_lock.h).
//
// The sibling program knows nothing of it; between it and this program only the read-only mode
// between writes and the checks below (Log_matches_table) stand.
#include <cstdint>
#include <functional>

#include "logbook/file_lock.h"

namespace kavolin {

struct Station;

class LogLock {
public:
    // The lock of the log in use (Log_name), waited for a bounded time (FileLockState::wait).
    LogLock(Station& s, LockKind kind);
    bool held() const { return lock_.held(); }
    int error() const { return lock_.error(); }
    // Why it is not held. For a change: "Problem to write file", then our line naming the
    // holder or the lock file's fault. For a read: our line alone.
    void report() const;

private:
    Station& s_;
    LockKind kind_;
    FileLock lock_;
};

enum class LogInStep : uint8_t {
    Same,      // the file holds the records of Log_table
    Appended,  // records were appended since the load: they are now in the model too
    Changed,   // the file was changed otherwise (compressed, rewritten, damaged): the model is as it was
    Unreadable,  // the file could not be read (reported, with the system's reason): the model is as it was
};
// Under the exclusive lock: brings the model in step with a file that other programs only added
// to. The records they appended join Log_table, and the present ones the end of Present_list,
// as a save of this program's own does; the page and every earlier record number stay as they were.
LogInStep Take_in_log_changes(Station& s);

// Runs `change` under the exclusive lock, the model first brought in step with the file as far as
// Take_in_log_changes can; the change then checks what it needs (Log_matches_table). False,
// after the lock's message, when the lock could not be had or the file could not be read; else
// what `change` returns.
bool Change_log(Station& s, const std::function<bool()>& change);

}  // namespace kavolin
