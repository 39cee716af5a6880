#pragma once
// A command run through the shell, as a user or a script would run it.
#include <string>

namespace kavolin::test {

struct ShellRun {
    int status;          // the exit status, -1 when the command did not exit by itself
    std::string output;  // its standard output (add 2>&1 to the command for standard error)
};
ShellRun run_shell(const std::string& command);

// The text quoted for the shell, whatever it holds.
std::string shell_quoted(const std::string& text);

}  // namespace kavolin::test
