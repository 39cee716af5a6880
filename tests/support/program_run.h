#pragma once
// The program run as an operator runs it, from a shell in a fresh directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/program_paths.h"
#include "support/temp_dir.h"

namespace kavolin::test {

struct Outcome {
    int status = -1;
    std::string out, err;
};

inline std::string slurp(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A word the shell takes as it stands.
inline std::string quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string quoted(const std::filesystem::path& p) { return quoted(p.string()); }

// A stand-in for a system tool: a shell script with this body, executable.
inline void stand_in(const std::filesystem::path& path, const std::string& body)
{
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms(0755));
}

class ProgramRun : public ::testing::Test {
protected:
    // Runs `sh -c script` in the test's directory with $K the program; its exit status and what
    // it wrote on each stream. Standard output is a pipe, as in `$(...)` or `| cat`, so that it
    // holds the text exactly as a reading program gets it.
    Outcome sh(const std::string& script)
    {
        const std::string line = "K=" + quoted(kavolin_binary()) + "; cd " + quoted(dir.path()) + "; (" + script +
                                 ") 2>" + quoted(dir / ".stderr");
        Outcome r;
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return r;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        int raw = 0;
        bool ended = pid < 0;
        // A daemon the script started may hold the pipe open after the shell has gone: what is
        // there when it ends is all there is.
        for (bool open = true; open;) {
            if (!ended && ::waitpid(pid, &raw, WNOHANG) == pid) {
                ended = true;
                ::fcntl(out[0], F_SETFL, O_NONBLOCK);
            }
            pollfd p{out[0], POLLIN, 0};
            if (!ended && ::poll(&p, 1, 20) <= 0) continue;
            char buffer[65536];
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n > 0) r.out.append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR) open = false;
        }
        ::close(out[0]);
        if (!ended) ::waitpid(pid, &raw, 0);
        r.status = pid > 0 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.err = slurp(dir / ".stderr");
        return r;
    }

    // Runs the command with a terminal of its own (from `script`) as standard input and output;
    // what the terminal showed, both streams together, is in `out`. The terminal ends lines with CR LF.
    Outcome at_terminal(const std::string& command)
    {
        return sh("export K; script -qec " + quoted(command) + " /dev/null </dev/null");
    }

    TempDir dir;
};

}  // namespace kavolin::test
