#pragma once
// hamlib's rigctld serving its dummy rig on a free port of the loopback, for the test's length:
// a radio that several programs share, the way a station runs one.
#include <string>
#include <sys/types.h>

namespace kavolin::test {

class Rigctld {
public:
    Rigctld();
    ~Rigctld();
    Rigctld(const Rigctld&) = delete;
    Rigctld& operator=(const Rigctld&) = delete;

    // False when rigctld is not installed or did not come up; the test then skips.
    bool running() const { return pid_ > 0; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    // One command of rigctld's protocol ("t", "F 14085500") and the first line of its answer.
    std::string ask(const std::string& command) const;
    // Ends rigctld at once, as a daemon that crashed: its clients find the connection gone.
    void kill_now();

private:
    pid_t pid_ = -1;
    int port_ = 0;
    // The test's own connection, held for the whole test: rigctld closes its rig when its last
    // client goes, and a client that comes while it does is dropped.
    int connection_ = -1;
};

// A loopback port that nothing listens on, as far as can be told.
int free_loopback_port();

}  // namespace kavolin::test
