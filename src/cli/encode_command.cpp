// `kavolin encode`: one transmission, run as the station runs it, into a WAV file.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/command_line.h"
#include "cli/command_options.h"
#include "cli/command_station.h"
#include "cli/command_transmission.h"
#include "sound/wave_file_output.h"

namespace kavolin {

namespace {

// The end marker returns to reception, which opens a capture; nothing is to be received here.
class NoCapture final : public WaveInputDevice {
public:
    int capabilities(WaveCapabilities& out) override
    {
        out.device_count = 1;
        out.formats = kFormat11025Mono8 | kFormat22050Mono8;
        return 0;
    }

protected:
    int open_stream(const WaveFormat&) override { return 0; }
    int start_stream() override { return 0; }
    int stop_stream() override { return 0; }
    int close_stream() override { return 0; }
    long read_some(uint8_t*, std::size_t) override { return 0; }
};

}  // namespace

int run_encode_command(const CommandContext& context, const CommandArgs& args)
{
    const char* usage = command_usage("encode");
    CommandOptions o;
    std::string output = "-";
    const auto take_output = [&output](const CommandArgs& a, std::size_t& i, std::string& problem) {
        if (a[i] != "-o" && a[i] != "--output") return false;
        option_value(a, i, "a file name", output, problem);
        return true;
    };
    if (!parse_command_options(args, kReverseOption | kToneOptions | kTagsOption | kTransmitShiftOptions | kOperands, usage, o,
                               take_output))
        return 2;
    if (output == "-" && isatty(STDOUT_FILENO)) {
        print_usage_error("will not write a recording to a terminal; use -o OUT.wav or a redirection", usage);
        return 2;
    }

    // A file size limit is then a failed write, reported like a full disk, not a killed process.
    std::signal(SIGXFSZ, SIG_IGN);
    CommandStation command(context);
    // The contest in force and its journal, for <NR>; the transmit shift habit.
    command.use_own_settings();
    Station& s = command.station;
    const std::optional<std::string> text = text_for_transmission(s, text_or_standard_input(o), o.expand_tags);
    if (!text) return 2;

    WaveFileOutputDevice device(output);
    NoCapture no_capture;
    EditorTextView view(*text);
    s.playback = &device;
    s.capture = &no_capture;
    s.view = &view;
    apply_tone_options(s, o);
    apply_transmit_shift_options(s, o);
    const TransmissionEnd end = drive_transmission(s, false, [&device] { return device.error() != 0; });

    const int code = device.error();
    if (code == 0 && end == TransmissionEnd::Sent) return 0;
    // A playback the wave layer gave up on has had its message; the file is still incomplete.
    std::fprintf(stderr, "kavolin: %s: %s\n", output == "-" ? "standard output" : output.c_str(),
                 code != 0 ? std::strerror(code) : "the recording could not be completed");
    return 1;
}

}  // namespace kavolin
