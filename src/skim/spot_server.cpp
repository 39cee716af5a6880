/*
 * Serves spot lines to telnet clients from one thread that polls the listener, an eventfd and the
 * client sockets. publish puts a line in pending_ under the mutex and wakes the thread, which
 * copies it to the output queues of the clients logged in and keeps it for later listings. Input
 * goes the other way: take_input cuts it into lines and command queues the answers. Clients and
 * kept spots are locals of serve and need no lock, while pending_ and stopping_ are shared with
 * the callers' threads.
 */
#include "skim/spot_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <deque>
#include <memory>

#include "station/callsign.h"

namespace kavolin {

namespace {

constexpr std::size_t kLongestLine = 256;       // bytes a client may type before its CR LF
constexpr int kCommandsPerWindow = 40;          // commands a client may give in
constexpr auto kCommandWindow = std::chrono::seconds(10);
constexpr auto kLoginTime = std::chrono::seconds(60);
constexpr int kLoginTries = 3;
constexpr std::size_t kLongestListing = 100;    // sh/dx N

using SteadyTime = std::chrono::steady_clock::time_point;

// One connection as serve's thread sees it. It has no destructor that closes fd, so whoever
// removes a client must close the descriptor too. closing lets the queued goodbye go out first,
// while dead has the client removed at the end of the same pass.
struct Client {
    int fd = -1;
    std::string call;        // empty until logged in
    int tries = 0;
    std::string input;
    int telnet = 0;          // bytes of a telnet command still to skip; -1 inside a subnegotiation
    std::deque<std::string> output;
    std::size_t written = 0; // of output.front()
    bool closing = false;    // close once the output has gone
    bool dead = false;
    SteadyTime connected;
    SteadyTime window_start;
    int commands = 0;
};

std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

void set_non_blocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

// host is set to loopback before anything is checked, so it may have changed even when false is
// returned; port is written on success alone.
bool parse_serve_address(const std::string& text, std::string& host, uint16_t& port, std::string& problem)
{
    std::string port_text = text;
    host = "127.0.0.1";
    if (!text.empty() && text[0] == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') {
            problem = "--serve wants [HOST:]PORT, not '" + text + "'";
            return false;
        }
        // For "[::1]:7300" close is 4, so the host is "::1" and the port text starts at 6.
        host = text.substr(1, close - 1);
        port_text = text.substr(close + 2);
    } else if (const std::size_t colon = text.rfind(':'); colon != std::string::npos) {
        host = text.substr(0, colon);
        port_text = text.substr(colon + 1);
    }
    char* end = nullptr;
    const long n = port_text.empty() ? -1 : std::strtol(port_text.c_str(), &end, 10);
    // An empty port gives -1, and the range test then settles the condition before end, still
    // null, is read. A number too large for long comes back as its limit and fails the range as
    // well.
    if (host.empty() || n < 0 || n > 65535 || *end != '\0') {
        problem = "--serve wants [HOST:]PORT with a port from 1 to 65535 (0: any free one), not '" + text + "'";
        return false;
    }
    port = static_cast<uint16_t>(n);
    return true;
}

Outcome SpotServer::start(const SpotServerOptions& options)
{
    // An earlier server is stopped first, so the options and descriptors are replaced while no
    // thread reads them.
    stop();
    options_ = options;
    const std::string subject = options.host + ":" + std::to_string(options.port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(options.port);
    if (const int e = getaddrinfo(options.host.c_str(), service.c_str(), &hints, &found); e != 0)
        return Outcome::failure_because(gai_strerror(e), subject);
    int error = 0;
    // A name can resolve to several addresses: the first that binds and listens is kept, and error
    // holds the last failure in case none does.
    for (addrinfo* a = found; a && listener_ < 0; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            error = errno;
            continue;
        }
        const int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (bind(fd, a->ai_addr, a->ai_addrlen) != 0 || listen(fd, 16) != 0) {
            error = errno;
            close(fd);
            continue;
        }
        listener_ = fd;
    }
    freeaddrinfo(found);
    if (listener_ < 0) return Outcome::failure(error, subject);
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &length);
    port_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                              : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    set_non_blocking(listener_);
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    stopping_ = false;
    // Started last: serve reads the descriptors and options without a lock, so they must be in
    // place.
    thread_ = std::thread([this] { serve(); });
    return {};
}

void SpotServer::stop()
{
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    const uint64_t one = 1;
    // A full counter would make the write fail, but the eventfd is then readable already, so the
    // thread wakes all the same.
    if (write(wake_, &one, sizeof one) < 0) {}
    // Joined before the descriptors are closed, since the thread may poll them until it returns.
    thread_.join();
    close(listener_);
    close(wake_);
    listener_ = wake_ = -1;
    clients_ = 0;
}

