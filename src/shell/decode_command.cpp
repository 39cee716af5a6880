// `kavolin decode`: a recording through the window's receiver, as fast as it takes the blocks.
#include <cstdio>
#include <optional>
#include <string>

#include "receive/receive_control.h"
#include "receive/receive_driver.h"
#include "receive/spectrum.h"
#include "shell/command_line.h"
#include "shell/command_options.h"
#include "shell/command_station.h"
#include "shell/terminal_view.h"
#include "sound/wave_file_device.h"

namespace kavolin {

namespace {

// The receiver takes a block without dropping anything only when none is waiting already and
// the demodulator has finished the older of the two blocks it holds.
bool can_take_block(const Station& s)
{
    const int32_t block = s.params.Taille_bloc;
    for (const auto& h : s.wave.input)
        if (h && h->bytes_recorded >= static_cast<uint32_t>(block)) return false;
    return s.receiver.sample_count <= block || s.receiver.read_position > block;
}

// Pressing before the first steady-state spectrum would find nothing to press on.
constexpr uint32_t kFirstSteadyBlock = 3;

}  // namespace

int run_decode_command(const CommandContext& context, const CommandArgs& args)
{
    const char* usage = command_usage("decode");
    CommandOptions o;
    std::optional<uint16_t> tune;
    const auto take_tune = [&tune](const CommandArgs& a, std::size_t& i, std::string& problem) {
        if (a[i] != "--tune") return false;
        std::string value;
        uint16_t hz = 0;
        if (option_value(a, i, "a frequency in Hz", value, problem) && parse_tone("--tune", value, hz, problem))
            tune = hz;
        return true;
    };
    if (!parse_command_options(args, kSpeedOption | kReverseOption | kToneOptions | kOperands | kDecoderOptions, usage, o, take_tune))
        return 2;
    if (o.operands.size() != 1) {
        print_usage_error(o.operands.empty() ? "no FILE given (use - for standard input)" : "only one FILE may be given",
                          usage);
        return 2;
    }
    const std::string& file = o.operands.front();

    WaveFileDevice device(file);
    if (!device.error().empty()) {
        std::fprintf(stderr, "kavolin: %s\n", device.error().c_str());
        return 1;
    }

    CommandStation command(context);
    Station& s = command.station;
    TerminalView view;
    // Before the press the receiver listens on the default tones: what it makes of them is noise.
    view.muted = tune.has_value();
    s.view = &view;
    s.capture = &device;
    device.pace_on_demand([&s] { return can_take_block(s); });

    apply_tone_options(s, o);
    apply_decoder_options(s, o);
    Prepare_reception(s);

    bool tune_pending = tune.has_value();
    for (;;) {
        const ReceiveDriver& r = s.receiver;
        const int32_t position = r.read_position, count = r.sample_count;
        const uint32_t blocks = r.blocks_taken;
        Timer(s);
        if (tune_pending && r.blocks_taken >= kFirstSteadyBlock) {
            Image_spectreMouseDown(s, spectrum_column(s, *tune));
            tune_pending = false;
            view.muted = false;
        }
        // Fed on demand, every tick takes a block or decodes: a tick that does neither is the end.
        if (r.read_position == position && r.sample_count == count && r.blocks_taken == blocks) break;
    }
    if (!device.finished()) {
        std::fprintf(stderr, "kavolin: %s: the recording could not be read to its end\n", file.c_str());
        return 1;
    }
    return 0;
}

}  // namespace kavolin
