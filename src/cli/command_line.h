#pragma once
// The command line: `kavolin [--dir DIR] COMMAND ...` on the same engine as the windows.
// Exit statuses: 0 success, 1 a file or device failed, 2 a wrong command line.
#include <filesystem>
#include <string>
#include <vector>

#include "logbook/contests.h"
#include "rig/station_settings.h"

namespace kavolin {

struct CommandContext {
    std::filesystem::path directory = ".";  // --dir
    bool directory_given = false;
    StationOverrides station;  // --rig, --rig-port, --rig-speed, --ptt over kavolin.conf
    ContestOverrides contest;  // --contest, --my-exch over kavolin.conf
};

using CommandArgs = std::vector<std::string>;
// A command returns the process exit status.
using CommandFunction = int (*)(const CommandContext&, const CommandArgs&);

struct Command {
    const char* name;
    CommandFunction run;
    const char* usage;  // after "kavolin ", one line per form
};

// Each command lives in its own file, src/cli/NAME_command.cpp.
int run_decode_command(const CommandContext&, const CommandArgs&);
int run_encode_command(const CommandContext&, const CommandArgs&);
int run_receive_command(const CommandContext&, const CommandArgs&);
int run_transmit_command(const CommandContext&, const CommandArgs&);
int run_log_command(const CommandContext&, const CommandArgs&);
int run_check_command(const CommandContext&, const CommandArgs&);
int run_help_command(const CommandContext&, const CommandArgs&);
int run_rig_command(const CommandContext&, const CommandArgs&);
int run_skim_command(const CommandContext&, const CommandArgs&);

// The usage the command table gives the command `name`, shown by --help and by its errors.
const char* command_usage(const std::string& name);

// Runs the command the arguments name. Returns -1 when they name none: the caller then starts
// the windowed program with the options read into `windowed`.
int run_command_line(int argc, char** argv, CommandContext* windowed = nullptr);

}  // namespace kavolin
