#include <cstdio>
#include <optional>
#include <string>

#include "receive/receive_control.h"
#include "receive/receive_driver.h"
#include "receive/spectrum.h"
#include "shell/command_line.h"
#include "shell/language.h"
#include "shell/station.h"
#include "shell/terminal_view.h"
#include "sound/wave_file_device.h"

namespace kavolin {

namespace {

constexpr const char* kUsage = "decode [--speed 45|50|75|100] [--reverse] [--mark HZ --space HZ] [--tune HZ] FILE|-";

// Tones the spectrum can show and a press can pick.
constexpr long kLowestHz = 200;
constexpr long kHighestHz = 2500;

struct DecodeOptions {
    uint16_t speed = 45;
    bool reversed = false;
    std::optional<uint16_t> mark, space, tune;
    std::string file;
};

bool parse_hz(const std::string& option, const std::string& text, std::optional<uint16_t>& out)
{
    long v = 0;
    if (!parse_number(text, kLowestHz, kHighestHz, v)) {
        print_usage_error(option + " wants a frequency from 200 to 2500 Hz, not '" + text + "'", kUsage);
        return false;
    }
    out = static_cast<uint16_t>(v);
    return true;
}

bool parse_options(const CommandArgs& args, DecodeOptions& o)
{
    bool have_file = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool takes_value = a == "--speed" || a == "--mark" || a == "--space" || a == "--tune";
        if (takes_value && i + 1 >= args.size()) {
            print_usage_error(a + " needs a value", kUsage);
            return false;
        }
        if (a == "--speed") {
            const std::string& v = args[++i];
            if (v != "45" && v != "50" && v != "75" && v != "100") {
                print_usage_error("unknown speed '" + v + "' (45, 50, 75 or 100 baud)", kUsage);
                return false;
            }
            o.speed = static_cast<uint16_t>(std::stoi(v));
        } else if (a == "--reverse") {
            o.reversed = true;
        } else if (a == "--mark") {
            if (!parse_hz(a, args[++i], o.mark)) return false;
        } else if (a == "--space") {
            if (!parse_hz(a, args[++i], o.space)) return false;
        } else if (a == "--tune") {
            if (!parse_hz(a, args[++i], o.tune)) return false;
        } else if (a.size() > 1 && a[0] == '-') {
            print_usage_error("unknown option '" + a + "'", kUsage);
            return false;
        } else if (have_file) {
            print_usage_error("only one FILE may be given", kUsage);
            return false;
        } else {
            o.file = a;
            have_file = true;
        }
    }
    if (!have_file) {
        print_usage_error("no FILE given (use - for standard input)", kUsage);
        return false;
    }
    if (o.mark.has_value() != o.space.has_value()) {
        print_usage_error("--mark and --space go together", kUsage);
        return false;
    }
    if (o.mark && *o.mark == *o.space) {
        print_usage_error("the mark and space frequencies must differ", kUsage);
        return false;
    }
    return true;
}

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
    DecodeOptions o;
    if (!parse_options(args, o)) return 2;

    WaveFileDevice device(o.file);
    if (!device.error().empty()) {
        std::fprintf(stderr, "kavolin: %s\n", device.error().c_str());
        return 1;
    }

    StderrMessages messages;
    SystemClock clock;
    Station s(messages, clock);
    s.directory = context.directory;
    s.Langue = kEnglish;
    TerminalView view;
    // Before the press the receiver listens on the default tones: what it makes of them is noise.
    view.muted = o.tune.has_value();
    s.view = &view;
    s.capture = &device;
    device.pace_on_demand([&s] { return can_take_block(s); });

    s.params.speed = o.speed;
    s.params.reversed = o.reversed ? 1 : 0;
    if (o.mark) {
        s.params.mark = *o.mark;
        s.params.space = *o.space;
        s.params.tuned = 1;
    }
    Prepare_reception(s);

    bool tune_pending = o.tune.has_value();
    for (;;) {
        const ReceiveDriver& r = s.receiver;
        const int32_t position = r.read_position, count = r.sample_count;
        const uint32_t blocks = r.blocks_taken;
        Timer(s);
        if (tune_pending && r.blocks_taken >= kFirstSteadyBlock) {
            Appui_spectre(s, spectrum_column(s, *o.tune));
            tune_pending = false;
            view.muted = false;
        }
        // Fed on demand, every tick takes a block or decodes: a tick that does neither is the end.
        if (r.read_position == position && r.sample_count == count && r.blocks_taken == blocks) break;
    }
    if (!device.finished()) {
        std::fprintf(stderr, "kavolin: %s: the recording could not be read to its end\n", o.file.c_str());
        return 1;
    }
    return 0;
}

}  // namespace kavolin
