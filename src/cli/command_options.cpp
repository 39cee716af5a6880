/*
 * Reads a command's arguments into one CommandOptions, then carries those choices to the Station
 * the command runs on. The parser offers each option first to the shared ones, as far as
 * `accepted` lets them in, then to the command's own handler, and prints a single problem with the
 * usage when something is wrong. An index passed by reference is how an option consumes its value:
 * the reader leaves it on the value and the loop steps past. The apply functions belong after a
 * successful parse and rely on its checks.
 */
#include "cli/command_options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>

#include "settings/own_settings.h"
#include "station/station.h"

namespace kavolin {

// Prints one line per form, splitting `usage` at its line breaks without copying it. An empty
// usage prints nothing.
void print_usage(std::FILE* to, const char* usage, const char* first, const char* rest)
{
    const char* prefix = first;
    for (const char* line = usage; *line;) {
        const char* end = std::strchr(line, '\n');
        const int length = end ? static_cast<int>(end - line) : static_cast<int>(std::strlen(line));
        // The precision stops the output at the line break, because the form is not terminated
        // there.
        std::fprintf(to, "%skavolin %.*s\n", prefix, length, line);
        prefix = rest;
        // Skips the line break too when there is one; the last form lands on the terminator, which
        // ends the loop. For "check\nrig" the step is 6, then 3.
        line += end ? length + 1 : length;
    }
}

void print_usage_error(const std::string& problem, const char* usage)
{
    std::fprintf(stderr, "kavolin: %s\n", problem.c_str());
    print_usage(stderr, usage, "usage: ", "       ");
}

// Base 10, both limits included; `out` is left alone on failure. strtol itself allows leading
// blanks and a plus sign, so "+45" is read as 45.
bool parse_number(const std::string& text, long min, long max, long& out)
{
    // Without this test an empty text would pass as 0, since strtol would then stop right on the
    // terminator.
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old error would make a good
    // number fail.
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}

bool option_value(const std::vector<std::string>& args, std::size_t& i, const char* what, std::string& value,
                  std::string& problem)
{
    if (i + 1 >= args.size()) {
        problem = args[i] + " needs " + what;
        return false;
    }
    // Leaves `i` on the value, not after it: the parser's loop makes the last step. The word is
    // taken even when it looks like an option.
    value = args[++i];
    return true;
}

bool parse_tone(const std::string& option, const std::string& text, uint16_t& hz, std::string& problem)
{
    long v = 0;
    if (!parse_number(text, kLowestToneHz, kHighestToneHz, v)) {
        problem = option + " wants a frequency from " + std::to_string(kLowestToneHz) + " to " +
                  std::to_string(kHighestToneHz) + " Hz, not '" + text + "'";
        return false;
    }
    // The range check above keeps the number within 16 bits, so the cast loses nothing.
    hz = static_cast<uint16_t>(v);
    return true;
}

namespace {

// One shared option at args[i]; false when args[i] is none the command takes.
bool take_shared_option(const std::vector<std::string>& args, std::size_t& i, unsigned accepted, CommandOptions& o,
                        std::string& problem)
{
    // Bound before `i` moves, so `a` still names the option after option_value has stepped to the
    // value.
    const std::string& a = args[i];
    std::string value;
    // An option whose bit is not in `accepted` falls through to the final false, and the command
    // reports it as unknown unless its own handler takes it.
    if ((accepted & kReverseOption) && a == "--reverse") {
        o.reversed = true;
    } else if ((accepted & kTagsOption) && a == "--tags") {
        o.expand_tags = true;
    } else if ((accepted & kSpeedOption) && a == "--speed") {
        long v = 0;
        // True although the value is missing: the option was recognised, and `problem` carries the
        // complaint.
        if (!option_value(args, i, "a value (45, 50, 75 or 100)", value, problem)) return true;
        // The range alone would let 60 through, so the four speeds are compared one by one.
        if (!parse_number(value, 45, 100, v) || (v != 45 && v != 50 && v != 75 && v != 100))
            problem = "unknown speed '" + value + "' (45, 50, 75 or 100 baud)";
        else
            o.speed = static_cast<uint16_t>(v);
    } else if ((accepted & kToneOptions) && (a == "--mark" || a == "--space")) {
        if (option_value(args, i, "a frequency in Hz", value, problem))
            parse_tone(a, value, a == "--mark" ? o.mark : o.space, problem);
    } else if ((accepted & kDeviceOptions) && (a == "--capture" || a == "--playback")) {
        if (!option_value(args, i, "a device name", value, problem)) return true;
        if (value.empty()) problem = a + " needs a device name";
        else (a == "--capture" ? o.capture_name : o.playback_name) = value;
    } else if ((accepted & kPortOption) && a == "--port") {
        long v = 0;
        if (!option_value(args, i, "a serial port number", value, problem)) return true;
        if (!parse_number(value, 1, 8, v)) problem = "--port wants a serial port number from 1 to 8, not '" + value + "'";
        else o.port = static_cast<uint8_t>(v);
    } else if ((accepted & kDecoderOptions) && a == "--decoder") {
        if (!option_value(args, i, "a decoder (classic or deep)", value, problem)) return true;
        o.decoder = decoder_from_name(value);
        if (!o.decoder) problem = "unknown decoder '" + value + "' (classic or deep)";
    } else if ((accepted & kDecoderOptions) && (a == "--afc" || a == "--no-afc")) {
        o.afc = a == "--afc";
    } else if ((accepted & kDecoderOptions) && a == "--no-unshift-on-space") {
        o.unshift = UnshiftOnSpace::Off;
    } else if ((accepted & kDecoderOptions) && a == "--unshift-on-space") {
        // Alone it means on, as it always has; a mode may follow.
        const bool named = i + 1 < args.size() && (args[i + 1] == "auto" || args[i + 1] == "on" || args[i + 1] == "off");
        const auto mode = named ? unshift_from_name(args[i + 1]) : std::nullopt;
        // A following word that is no mode is left in place: in "--unshift-on-space rec.wav" `i`
        // stays on the option and rec.wav becomes the operand.
        o.unshift = mode ? *mode : UnshiftOnSpace::On;
        if (mode) ++i;
    } else if ((accepted & kTransmitShiftOptions) && (a == "--tx-unshift-on-space" || a == "--no-tx-unshift-on-space")) {
        o.tx_unshift = a == "--tx-unshift-on-space";
    } else {
        return false;
    }
    return true;
}

// The option at args[i], shared or the command's own; false when it is neither.
bool take_option(const std::vector<std::string>& args, std::size_t& i, unsigned accepted, CommandOptions& o,
                 const OwnOption& own, std::string& problem)
{
    // The command's own handler is asked second, so it cannot redefine a shared option the command
    // accepts. An empty handler tests as false and is not called.
    return take_shared_option(args, i, accepted, o, problem) || (own && own(args, i, problem));
}

}  // namespace

bool split_attached_value(const std::string& arg, std::string& option, std::string& value)
{
    const std::size_t equals = arg.find('=');
    // Refuses "--=x", which has no option name. The split is at the first '=', so "--note=a=b"
    // gives the value "a=b".
    if (arg.size() < 3 || arg.compare(0, 2, "--") != 0 || equals == std::string::npos || equals == 2) return false;
    option = arg.substr(0, equals);
    value = arg.substr(equals + 1);
    return true;
}

bool parse_command_options(const std::vector<std::string>& args, unsigned accepted, const char* usage,
                           CommandOptions& o, const OwnOption& own)
{
    bool options_done = false;
    std::string problem;
    for (std::size_t i = 0; i < args.size() && problem.empty(); ++i) {
        const std::string& a = args[i];
        // "-" alone is an operand: standard input.
        const bool looks_like_option = !options_done && a.size() > 1 && a[0] == '-';
        std::string option, value;
        if (!looks_like_option) {
            if (accepted & kOperands) o.operands.push_back(a);
            else problem = "unexpected argument '" + a + "'";
        } else if (a == "--" && (accepted & kOperands)) {
            // From here on words such as "-x" are operands. A command without operands does not
            // get here and refuses "--" as unknown.
            options_done = true;
        } else if (split_attached_value(a, option, value)) {
            // --option=value is the option followed by its value, whichever option it is; one
            // that takes no value leaves it unread.
            const std::vector<std::string> pair{option, value};
            // Shows whether the value was read: "--speed=75" moves it to 1, while "--reverse=yes"
            // leaves it at 0 and is refused.
            std::size_t at = 0;
            if (!take_option(pair, at, accepted, o, own, problem)) problem = "unknown option '" + option + "'";
            else if (problem.empty() && at == 0) problem = option + " takes no value, not '" + value + "'";
        } else if (!take_option(args, i, accepted, o, own, problem)) {
            problem = "unknown option '" + a + "'";
        }
    }
    // Tested after the loop because the two may come in either order. Zero can stand for not
    // given, as parse_tone accepts nothing below kLowestToneHz.
    if (problem.empty() && (o.mark == 0) != (o.space == 0)) problem = "--mark and --space go together";
    if (problem.empty() && o.mark != 0 && o.mark == o.space) problem = "the mark and space frequencies must differ";
    if (problem.empty()) return true;
    print_usage_error(problem, usage);
    return false;
}

std::string text_or_standard_input(const CommandOptions& o)
{
    // Any operand, even an empty one, keeps standard input from being read.
    if (o.operands.empty())
        return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    std::string text;
    for (const std::string& word : o.operands) {
        // Compares addresses, not text: in "CQ CQ DE" the second word equals the first but still
        // needs its space.
        if (&word != &o.operands.front()) text += ' ';
        text += word;
    }
    return text;
}

void apply_tone_options(Station& s, const CommandOptions& o)
{
    s.params.speed = o.speed;
    s.params.reversed = o.reversed ? 1 : 0;
    // Testing the mark is enough, because the parser refuses one tone without the other. Without a
    // pair the station's tones stay as they are.
    if (o.mark != 0) {
        s.params.mark = o.mark;
        s.params.space = o.space;
        s.params.tuned = 1;
    }
}

}  // namespace kavolin

namespace kavolin {

void apply_decoder_options(Station& s, const CommandOptions& o)
{
    // The file comes first so that the options below override it. A notice is shown as a warning
    // and does not stop the command.
    if (const std::string notice = read_own_settings(s); !notice.empty()) s.messages.warning(notice);
    if (o.decoder) s.decoding.kind = *o.decoder;
    // Tests whether the option was given, not its value: --no-afc holds false and must still
    // replace the file's setting.
    if (o.afc) s.decoding.afc = *o.afc;
    if (o.unshift) s.decoding.unshift = *o.unshift;
}

void apply_transmit_shift_options(Station& s, const CommandOptions& o)
{
    if (const std::string notice = read_own_settings(s); !notice.empty()) s.messages.warning(notice);
    if (o.tx_unshift) s.tx_queue.transmit_unshift_on_space = *o.tx_unshift;
}

}  // namespace kavolin
