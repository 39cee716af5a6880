/*
 * Turns argv into one action: the global options that stand before the command word are read into
 * a CommandContext, then the function the command table pairs with that word is called and its
 * exit status returned. The station and contest helpers share one contract: false means the word
 * is not theirs, true with a text in `problem` means it is theirs but wrong. A wrong global option
 * ends the run with status 2 at the first problem, before a command has started. Without a command
 * word the context goes back to the caller.
 */
#include "cli/command_line.h"

#include <cstdio>
#include <cstring>

#include "cli/command_options.h"
#include "logbook/log_file.h"
#include "station/cp1252.h"

namespace kavolin {

namespace {

// In the order a newcomer meets them.
const Command kCommands[] = {
    {"decode", run_decode_command, "decode [--speed 45|50|75|100] [--reverse] [--mark HZ --space HZ] [--tune HZ] [--decoder classic|deep] "
     "[--afc|--no-afc] [--unshift-on-space [auto|on|off]|--no-unshift-on-space] FILE|-\n"
     "decode --all [--afc|--no-afc] [--unshift-on-space [auto|on|off]|--no-unshift-on-space] FILE|-"},
    {"encode", run_encode_command,
     "encode [--reverse] [--mark HZ --space HZ] [--tags] [--tx-unshift-on-space|--no-tx-unshift-on-space] "
     "[-o OUT.wav] [TEXT ...]"},
    {"receive", run_receive_command,
     "receive [--capture DEVICE] [--playback DEVICE] [--speed 45|50|75|100] [--reverse] [--mark HZ --space HZ] "
     "[--decoder classic|deep] [--afc|--no-afc] [--unshift-on-space [auto|on|off]|--no-unshift-on-space]"},
    {"transmit", run_transmit_command,
     "transmit [--playback DEVICE] [--capture DEVICE] [--port 1..8] [--reverse] [--mark HZ --space HZ] [--tags] "
     "[--tx-unshift-on-space|--no-tx-unshift-on-space] [TEXT ...]"},
    {"log", run_log_command, "log check\nlog compress\nlog archive\nlog export-text NAME\nlog export-adif NAME"
                             "\nlog export-adif3 NAME\nlog export-adx NAME\nlog export-cabrillo NAME [--category-operator TEXT] [--category-assisted TEXT] "
                             "[--category-band TEXT] [--category-power TEXT] [--category-station TEXT] "
                             "[--category-transmitter TEXT] [--claimed-score N] [--operators TEXT] [--name TEXT] "
                             "[--email TEXT]\nlog import FILE.adi|FILE.adx"
                             "\nlog add --call CALL [--name NAME] [--freq FREQ] [--mode MODE] [--ur-rst RST] "
                             "[--my-rst RST] [--qsl QSL] [--note TEXT] [--rcvd-exch TEXT]"
                             "\nlog list [--call CALL] [--from DD/MM/YY] [--to DD/MM/YY] [--archive N]"
                             "\nlog worked CALL [--band BAND]"},
    {"skim", run_skim_command,
     "skim [--dial KHZ] [--lsb] [--spotter CALL] [--serve [HOST:]PORT] [--afc|--no-afc] FILE|-\n"
     "skim --capture DEVICE [--dial KHZ] [--lsb] [--spotter CALL] [--serve [HOST:]PORT]\n"
     "skim --iq [--swap-iq] --dial KHZ [--spotter CALL] [--serve [HOST:]PORT] FILE|-\n"
     "skim --iq [--swap-iq] [--rate 48000|96000|192000] --capture DEVICE --dial KHZ [--spotter CALL] [--serve [HOST:]PORT]"},
    {"check", run_check_command, "check"},
    {"rig", run_rig_command, "rig"},
    {"help", run_help_command, "help [--markdown] [en|fr]"},
};

// Also what command_usage returns for a name the table lacks. It has to stay a single form without
// a line break: print_help puts it straight after "usage: kavolin ", so a second line would come
// out without the program's name.
constexpr const char* kGlobalUsage =
    "[--dir DIR] [--rig MODEL --rig-port PORT [--rig-speed BAUD]] [--ptt lines|cat|none] "
    "[--keying afsk|fsk-txd|fsk-dtr|fsk-rts] [--contest ID|none] [--my-exch TEXT] [COMMAND ...]";

// The contest options, which the windows and every command take; false when `a` is none.
bool take_contest_option(const std::string& a, const char* value, ContestOverrides& o, std::string& problem)
{
    // False lets the caller go on to its other kinds of option. Past this line the option counts
    // as taken, so a wrong value also returns true and is told through `problem`.
    if (a != "--contest" && a != "--my-exch") return false;
    std::string ids = "none";
    for (const Contest& c : contests()) ids += ", " + std::string(c.id);
    // An empty value, as in "--contest=", is refused for the contest alone; an empty --my-exch
    // goes on to the checks below.
    if (!value || (a == "--contest" && !*value)) {
        problem = a == "--contest" ? "--contest needs a contest (" + ids + ")" : "--my-exch needs the exchange you send";
        return true;
    }
    const std::string v = value;
    if (a == "--contest") {
        // The contests are asked before the word "none", which stores an empty id in place of a
        // contest's. An unknown name leaves `o.id` as it was.
        const Contest* c = find_contest(v);
        if (c) o.id = std::string(c->id);
        else if (v == "none") o.id = std::string();
        else problem = "unknown contest '" + v + "' (" + ids + ")";
        return true;
    }
    // Counts what the conversion could not carry over. A single loss refuses the whole exchange,
    // so the operator does not send a text with a piece missing.
    std::size_t left_out = 0;
    const std::string exchange = utf8_to_cp1252(v, &left_out);
    if (left_out > 0 || Field_fault(exchange) != FieldFault::None)
        problem = "--my-exch wants text Windows-1252 can write, without control characters or '|'";
    else o.my_exchange = exchange;
    return true;
}

// The station's options, which the windows and every command take; false when `a` is none.
bool take_station_option(const std::string& a, const char* value, StationOverrides& o, std::string& problem)
{
    // The branches below end in a plain else that stands for --ptt, and so does the missing-value
    // text. An option added to this list needs its own branch in both, or it would be read as a
    // --ptt value.
    const bool is_station_option = a == "--rig" || a == "--rig-port" || a == "--rig-speed" || a == "--ptt" ||
                                   a == "--keying";
    if (!is_station_option) return false;
    // Null means the option was the last word. "--rig-port=" arrives as an empty string instead
    // and is judged by its branch below.
    if (!value) {
        problem = a + " needs " + (a == "--rig" ? "a rig model number" : a == "--rig-port" ? "a port" :
                                   a == "--rig-speed" ? "a speed in baud" :
                                   a == "--keying"    ? "a keying (afsk, fsk-txd, fsk-dtr or fsk-rts)" :
                                                        "a keying (lines, cat or none)");
        return true;
    }
    const std::string v = value;
    if (a == "--rig") {
        // Stored before it is tested, as the speed, keying and ptt are: a refused text leaves the
        // override empty, and the caller stops on `problem` before the context is used.
        o.rig_model = rig_model_from_text(v);
        if (!o.rig_model) problem = "--rig wants a rig model number ('rigctl -l' lists them) or none, not '" + v + "'";
    } else if (a == "--rig-port") {
        if (v.empty()) problem = "--rig-port needs a serial device or host:port";
        else o.rig_port = v;
    } else if (a == "--rig-speed") {
        o.rig_speed = rig_speed_from_text(v);
        if (!o.rig_speed) problem = "--rig-speed wants a speed in baud from 50 to 1000000, not '" + v + "'";
    } else if (a == "--keying") {
        o.keying = keying_from_name(v);
        if (!o.keying) problem = "unknown keying '" + v + "' (afsk, fsk-txd, fsk-dtr or fsk-rts)";
    } else {
        o.ptt = ptt_from_name(v);
        if (!o.ptt) problem = "unknown keying '" + v + "' (lines, cat or none)";
    }
    return true;
}

// The stream is a parameter because --help writes to standard output, while an unknown command
// writes the same text to standard error.
void print_help(std::FILE* to)
{
    std::fprintf(to, "usage: kavolin %s\n"
                     "       kavolin --help | --version\n"
                     "  without a command, the windowed program starts\n",
                 kGlobalUsage);
    // The same prefix twice gives a command with several forms, such as decode, one line per form
    // under an equal indent.
    for (const Command& c : kCommands) print_usage(to, c.usage, "  ", "  ");
}

}  // namespace

const char* command_usage(const std::string& name)
{
    for (const Command& c : kCommands)
        if (name == c.name) return c.usage;
    return kGlobalUsage;
}

// `i` ends on the command word or at argc. `windowed` is written just when no command is named;
// otherwise it stays as the caller left it, and it may be null.
int run_command_line(int argc, char** argv, CommandContext* windowed)
{
    CommandContext context;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        std::string option, attached;
        const bool has_value = split_attached_value(a, option, attached);
        const std::string name = has_value ? option : a;
        // The value is the text after '=' or else the next word, taken as it stands even when it
        // begins with '-'. This only looks ahead: `i` moves once the option is known to take it.
        // The pointer into `attached` lasts for this turn of the loop.
        const char* value = has_value ? attached.c_str() : i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--dir" || (has_value && option == "--dir")) {
            if ((!has_value && i + 1 >= argc) || (has_value && attached.empty())) {
                print_usage_error("--dir needs a directory", kGlobalUsage);
                return 2;
            }
            const std::string dir = has_value ? attached : argv[++i];
            context.directory = dir;
            context.directory_given = true;
            std::error_code ec;
            // With the error_code a path that cannot be examined counts as no directory instead of
            // throwing. A repeated --dir is checked each time, and the last one stays.
            if (!std::filesystem::is_directory(context.directory, ec)) {
                print_usage_error(dir + ": no such directory", kGlobalUsage);
                return 2;
            }
        } else if (std::string problem;
                   take_station_option(name, value, context.station, problem) ||
                   take_contest_option(name, value, context.contest, problem)) {
            if (!problem.empty()) {
                print_usage_error(problem, kGlobalUsage);
                return 2;
            }
            // Steps over a value that was a word of its own; one is there, since a missing value
            // has already returned through `problem`. For "--rig 2 log" `i` goes from 1 to 2 here,
            // and the loop then moves it to "log" at 3.
            if (!has_value) ++i;
        } else if (a == "--help" || a == "-h" || a == "--version") {
            // Words after them would be dropped unseen: a typo there must not pass for success.
            if (i + 1 < argc) {
                print_usage_error("unexpected '" + std::string(argv[i + 1]) + "' after " + a, kGlobalUsage);
                return 2;
            }
            if (a == "--version") std::printf("kavolin %s\n", KAVOLIN_VERSION);
            else print_help(stdout);
            return 0;
        } else if (a.size() > 1 && a[0] == '-') {
            print_usage_error("unknown option '" + a + "'", kGlobalUsage);
            return 2;
        } else {
            // The first word that is no option ends the global part: a --dir after it is left to
            // the command's own parser. A lone "-" also stops here and is then looked up as a
            // command name.
            break;
        }
    }
    if (i >= argc) {
        if (windowed) *windowed = context;
        return -1;
    }
    for (const Command& c : kCommands) {
        // The command gets just the words after its name: "kavolin --dir logs decode a.wav" stops
        // with `i` at 3 and passes {"a.wav"}. Names must match whole, in the same case.
        if (std::strcmp(argv[i], c.name) == 0) return c.run(context, CommandArgs(argv + i + 1, argv + argc));
    }
    std::fprintf(stderr, "kavolin: unknown command '%s'\n", argv[i]);
    print_help(stderr);
    return 2;
}

}  // namespace kavolin
