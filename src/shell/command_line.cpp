/*
 * Turns the program's arguments into one command run and its exit status. Global options are read
 * first, up to the first word that is not one; that word is looked up in a table whose rows also
 * supply the help text, and the words after it go unparsed to the row's function. Bad usage found
 * here ends with status 2.
 */
#include "shell/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace kavolin {

// Each command lives in its own file.
int run_decode_command(const CommandContext&, const CommandArgs&);
int run_encode_command(const CommandContext&, const CommandArgs&);
int run_log_command(const CommandContext&, const CommandArgs&);
int run_check_command(const CommandContext&, const CommandArgs&);
int run_receive_command(const CommandContext&, const CommandArgs&);
int run_transmit_command(const CommandContext&, const CommandArgs&);

namespace {

// Each row serves both the lookup and the help, so a new command needs its declaration above and a
// row here. The usage text starts with the command's name because it is printed after "kavolin ".
const Command kCommands[] = {
    {"check", run_check_command, "check"},
    {"log", run_log_command, "log check | log export-text NAME | log export-adif NAME"},
    {"decode", run_decode_command, "decode [--speed 45|50|75|100] [--reverse] [--mark HZ --space HZ] [--tune HZ] FILE|-"},
    {"encode", run_encode_command, "encode [--reverse] [--mark HZ --space HZ] [-o OUT.wav] [TEXT ...]"},
    {"receive", run_receive_command,
     "receive [--capture DEVICE] [--playback DEVICE] [--speed 45|50|75|100] [--reverse] [--mark HZ --space HZ]"},
    {"transmit", run_transmit_command,
     "transmit [--playback DEVICE] [--capture DEVICE] [--port 1..8] [--reverse] [--mark HZ --space HZ] [TEXT ...]"},
};

void print_help(std::FILE* to)
{
    std::fprintf(to, "usage: kavolin [--dir DIR] [COMMAND ...]\n"
                     "  without a command, the windowed program starts\n");
    for (const Command& c : kCommands) std::fprintf(to, "  kavolin %s\n", c.usage);
}

}  // namespace

void print_usage_error(const std::string& problem, const char* usage)
{
    std::fprintf(stderr, "kavolin: %s\nusage: kavolin %s\n", problem.c_str(), usage);
}

bool parse_number(const std::string& text, long min, long max, long& out)
{
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol reports overflow only through errno and does not clear it, hence the reset. The end
    // pointer catches trailing characters: "45x" stops at the x and fails, and out keeps its old
    // value.
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}

bool check_tone_pair(long mark, long space, const char* usage)
{
    if ((mark == 0) != (space == 0)) {
        print_usage_error("--mark and --space go together", usage);
        return false;
    }
    // Two zeros mean that neither was given and must pass, so equality counts only for a nonzero
    // mark.
    if (mark != 0 && mark == space) {
        print_usage_error("the mark and space frequencies must differ", usage);
        return false;
    }
    return true;
}

int run_command_line(int argc, char** argv)
{
    CommandContext context;
    int i = 1;
    for (; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--dir") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "kavolin: --dir needs a directory\n");
                return 2;
            }
            context.directory = argv[++i];
            std::error_code ec;
            if (!std::filesystem::is_directory(context.directory, ec)) {
                std::fprintf(stderr, "kavolin: %s: no such directory\n", argv[i]);
                return 2;
            }
        } else if (a == "--help" || a == "-h") {
            print_help(stdout);
            return 0;
        } else {
            // Options after the command name are left to the command: for "kavolin --dir logs
            // decode a.wav", i stops at 3 and decode receives only "a.wav".
            break;
        }
    }
    if (i >= argc) return -1;
    for (const Command& c : kCommands) {
        if (std::strcmp(argv[i], c.name) == 0) return c.run(context, CommandArgs(argv + i + 1, argv + argc));
    }
    std::fprintf(stderr, "kavolin: unknown command '%s'\n", argv[i]);
    print_help(stderr);
    return 2;
}

}  // namespace kavolin