void SpotServer::publish(const std::string& line)
{
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_.push_back(line);
    }
    const uint64_t one = 1;
    if (write(wake_, &one, sizeof one) < 0) {}
}

std::string SpotServer::address() const
{
    // A colon in the host means IPv6, which needs brackets: "::1" becomes "[::1]:7300".
    const bool v6 = options_.host.find(':') != std::string::npos;
    return (v6 ? "[" + options_.host + "]" : options_.host) + ":" + std::to_string(port_);
}

void SpotServer::serve()
{
    std::vector<std::unique_ptr<Client>> clients;
    std::deque<std::string> last_spots;
    std::vector<pollfd> polled;
    const std::string node = options_.node_call + "-#";

    // Adds a line, at the limit dropping the oldest one not yet begun. With written above 0, part
    // of the front line has already gone out, and erasing it would splice two lines together in
    // the client's stream.
    const auto queue = [&](Client& c, std::string line) {
        if (c.output.size() >= options_.lines_queued) {
            // The line being written stays whole; the next oldest goes.
            const auto oldest = c.output.begin() + (c.written > 0 ? 1 : 0);
            if (oldest != c.output.end()) {
                c.output.erase(oldest);
                ++dropped_;
            }
        }
        c.output.push_back(std::move(line));
    };
    const auto prompt = [&](Client& c) { queue(c, c.call + " de " + node + " >\r\n"); };
    const auto end_client = [&](Client& c, const char* words) {
        if (words) queue(c, words);
        c.closing = true;
    };

    const auto command = [&](Client& c, std::string line) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
        line.erase(0, std::min(line.find_first_not_of(" \t"), line.size()));
        const auto now = std::chrono::steady_clock::now();
        // A new window starts with the first command given after the old one ran out. Within it
        // the 40th command is still answered and the 41st ends the client; empty lines and login
        // tries count too.
        if (now - c.window_start > kCommandWindow) {
            c.window_start = now;
            c.commands = 0;
        }
        if (++c.commands > kCommandsPerWindow) return end_client(c, "Too many commands, goodbye\r\n");
        if (c.call.empty()) {
            if (is_callsign(line)) {
                c.call = upper_callsign(line);
                queue(c, "Hello " + c.call + ", this is " + node + ", a KAVOLIN RTTY skimmer\r\n");
                prompt(c);
                return;
            }
            if (++c.tries >= kLoginTries) return end_client(c, "Sorry, no call, goodbye\r\n");
            queue(c, "Please enter your call: ");
            return;
        }
        if (line.empty()) return;
        const std::string word = lower(line.substr(0, line.find(' ')));
        if (word == "bye" || word == "quit" || word == "q" || word == "b") {
            queue(c, "73 de " + node + "\r\n");
            c.closing = true;
            return;
        }
        if (word == "sh/dx" || word == "show/dx") {
            std::size_t n = 10;
            if (const std::size_t space = line.find(' '); space != std::string::npos) {
                // Text that is no number gives 0 and leaves n at 10; "sh/dx 500" is cut to 100.
                const long asked = std::strtol(line.c_str() + space + 1, nullptr, 10);
                if (asked > 0) n = std::min<std::size_t>(static_cast<std::size_t>(asked), kLongestListing);
            }
            // Newest first, as nodes list them.
            std::size_t shown = 0;
            for (auto it = last_spots.rbegin(); it != last_spots.rend() && shown < n; ++it, ++shown) queue(c, *it + "\r\n");
            if (shown == 0) queue(c, "No spots yet\r\n");
            prompt(c);
            return;
        }
        if (word.starts_with("set/") || word.starts_with("unset/")) {
            prompt(c);  // a connector's settings: nothing to set here
            return;
        }
        queue(c, "Unknown command: " + line.substr(0, 40) + "\r\n");
        prompt(c);
    };

    // The state lives in the client, not here, so a line or a telnet command split over two reads
    // is carried on.
    const auto take_input = [&](Client& c, const char* data, std::size_t n) {
        for (std::size_t i = 0; i < n && !c.closing; ++i) {
            const auto b = static_cast<unsigned char>(data[i]);
            // Telnet's negotiation, which some clients send unasked: skipped.
            if (c.telnet == -1) {
                if (b == 0xF0) c.telnet = 0;  // SE
                continue;
            }
            if (c.telnet > 0) {
                // After 0xFF, a byte from 0xFB to 0xFE has one option byte to follow: FF FB 01
                // takes telnet from 2 to 1 to 0. 0xFA opens a subnegotiation, skipped up to 0xF0,
                // and any other byte ends the command.
                if (c.telnet == 2 && b == 0xFA) c.telnet = -1;  // SB
                else if (c.telnet == 2 && (b < 0xFB || b > 0xFE)) c.telnet = 0;
                else --c.telnet;
                continue;
            }
            if (b == 0xFF) {
                c.telnet = 2;
                continue;
            }
            if (b == '\n' || b == '\r') {
                if (b == '\n' && c.input.empty() && i > 0 && data[i - 1] == '\r') continue;
                command(c, std::move(c.input));
                c.input.clear();
                continue;
            }
            if (b == 0) continue;
            if ((b < 32 && b != '\t') || b > 126) return end_client(c, "Binary input, goodbye\r\n");
            if (c.input.size() >= kLongestLine) return end_client(c, "Line too long, goodbye\r\n");
            c.input += static_cast<char>(b);
        }
    };

    for (;;) {
        polled.clear();
        // The order matters: revents are read back at index 0, index 1 and, for client i, index i
        // + 2.
        polled.push_back({wake_, POLLIN, 0});
        polled.push_back({listener_, POLLIN, 0});
        for (auto& c : clients) {
            // A closing client is no longer read. POLLOUT is asked for only with output waiting,
            // as an idle socket is usually writable and poll would return at once, again and
            // again.
            short events = c->closing ? 0 : POLLIN;
            if (!c->output.empty()) events |= POLLOUT;
            polled.push_back({c->fd, events, 0});
        }
        // Bounded, for the login time limit.
        if (poll(polled.data(), polled.size(), 1000) < 0 && errno != EINTR) break;

        if (polled[0].revents & POLLIN) {
            uint64_t count;
            // Reading resets the counter, so many publishes can share one wake. It comes before
            // the swap: a line added after the swap raises the counter again and is not left
            // waiting.
            if (read(wake_, &count, sizeof count) < 0) {}
            std::vector<std::string> lines;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Leaves the serving loop at once; output still queued is not sent.
                if (stopping_) break;
                lines.swap(pending_);
            }
            for (std::string& line : lines) {
                for (auto& c : clients)
                    if (!c->call.empty() && !c->closing) queue(*c, line + "\r\n");
                last_spots.push_back(std::move(line));
                if (last_spots.size() > options_.spots_kept) last_spots.pop_front();
            }
        }
        for (std::size_t i = 0; i < clients.size(); ++i) {
            Client& c = *clients[i];
            const short re = polled[i + 2].revents;
            if (re & (POLLERR | POLLNVAL)) {
                c.dead = true;
                continue;
            }
            if (re & (POLLIN | POLLHUP)) {
                char data[1024];
                const ssize_t n = recv(c.fd, data, sizeof data, 0);
                if (n > 0) take_input(c, data, static_cast<std::size_t>(n));
                else if (n == 0 || (errno != EAGAIN && errno != EINTR)) c.dead = true;
            }
            // Tried without waiting for POLLOUT, so lines queued in this pass leave at once if the
            // socket takes them. A short write keeps its place in written and goes on in a later
            // pass.
            while (!c.dead && !c.output.empty()) {
                const std::string& line = c.output.front();
                // Without MSG_NOSIGNAL, a client that has gone could raise SIGPIPE, which by
                // default ends the whole process.
                const ssize_t n = send(c.fd, line.data() + c.written, line.size() - c.written, MSG_NOSIGNAL);
                if (n < 0) {
                    if (errno != EAGAIN && errno != EINTR) c.dead = true;
                    break;
                }
                c.written += static_cast<std::size_t>(n);
                if (c.written < line.size()) break;
                c.output.pop_front();
                c.written = 0;
            }
            if (c.closing && c.output.empty()) c.dead = true;
            if (c.call.empty() && std::chrono::steady_clock::now() - c.connected > kLoginTime) c.dead = true;
        }
        std::erase_if(clients, [](const std::unique_ptr<Client>& c) {
            if (!c->dead) return false;
            close(c->fd);
            return true;
        });

        // Accepting comes after the client pass, because a client added earlier would have no
        // entry in polled.
        if (polled[1].revents & POLLIN) {
            for (;;) {
                const int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0) break;
                if (clients.size() >= options_.most_clients) {
                    static const char kFull[] = "Too many connections, try again later\r\n";
                    if (send(fd, kFull, sizeof kFull - 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0) {}
                    close(fd);
                    continue;
                }
                auto c = std::make_unique<Client>();
                c->fd = fd;
                c->connected = c->window_start = std::chrono::steady_clock::now();
                queue(*c, "Please enter your call: ");
                clients.push_back(std::move(c));
            }
        }
        clients_ = clients.size();
    }
    for (auto& c : clients) close(c->fd);
    clients_ = 0;
}

}  // namespace kavolin
