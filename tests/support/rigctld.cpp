/*
 * Runs hamlib's rigctld as a child process on a loopback port and keeps one TCP connection to it
 * for the tests' commands. The constructor picks a port, forks, and retries the connection while
 * the child comes up; on failure pid_ goes back to -1. The destructor and kill_now both end the
 * child and reap it.
 */
#include "support/rigctld.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace kavolin::test {

namespace {

int connect_to(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
    ::close(fd);
    return -1;
}

}  // namespace

int free_loopback_port()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    int port = 0;
    // The port left at 0 makes the kernel choose a free one, which getsockname reads back; 0 is
    // returned when either call fails.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

Rigctld::Rigctld()
{
    port_ = free_loopback_port();
    const std::string port = std::to_string(port_);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execlp("rigctld", "rigctld", "-m", "1", "-P", "RIG", "-T", "127.0.0.1", "-t", port.c_str(),
                 static_cast<char*>(nullptr));
        _exit(127);
    }
    pid_ = child;
    for (int i = 0; i < 500; ++i) {
        if (const int fd = connect_to(port_); fd >= 0) {
            connection_ = fd;
            // A read in ask gives up after five seconds, so a silent daemon cannot hang the test.
            timeval wait{5, 0};
            ::setsockopt(connection_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            return;
        }
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) break;  // not installed, or the port was taken
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

Rigctld::~Rigctld()
{
    if (connection_ >= 0) ::close(connection_);
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

void Rigctld::kill_now()
{
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    // Makes running() false and keeps the destructor from signalling a process already reaped; the
    // destructor still closes connection_.
    pid_ = -1;
}

std::string Rigctld::ask(const std::string& command) const
{
    const std::string line = command + "\n";
    if (::write(connection_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "(not sent)";
    // Read byte by byte so that nothing past the newline is consumed; a closed connection or a
    // timeout returns what has come so far.
    std::string answer;
    char c = 0;
    while (::read(connection_, &c, 1) == 1 && c != '\n') answer += c;
    return answer;
}

}  // namespace kavolin::test
