/*
 * Runs a command through popen, reading its output to the end before reaping it.
 */
#include "support/shell_command.h"

#include <sys/wait.h>

#include <cstdio>

namespace kavolin::test {

ShellRun run_shell(const std::string& command)
{
    ShellRun run{-1, ""};
    FILE* p = popen(command.c_str(), "r");
    if (!p) return run;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, p)) run.output.append(buffer, n);
    const int status = pclose(p);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string shell_quoted(const std::string& text)
{
    std::string out = "'";
    // A single quote closes the quoting, stands escaped, then reopens it: it's becomes 'it'\''s'.
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace kavolin::test
