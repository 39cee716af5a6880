#pragma once
// The command line: `kavolin [--dir DIR] COMMAND ...` on the same engine as the windows.
#include <filesystem>
#include <string>
#include <vector>

namespace kavolin {

struct CommandContext {
    std::filesystem::path directory = ".";  // --dir
};

using CommandArgs = std::vector<std::string>;
// A command returns the process exit status.
using CommandFunction = int (*)(const CommandContext&, const CommandArgs&);

struct Command {
    const char* name;
    CommandFunction run;
    const char* usage;  // one line, after "kavolin "
};

// Runs the command the arguments name. Returns -1 when they name none: the caller then starts
// the windowed program.
int run_command_line(int argc, char** argv);

// Parsing helpers shared by the commands. Each prints its own message on failure.
void print_usage_error(const std::string& problem, const char* usage);
bool parse_number(const std::string& text, long min, long max, long& out);
// --mark and --space (Hz, 0 = not given): both or neither, and different.
bool check_tone_pair(long mark, long space, const char* usage);

}  // namespace kavolin
