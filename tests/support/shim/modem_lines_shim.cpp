// Preloaded into the program under test: modem-line requests (TIOCMBIS, TIOCMBIC, TIOCMSET,
// TIOCMGET) are answered from a state of its own, so that a pseudo-terminal, which has no such
// lines, stands in for a serial port. Every change appends "DTR=d RTS=r" to the file that
// KAVOLIN_LINES_LOG names. KAVOLIN_LINES_FAIL=raise makes raising fail, =all every request.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace {

int lines = 0;

void log_lines()
{
    const char* path = std::getenv("KAVOLIN_LINES_LOG");
    if (!path) return;
    char text[64];
    // KAVOLIN_LINES_CLOCK: each change with its time on the monotonic clock, in nanoseconds.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    const int n = std::getenv("KAVOLIN_LINES_CLOCK")
                      ? std::snprintf(text, sizeof text, "DTR=%d RTS=%d t=%lld\n", (lines & TIOCM_DTR) ? 1 : 0,
                                      (lines & TIOCM_RTS) ? 1 : 0, ns)
                      : std::snprintf(text, sizeof text, "DTR=%d RTS=%d\n", (lines & TIOCM_DTR) ? 1 : 0,
                                      (lines & TIOCM_RTS) ? 1 : 0);
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    [[maybe_unused]] const ssize_t written = ::write(fd, text, static_cast<size_t>(n));
    ::close(fd);
}

bool failing(unsigned long request)
{
    const char* how = std::getenv("KAVOLIN_LINES_FAIL");
    if (!how) return false;
    return std::strcmp(how, "all") == 0 || (std::strcmp(how, "raise") == 0 && request == TIOCMBIS);
}

}  // namespace

extern "C" int ioctl(int fd, unsigned long request, ...)
{
    va_list args;
    va_start(args, request);
    void* argument = va_arg(args, void*);
    va_end(args);
    if (request != TIOCMBIS && request != TIOCMBIC && request != TIOCMSET && request != TIOCMGET) {
        using Real = int (*)(int, unsigned long, void*);
        static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "ioctl"));
        return real(fd, request, argument);
    }
    if (failing(request)) {
        errno = EIO;
        return -1;
    }
    int* bits = static_cast<int*>(argument);
    // FSK keys one line from a thread of its own while the other keys PTT.
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    switch (request) {
    case TIOCMGET: *bits = lines; return 0;
    case TIOCMBIS: lines |= *bits; break;
    case TIOCMBIC: lines &= ~*bits; break;
    default: lines = *bits; break;
    }
    log_lines();
    return 0;
}
