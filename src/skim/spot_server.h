#pragma once
// The spots served over telnet as a cluster node serves them: a login prompt asking for the
// call, a greeting, then every spot as a CR LF line. Several clients at once, up to a bound;
// a client that does not read never holds the skimmer up: its oldest lines are dropped.
// "bye" or "quit" closes, "sh/dx [N]" lists the last spots. Bad input (a long line, binary, a
// flood of commands) ends that client alone. Its own thread; Qt-free.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "station/outcome.h"

namespace kavolin {

struct SpotServerOptions {
    std::string host = "127.0.0.1";   // loopback unless the operator names another
    uint16_t port = 7300;             // 0: any free one (tests)
    std::string node_call = "NOCALL"; // how the node names itself: the spotter's call
    std::size_t most_clients = 32;
    std::size_t lines_queued = 256;   // per client; beyond, its oldest are dropped
    std::size_t spots_kept = 100;     // for sh/dx
};

// "7300", "HOST:7300", "[::1]:7300" into the host and port (0: any free one, address() then
// tells which); false with the reason when wrong.
bool parse_serve_address(const std::string& text, std::string& host, uint16_t& port, std::string& problem);

class SpotServer {
public:
    SpotServer() = default;
    ~SpotServer() { stop(); }
    SpotServer(const SpotServer&) = delete;
    SpotServer& operator=(const SpotServer&) = delete;

    // Listens and starts serving; a failure names the address.
    Outcome start(const SpotServerOptions& options);
    // Closes every client and the listening socket.
    void stop();
    bool running() const { return thread_.joinable(); }

    // A spot line (without its CR LF) to every client logged in. Never waits on a client.
    void publish(const std::string& line);

    // "127.0.0.1:7300", the port the system gave when 0 was asked.
    std::string address() const;
    uint16_t port() const { return port_; }
    std::size_t clients() const { return clients_.load(); }
    // Lines dropped for clients that did not read them, since the start.
    uint64_t dropped() const { return dropped_.load(); }

private:
    void serve();

    SpotServerOptions options_;
    int listener_ = -1;
    int wake_ = -1;  // eventfd: a line to send, or stop
    uint16_t port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> pending_;  // published, not yet queued to the clients
    bool stopping_ = false;
    std::atomic<std::size_t> clients_{0};
    std::atomic<uint64_t> dropped_{0};
};

}  // namespace kavolin
