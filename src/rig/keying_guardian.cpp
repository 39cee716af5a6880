#include "rig/keying_guardian.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

namespace kavolin {

namespace {

constexpr char kKeyed = '1';
constexpr char kReleased = '0';

// Everything the program holds is closed: a pipe the guardian kept open would keep a reader of
// the program's output waiting, a serial port would stay busy. Gives the socket's new number.
int keep_only(int fd)
{
    const int kept = ::fcntl(fd, F_DUPFD, 3);  // never one of the standard three
    if (kept < 0) return fd;
    const int null = ::open("/dev/null", O_RDWR);
    for (int standard = 0; standard < 3; ++standard)
        if (null >= 0) ::dup2(null, standard);
    if (kept > 3) ::syscall(SYS_close_range, 3u, static_cast<unsigned>(kept - 1), 0u);
    ::syscall(SYS_close_range, static_cast<unsigned>(kept + 1), ~0u, 0u);
    return kept;
}

[[noreturn]] void guard(int fd, const std::function<std::unique_ptr<Rig>()>& make)
{
    // Its own session: the terminal's Ctrl-C and Ctrl-Z are for the program, not for it.
    ::setsid();
    for (int signal = 1; signal < NSIG; ++signal)
        if (signal != SIGKILL && signal != SIGSTOP) std::signal(signal, SIG_IGN);
    std::signal(SIGALRM, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    fd = keep_only(fd);

    char state = kReleased;
    for (;;) {
        char bytes[64];
        const ssize_t n = ::read(fd, bytes, sizeof bytes);
        if (n > 0) state = bytes[n - 1];
        else if (n == 0 || errno != EINTR) break;
    }
    if (state == kKeyed) {
        ::alarm(kGuardianReleaseS);
        if (auto rig = make(); rig && rig->open()) (void)rig->set_ptt(false);
    }
    ::_exit(0);
}

}  // namespace

KeyingGuardian::KeyingGuardian(std::function<std::unique_ptr<Rig>()> make) : make_(std::move(make)) {}

KeyingGuardian::~KeyingGuardian()
{
    if (socket_ >= 0) ::close(socket_);
}

Outcome KeyingGuardian::start()
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return Outcome::failure(errno, "socketpair");
    // Forked twice, so that the guardian belongs to init at once and never waits as a zombie.
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(ends[0]);
        ::close(ends[1]);
        return Outcome::failure(error, "fork");
    }
    if (child == 0) {
        ::close(ends[0]);
        const pid_t guardian = ::fork();
        if (guardian != 0) {
            // The guardian's number for the program, which has no other way to learn it.
            const int number = guardian;
            [[maybe_unused]] ssize_t n = ::write(ends[1], &number, sizeof number);
            ::_exit(guardian < 0 ? 1 : 0);
        }
        guard(ends[1], make_);
    }
    ::close(ends[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int number = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        ::recv(ends[0], &number, sizeof number, MSG_WAITALL) != sizeof number) {
        ::close(ends[0]);
        return Outcome::failure_because("the keying guardian could not be started");
    }
    socket_ = ends[0];
    pid_ = number;
    return {};
}

bool KeyingGuardian::tell(char state)
{
    return socket_ >= 0 && ::send(socket_, &state, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1;
}

Outcome KeyingGuardian::keyed()
{
    if (tell(kKeyed)) return {};
    // None yet, or one that died: a fresh one.
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
    if (Outcome started = start(); !started) return started;
    if (tell(kKeyed)) return {};
    return Outcome::failure(errno, "the keying guardian");
}

void KeyingGuardian::released() { tell(kReleased); }

}  // namespace kavolin
