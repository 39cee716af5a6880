#include "logbook/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "logbook/file_helpers.h"
#include "station/cp1252.h"
#include "station/language.h"
#include "station/station.h"

namespace kavolin {

namespace {

int open_lock_file(const std::string& path)
{
    int fd;
    do fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    // A lock file someone else made, in a folder or on a medium we may not write: reading is
    // enough to lock it.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        const int first = errno;
        do fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        if (fd < 0 && errno == ENOENT) errno = first;
    }
    return fd;
}

// flock has no timeout: it is tried again after a sleep that grows to 16 ms, so that a waiter
// holds no core and still follows a quick holder closely.
bool lock_within(int fd, LockKind kind, const FileLockState& state)
{
    const auto wait = state.wait;
    const int operation = (kind == LockKind::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (::flock(fd, operation) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return false;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            errno = EWOULDBLOCK;
            return false;
        }
        if (state.while_waiting) state.while_waiting();
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(16));
    }
}

}  // namespace

std::string Lock_path(const Station& s, const std::string& name)
{
    // Beside the file a link names, so that two folders linking to one log share its lock; but
    // never beside a device or a folder a link might name.
    std::filesystem::path file = resolved_data_path(s, name);
    std::error_code ec;
    const auto kind = std::filesystem::status(file, ec).type();
    if (kind != std::filesystem::file_type::regular && kind != std::filesystem::file_type::not_found)
        file = data_path(s, name);
    // Hidden, so that a listing of the folder shows the data files only.
    return (file.parent_path() / ("." + file.filename().string() + ".lock")).string();
}

namespace {
std::string wait_text(const Station& s)
{
    const auto ms = s.files.locks.wait.count();
    if (ms % 1000 != 0) return std::to_string(ms) + " ms";
    const std::string n = std::to_string(ms / 1000);
    if (s.Langue == kEnglish) return n + (ms == 1000 ? " second" : " seconds");
    return n + (ms == 1000 ? " seconde" : " secondes");
}
}  // namespace

std::string Lock_failure_text(Station& s, const std::string& name, int error, bool change)
{
    const std::string n = cp1252_to_utf8(name);
    const bool english = s.Langue == kEnglish;
    const std::string outcome = change ? (english ? "so nothing was written." : "rien n'a donc été écrit.")
                                       : (english ? "so it is not read." : "il n'est donc pas lu.");
    if (error == EWOULDBLOCK)
        return english ? "Another program has held the file " + n + " for more than " + wait_text(s) + ", " + outcome
                       : "Un autre programme tient le fichier " + n + " depuis plus de " + wait_text(s) + ", " + outcome;
    const std::string lock = Lock_path(s, name);
    return english ? "The lock " + lock + " of the file " + n + " cannot be taken (" + std::strerror(error) + "), " + outcome
                   : "Le verrou " + lock + " du fichier " + n + " ne peut être pris (" + std::strerror(error) + "), " +
                         outcome;
}

FileLock::FileLock(Station& s, const std::string& name, LockKind kind) : s_(s), path_(Lock_path(s, name))
{
    std::vector<HeldFileLock>& held = s_.files.locks.held;
    auto it = std::find_if(held.begin(), held.end(), [&](const HeldFileLock& h) { return h.path == path_; });
    if (it != held.end()) {
        // flock would turn a shared lock into an exclusive one by letting go of it first.
        if (kind == LockKind::Exclusive && it->kind == LockKind::Shared) {
            error_ = EDEADLK;
            return;
        }
        ++it->users;
        held_ = true;
        return;
    }
    const int fd = open_lock_file(path_);
    if (fd < 0) {
        // No lock file and none can be made: no program of ours can change this file either
        // (every change takes the exclusive lock), so a reader goes on.
        if (kind == LockKind::Shared && (errno == EACCES || errno == EROFS)) {
            held.push_back({path_, -1, kind, 1});
            held_ = true;
        } else {
            error_ = errno;
        }
        return;
    }
    if (!lock_within(fd, kind, s_.files.locks)) {
        error_ = errno;
        ::close(fd);
        return;
    }
    held.push_back({path_, fd, kind, 1});
    held_ = true;
}

FileLock::~FileLock()
{
    if (!held_) return;
    std::vector<HeldFileLock>& held = s_.files.locks.held;
    auto it = std::find_if(held.begin(), held.end(), [&](const HeldFileLock& h) { return h.path == path_; });
    if (it == held.end() || --it->users > 0) return;
    // Closing the only descriptor of the lock file lets go of the lock.
    if (it->fd >= 0) ::close(it->fd);
    held.erase(it);
    if (held.empty() && s_.files.locks.all_released) s_.files.locks.all_released();
}

}  // namespace kavolin
