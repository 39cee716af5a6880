#pragma once
// The options the commands share, parsed in one place so that every command accepts the same
// spellings and ranges and refuses them with the same words.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "receive/decoder.h"

namespace kavolin {

struct Station;

// Tones the spectrum can show and a press can pick: what is sent can then be tuned in.
constexpr long kLowestToneHz = 200;
constexpr long kHighestToneHz = 2500;

// Which of the shared options a command takes.
enum CommandOption : unsigned {
    kSpeedOption = 1u << 0,    // --speed 45|50|75|100
    kReverseOption = 1u << 1,  // --reverse
    kToneOptions = 1u << 2,    // --mark HZ --space HZ
    kDeviceOptions = 1u << 3,  // --capture DEVICE, --playback DEVICE
    kPortOption = 1u << 4,     // --port 1..8
    kOperands = 1u << 5,       // words that are not options (TEXT, FILE); "--" ends the options
    kTagsOption = 1u << 6,     // --tags
    kDecoderOptions = 1u << 7, // --decoder classic|deep, --afc, --no-afc, --unshift-on-space [auto|on|off], --no-unshift-on-space
    kTransmitShiftOptions = 1u << 8,  // --tx-unshift-on-space, --no-tx-unshift-on-space
};

struct CommandOptions {
    uint16_t speed = 45;
    bool reversed = false;
    uint16_t mark = 0, space = 0;  // Hz; 0 when not given (both or neither)
    std::string capture_name, playback_name;  // empty when not given
    uint8_t port = 0;                         // COM number; 0 for no keying
    bool expand_tags = false;                 // the macro tags of the text replaced before it goes out
    std::vector<std::string> operands;
    // Not given: as the settings file says.
    std::optional<DecoderKind> decoder;
    std::optional<bool> afc;
    std::optional<UnshiftOnSpace> unshift;
    std::optional<bool> tx_unshift;
};

// Takes a command's own option at args[i], advancing i past its value. Returns false when
// args[i] is not one of its options; sets `problem` when it is one but is wrong.
using OwnOption = std::function<bool(const std::vector<std::string>& args, std::size_t& i, std::string& problem)>;

// Reads the value of the option at args[i] (advancing i), or says it is missing.
bool option_value(const std::vector<std::string>& args, std::size_t& i, const char* what, std::string& value,
                  std::string& problem);
// A tone option's value, in the range every command shares.
bool parse_tone(const std::string& option, const std::string& text, uint16_t& hz, std::string& problem);

// Splits "--option=value" into the option and its value; false for any other word.
bool split_attached_value(const std::string& arg, std::string& option, std::string& value);

// Parses the command's arguments, "--option value" and "--option=value" alike. On a wrong command line prints the problem and the
// command's usage line and returns false: the command then exits with status 2.
bool parse_command_options(const std::vector<std::string>& args, unsigned accepted, const char* usage,
                           CommandOptions& out, const OwnOption& own = {});

// The decoder choice of the settings file, then the options over it.
void apply_decoder_options(Station& s, const CommandOptions& o);
// The transmitter's shift habit of the settings file, then the option over it.
void apply_transmit_shift_options(Station& s, const CommandOptions& o);

// The TEXT operands joined by single spaces or, without any, all of standard input.
std::string text_or_standard_input(const CommandOptions& o);

// Speed, sense and, when --mark and --space were given, the tuned pair.
void apply_tone_options(Station& s, const CommandOptions& o);

// Every form of a usage, one line each: the first after `first`, the others after `rest`.
void print_usage(std::FILE* to, const char* usage, const char* first, const char* rest);
void print_usage_error(const std::string& problem, const char* usage);
bool parse_number(const std::string& text, long min, long max, long& out);

}  // namespace kavolin
