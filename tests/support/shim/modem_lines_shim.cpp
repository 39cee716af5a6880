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

namespace {

int lines = 0;

void log_lines()
{
    const char* path = std::getenv("KAVOLIN_LINES_LOG");
    if (!path) return;
    char text[32];
    const int n = std::snprintf(text, sizeof text, "DTR=%d RTS=%d\n", (lines & TIOCM_DTR) ? 1 : 0,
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
    switch (request) {
    case TIOCMGET: *bits = lines; return 0;
    case TIOCMBIS: lines |= *bits; break;
    case TIOCMBIC: lines &= ~*bits; break;
    default: lines = *bits; break;
    }
    log_lines();
    return 0;
}
