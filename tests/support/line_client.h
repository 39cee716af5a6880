#pragma once
// A telnet-like client on loopback for the spot server's tests: it sends lines and reads until
// a text comes, every wait bounded so that a test that gets no answer fails instead of hanging.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace kavolin::test {

constexpr int kWaitMs = 5000;  // for any one answer; a test that gets none fails, not hangs

class LineClient {
public:
    explicit LineClient(uint16_t port)
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~LineClient() { close(fd_); }
    bool connected() const { return connected_; }
    bool send_text(const std::string& text) { return send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size()); }
    // Reads until `wanted` has come; false when the server closed or the wait ran out first.
    bool read_until(const std::string& wanted, int wait_ms = kWaitMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
        while (received_.find(wanted) == std::string::npos) {
            if (!read_some(deadline)) return false;
        }
        return true;
    }
    // True when the server closes the connection.
    bool closed_by_server(int wait_ms = kWaitMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
        while (read_some(deadline)) {}
        return eof_;
    }
    bool log_in(const std::string& call)
    {
        if (!read_until("call: ")) return false;
        return send_text(call + "\r\n") && read_until(" >\r\n");
    }
    std::string& received() { return received_; }
    int fd() const { return fd_; }

private:
    bool read_some(std::chrono::steady_clock::time_point deadline)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd p{fd_, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return false;
        char data[4096];
        const ssize_t n = recv(fd_, data, sizeof data, 0);
        if (n <= 0) {
            eof_ = true;
            return false;
        }
        received_.append(data, static_cast<std::size_t>(n));
        return true;
    }
    int fd_ = -1;
    bool connected_ = false;
    bool eof_ = false;
    std::string received_;
};

// A client logged in as `call` in a process of its own that never reads: the caller stops it
// (SIGSTOP) and ends it (SIGKILL, waitpid).
inline pid_t idle_client_process(uint16_t port, const std::string& call)
{
    const pid_t pid = fork();
    if (pid == 0) {
        LineClient c(port);
        c.log_in(call);
        for (;;) pause();
    }
    return pid;
}

}  // namespace kavolin::test
