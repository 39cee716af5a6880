#include "transmit/serial_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kavolin {

namespace {

constexpr const char* kLockFolder = "/var/lock";

std::string lock_folder()
{
    const char* named = std::getenv("KAVOLIN_LOCK_DIR");
    return named && *named ? named : kLockFolder;
}

// The pid a lock file names, in the ASCII form (ten characters and a new line) or the old
// binary one; 0 when it names none.
pid_t lock_owner(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[32] = {};
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) return 0;
    if (got == sizeof(int) && (text[0] < ' ' || text[3] < ' ')) {
        int binary = 0;
        std::memcpy(&binary, text, sizeof binary);
        return binary;
    }
    return static_cast<pid_t>(std::strtol(text, nullptr, 10));
}

bool alive(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

// One attempt to make the lock file; EEXIST when one is there.
int make_lock(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(::getpid()));
    const bool written = ::write(fd, text, static_cast<std::size_t>(n)) == n;
    if (::close(fd) != 0 || !written) {
        ::unlink(path.c_str());
        return EIO;
    }
    return 0;
}

}  // namespace

std::string uucp_lock_path(const std::string& device)
{
    std::string name = device.rfind("/dev/", 0) == 0 ? device.substr(5) : device.substr(device.rfind('/') + 1);
    for (char& c : name)
        if (c == '/') c = '_';
    return lock_folder() + "/LCK.." + name;
}

bool take_uucp_lock(const std::string& device, pid_t* owner_found)
{
    const std::string path = uucp_lock_path(device);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int code = make_lock(path);
        if (code == 0) return true;
        if (code != EEXIST) {
            // No lock folder, or one this user may not write: honour the locks of others, which
            // a folder that cannot be read does not show either, and go on without one.
            return true;
        }
        const pid_t owner = lock_owner(path);
        if (alive(owner)) {
            if (owner_found) *owner_found = owner;
            return false;
        }
        // Its process has gone: a lock left behind by a crash.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) return false;
    }
    return false;
}

void release_uucp_lock(const std::string& device)
{
    const std::string path = uucp_lock_path(device);
    if (lock_owner(path) == ::getpid()) ::unlink(path.c_str());
}

pid_t process_holding(const std::string& device)
{
    struct stat target {};
    if (::stat(device.c_str(), &target) != 0 || !S_ISCHR(target.st_mode)) return 0;
    DIR* proc = ::opendir("/proc");
    if (!proc) return 0;
    const std::string own = std::to_string(::getpid());
    pid_t held = 0;
    while (held == 0) {
        const dirent* process = ::readdir(proc);
        if (!process) break;
        const std::string pid = process->d_name;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos || pid == own) continue;
        const std::string fds = "/proc/" + pid + "/fd";
        DIR* list = ::opendir(fds.c_str());
        if (!list) continue;  // another user's process, or one that has just ended
        while (const dirent* fd = ::readdir(list)) {
            struct stat st {};
            if (fd->d_name[0] == '.') continue;
            if (::stat((fds + "/" + fd->d_name).c_str(), &st) == 0 && S_ISCHR(st.st_mode) &&
                st.st_rdev == target.st_rdev) {
                held = static_cast<pid_t>(std::strtol(pid.c_str(), nullptr, 10));
                break;
            }
        }
        ::closedir(list);
    }
    ::closedir(proc);
    return held;
}

std::string process_name(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/comm";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char text[64] = {};
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    std::string name(text, got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

}  // namespace kavolin
