// `kavolin decode`: a recording through the window's receiver, as fast as it takes the blocks.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "cli/band_decode.h"
#include "cli/command_line.h"
#include "cli/command_options.h"
#include "cli/command_station.h"
#include "cli/terminal_view.h"
#include "receive/block_pacing.h"
#include "receive/decoder.h"
#include "receive/deep_decoder.h"
#include "receive/receive_control.h"
#include "receive/receive_driver.h"
#include "receive/spectrum.h"
#include "receive/text_plausibility.h"
#include "receive/tone_survey.h"
#include "sound/audio_file_reader.h"
#include "sound/wave_file_device.h"

namespace kavolin {

namespace {

// Pressing before the first steady-state spectrum would find nothing to press on.
constexpr uint32_t kFirstSteadyBlock = 3;
// Hz: each measured tone may be a bin and a half off.
constexpr int kShiftTolerance = 10;

// Silence on standard output is all a wrong tuning shows: say where the signal was.
void suggest_tuning(const EngineParameters& p, const StrongTones& tones)
{
    const int listened_low = std::min(p.mark, p.space), listened_high = std::max(p.mark, p.space);
    if (tones.count == 0) {
        std::fprintf(stderr, "kavolin: no tone between %d and %d Hz stands out of the noise\n", kSpectrumLowHz,
                     kSpectrumHighHz);
        return;
    }
    const int shift = listened_high - listened_low;
    if (tones.count == 1) {
        const int mark = tones.lower;
        std::fprintf(stderr,
                     "kavolin: its one strong tone was %d Hz (a carrier, or a transmitter idling on its mark); the "
                     "receiver listened on %d Hz and %d Hz\n",
                     mark, listened_low, listened_high);
        // The options refuse a space outside the band.
        std::string options;
        for (const int space : {mark + shift, mark - shift}) {
            if (space < kLowestToneHz || space > kHighestToneHz) continue;
            options += (options.empty() ? "" : ", or ") + std::string("--mark ") + std::to_string(mark) +
                       " --space " + std::to_string(space) + (space < mark ? " when the space is the lower tone" : "");
        }
        if (!options.empty()) std::fprintf(stderr, "kavolin: if it is the mark: %s\n", options.c_str());
        return;
    }
    std::fprintf(stderr,
                 "kavolin: its strongest tones were %u Hz and %u Hz; the receiver listened on %d Hz and %d Hz\n"
                 "kavolin: to tune to them: --mark %u --space %u, or --mark %u --space %u when the higher one is "
                 "the mark (the idle tone)\n",
                 tones.lower, tones.higher, listened_low, listened_high, tones.lower, tones.higher, tones.higher,
                 tones.lower);
    // A press keeps the shift, so it only fits a pair that has it.
    if (std::abs(tones.higher - tones.lower - shift) <= kShiftTolerance)
        std::fprintf(stderr, "kavolin: or --tune %u, with --reverse when the higher one is the mark\n",
                     tones.higher);
}

struct DecodePass {
    bool opened = false;
    bool read_to_end = false;
    std::size_t shown = 0;  // characters decoded
    EngineParameters params;
    ToneSurvey survey;      // filled only when asked for
    std::string not_numbers;     // the reader's report of samples that were not numbers
    bool all_not_numbers = false;
    bool following = false; // the deep decoder with its AFC: it may look for a signal it was not told of
    bool turned = false;    // untold, the signal was found in reversed sense and decoded so
};

// Told no tones, no press and no sense, the receiver heard nothing on its pair: the signal of the
// band that copied most is shown instead, and where it was said. False when the band holds none.
bool copy_untold_signal(const CommandContext& context, const CommandOptions& o, const std::string& file,
                        const EngineParameters& p)
{
    std::vector<BandSignal> copies;
    if (!copy_whole_band(context, o, file, copies) || copies.empty()) return false;
    const auto most = std::max_element(copies.begin(), copies.end(), [](const BandSignal& a, const BandSignal& b) {
        return a.text.size() < b.text.size();
    });
    // As the receiver shows its own characters.
    TerminalView view;
    for (const char c : most->text) view.received_character(static_cast<uint8_t>(c));
    view.end_text();
    std::fprintf(stderr, "kavolin: nothing was heard on %d/%d Hz; the signal found at %ld/%ld Hz, %s Bd was decoded\n",
                 p.mark, p.space, std::lround(most->mark_hz), std::lround(most->space_hz), band_speed_name(most->speed));
    return true;
}

// How the pass ended, as the reader and the view saw it.
void close_pass(DecodePass& pass, const AudioFileReader& reader, const TerminalView& view,
                const EngineParameters& params)
{
    pass.shown = view.shown;
    pass.params = params;
    pass.not_numbers = reader.not_numbers_report();
    pass.all_not_numbers = reader.all_not_numbers();
}

// The deep decoder on the recording's own samples, at its own rate: no conversion to what a
// sound card would record (22050 Hz, 8 bits), which only the classic needs. Its characters go
// where the receiver's go.
void decode_deep_at_recording_rate(Station& s, AudioFileReader& reader, TerminalView& view, DecodePass& pass)
{
    Parametres_vitesse(s);
    Frequences_defaut(s);
    DeepDecoder deep;
    deep.set_up(deep_setup(s, reader.file_rate()));
    std::vector<float> block(4096);
    // Scaled as the receiver's 8-bit samples are, about the zero line.
    for (std::size_t n; (n = reader.read_native(block.data(), block.size())) > 0;) {
        for (std::size_t i = 0; i < n; ++i) block[i] *= 128.0f;
        const float* x = block.data();
        while (deep.push(x, block.data() + n)) show_characters(s, deep);
    }
    deep.flush();
    show_characters(s, deep);
    view.end_text();
    pass.read_to_end = reader.at_end();
    close_pass(pass, reader, view, s.params);
}

void decode_deep_file(Station& s, const std::string& file, TerminalView& view, DecodePass& pass)
{
    AudioFileReader reader(file);
    if (!reader.error().empty()) {
        std::fprintf(stderr, "kavolin: %s\n", reader.error().c_str());
        return;
    }
    pass.opened = true;
    decode_deep_at_recording_rate(s, reader, view, pass);
}

// Told neither tones nor sense, the receiver's copy is held until it reads as text: one that
// never does is decoded again in the other sense, and that copy is shown when it reads.
void decode_deep_either_sense(const CommandContext& context, const CommandOptions& o, Station& s,
                              const std::string& file, TerminalView& view, DecodePass& pass)
{
    std::string copy;
    view.held = &copy;
    view.release = start_reads_as_text;
    decode_deep_file(s, file, view, pass);
    if (!view.held) return;  // it read, and the rest was shown as decoded
    view.held = nullptr;
    if (pass.read_to_end && may_be_other_sense(copy)) {
        CommandStation other_station(context);
        Station& r = other_station.station;
        CommandOptions reversed = o;
        reversed.reversed = true;
        apply_tone_options(r, reversed);
        apply_decoder_options(r, reversed);
        TerminalView other_view;
        std::string other;
        other_view.held = &other;
        r.view = &other_view;
        DecodePass other_pass = pass;
        decode_deep_file(r, file, other_view, other_pass);
        if (other_pass.read_to_end && other_sense_reads_better(copy, other)) {
            copy = std::move(other);
            pass = other_pass;
            pass.turned = true;
        }
    }
    view.shown = 0;
    for (const char c : copy) view.received_character(static_cast<uint8_t>(c));
    view.end_text();
    pass.shown = view.shown;
}

// Ticks the receiver until the recording, fed on demand, has nothing more to give. With a
// `tune` the spectrum is pressed there once it is steady; with a `survey` every block's spectrum
// is summed into the pass.
void run_receiver(Station& s, std::optional<uint16_t> tune, bool survey, bool quiet, TerminalView& view,
                  DecodePass& pass)
{
    bool tune_pending = tune.has_value();
    for (;;) {
        const ReceiveDriver& r = s.receiver;
        const int32_t position = r.read_position, count = r.sample_count;
        const uint32_t blocks = r.blocks_taken;
        Timer(s);
        if (survey && r.blocks_taken != blocks && r.blocks_taken >= kFirstSteadyBlock)
            add_spectrum_frame(pass.survey, s.fourier);
        if (tune_pending && r.blocks_taken >= kFirstSteadyBlock) {
            Image_spectreMouseDown(s, spectrum_column(s, *tune));
            tune_pending = false;
            s.spectrum.wanted = survey;
            view.muted = quiet;
        }
        // Fed on demand, every tick takes a block or decodes: a tick that does neither is the end.
        if (r.read_position == position && r.sample_count == count && r.blocks_taken == blocks) break;
    }
    // What the decoder still weighs is shown: the recording will say no more.
    finish_decoding(s);
}

void decode_through_receiver(Station& s, const std::string& file, std::optional<uint16_t> tune, bool survey,
                             bool quiet, TerminalView& view, DecodePass& pass)
{
    // Asked before the open, which may close standard input when it fails.
    const bool from_terminal = file == "-" && ::isatty(STDIN_FILENO);
    WaveFileDevice device(file);
    if (!device.error().empty()) {
        std::fprintf(stderr, "kavolin: %s\n", device.error().c_str());
        if (from_terminal)
            std::fprintf(stderr, "kavolin: standard input is the terminal: '-' reads a recording piped in, as "
                                 "in 'kavolin encode CQ | kavolin decode -'; or name the FILE\n");
        return;
    }
    pass.opened = true;
    s.capture = &device;
    device.pace_on_demand([&s] { return can_take_block(s); });
    // Nothing shows the spectrum here: it is worked out only for the press and the survey.
    s.spectrum.wanted = tune.has_value() || survey;
    Prepare_reception(s);
    run_receiver(s, tune, survey, quiet, view, pass);
    if (!quiet) view.end_text();
    pass.read_to_end = device.finished();
    close_pass(pass, device.reader(), view, s.params);
}

// One pass of the receiver over the recording. With `survey` the spectrum of every block is
// summed; a `quiet` pass prints nothing.
DecodePass decode_once(const CommandContext& context, const CommandOptions& o, std::optional<uint16_t> tune,
                       const std::string& file, bool survey, bool quiet)
{
    DecodePass pass;
    CommandStation command(context);
    Station& s = command.station;
    TerminalView view;
    // Before the press the receiver listens on the default tones: what it makes of them is noise.
    view.muted = tune.has_value() || quiet;
    s.view = &view;
    apply_tone_options(s, o);
    apply_decoder_options(s, o);
    pass.following = s.decoding.kind == DecoderKind::Deep && s.decoding.afc;
    // A press needs the spectrum, and so does the survey of standard input, read only once:
    // only the receiver's own path has it.
    const bool deep_file = s.decoding.kind == DecoderKind::Deep && !tune && !survey && file != "-";
    if (deep_file && !quiet && o.mark == 0 && !o.reversed)
        decode_deep_either_sense(context, o, s, file, view, pass);
    else if (deep_file)
        decode_deep_file(s, file, view, pass);
    else
        decode_through_receiver(s, file, tune, survey, quiet, view, pass);
    return pass;
}

// After a pass that decoded nothing: where the signal was, unless nothing in the file was a
// number to look at.
void report_nothing_decoded(const CommandContext& context, const CommandOptions& o, std::optional<uint16_t> tune,
                            const std::string& file, DecodePass& pass)
{
    std::fprintf(stderr, "kavolin: no character was decoded from %s\n", file == "-" ? "standard input" : file.c_str());
    if (pass.all_not_numbers) return;
    // The spectrum slows the decode: a file that decoded to nothing is read again for it.
    if (file != "-") {
        DecodePass surveyed = decode_once(context, o, tune, file, true, true);
        if (surveyed.read_to_end) pass.survey = surveyed.survey;
    }
    suggest_tuning(pass.params, strongest_tones(pass.survey));
}

}  // namespace

int run_decode_command(const CommandContext& context, const CommandArgs& args)
{
    const char* usage = command_usage("decode");
    CommandOptions o;
    std::optional<uint16_t> tune;
    bool all = false;
    const auto take_own = [&tune, &all](const CommandArgs& a, std::size_t& i, std::string& problem) {
        if (a[i] == "--all") {
            all = true;
            return true;
        }
        if (a[i] != "--tune") return false;
        std::string value;
        uint16_t hz = 0;
        if (option_value(a, i, "a frequency in Hz", value, problem) && parse_tone("--tune", value, hz, problem))
            tune = hz;
        return true;
    };
    // Every signal of the whole band brings its own tones, speed and sense: those options go
    // with one signal only.
    const bool whole_band = std::find(args.begin(), args.end(), "--all") != args.end();
    const unsigned one_signal = whole_band ? 0u : kSpeedOption | kReverseOption | kToneOptions;
    if (!parse_command_options(args, one_signal | kOperands | kDecoderOptions, usage, o, take_own)) return 2;
    if (all && tune) {
        print_usage_error("--tune picks one signal; --all copies every one", usage);
        return 2;
    }
    if (o.operands.size() != 1) {
        print_usage_error(o.operands.empty() ? "no FILE given (use - for standard input)" : "only one FILE may be given",
                          usage);
        return 2;
    }
    const std::string& file = o.operands.front();
    if (all) {
        if (o.decoder && *o.decoder != DecoderKind::Deep) {
            print_usage_error("--all copies every signal with the deep decoder", usage);
            return 2;
        }
        return decode_whole_band(context, o, file);
    }

    DecodePass pass = decode_once(context, o, tune, file, file == "-", false);
    if (!pass.opened) return 1;
    if (!pass.read_to_end) {
        std::fprintf(stderr, "kavolin: %s: the recording could not be read to its end\n", file.c_str());
        return 1;
    }
    const bool told = tune || o.mark != 0 || o.reversed;
    const bool found = pass.shown == 0 && pass.following && !told && file != "-" && !pass.all_not_numbers &&
                       copy_untold_signal(context, o, file, pass.params);
    if (pass.turned)
        std::fprintf(stderr,
                     "kavolin: the signal on %d/%d Hz was in reversed sense, its mark on %d Hz; it was decoded "
                     "reversed\n",
                     std::min(pass.params.mark, pass.params.space), std::max(pass.params.mark, pass.params.space),
                     pass.params.mark);
    if (pass.shown == 0 && !found) report_nothing_decoded(context, o, tune, file, pass);
    if (!pass.not_numbers.empty()) std::fprintf(stderr, "kavolin: %s\n", pass.not_numbers.c_str());
    return 0;
}

}  // namespace kavolin
