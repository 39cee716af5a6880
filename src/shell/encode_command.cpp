// `kavolin encode`: one transmission, run as the station runs it, into a WAV file.
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

#include "shell/command_line.h"
#include "shell/language.h"
#include "shell/live_station.h"
#include "shell/messages.h"
#include "shell/station.h"
#include "sound/wave.h"
#include "sound/wave_file_output.h"
#include "transmit/mode_switch.h"
#include "transmit/tone_synthesis.h"
#include "transmit/transmit_queue.h"

namespace kavolin {

namespace {

constexpr const char* kUsage = "encode [--reverse] [--mark HZ --space HZ] [-o OUT.wav] [TEXT ...]";
// Tones the spectrum can show, so that the receiver can be tuned to what is sent.
constexpr long kLowestTone = 200;    // Hz
constexpr long kHighestTone = 2500;  // Hz

// The editor the transmission starts from holds the text to send.
class EncodeView final : public RxTxView {
public:
    explicit EncodeView(std::string text) : text_(std::move(text)) {}
    std::string editor_text() override { return text_; }
    void clear_editor() override { text_.clear(); }

private:
    std::string text_;
};

// The return to reception opens a capture; nothing is to be received here.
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

struct EncodeOptions {
    bool reversed = false;
    long mark = 0, space = 0;  // Hz; 0 = the defaults
    std::string output = "-";
    std::string text;
    bool text_given = false;
};

bool parse(const CommandArgs& args, EncodeOptions& o)
{
    bool options_done = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                print_usage_error(a + " needs " + what, kUsage);
                return nullptr;
            }
            return &args[++i];
        };
        if (!options_done && a == "--") {
            options_done = true;
        } else if (!options_done && a == "--reverse") {
            o.reversed = true;
        } else if (!options_done && (a == "--mark" || a == "--space")) {
            const std::string* v = value("a frequency in Hz");
            if (!v) return false;
            long& hz = a == "--mark" ? o.mark : o.space;
            if (!parse_number(*v, kLowestTone, kHighestTone, hz)) {
                print_usage_error(a + " wants a frequency from " + std::to_string(kLowestTone) + " to " +
                                      std::to_string(kHighestTone) + " Hz, not '" + *v + "'",
                                  kUsage);
                return false;
            }
        } else if (!options_done && (a == "-o" || a == "--output")) {
            const std::string* v = value("a file name");
            if (!v) return false;
            o.output = *v;
        } else if (!options_done && a.size() > 1 && a[0] == '-') {
            print_usage_error("unknown option '" + a + "'", kUsage);
            return false;
        } else {
            if (o.text_given) o.text += ' ';
            o.text += a;
            o.text_given = true;
        }
    }
    if ((o.mark == 0) != (o.space == 0)) {
        print_usage_error("--mark and --space go together", kUsage);
        return false;
    }
    if (o.mark != 0 && o.mark == o.space) {
        print_usage_error("the mark and space frequencies must differ", kUsage);
        return false;
    }
    return true;
}

// Whether the whole text finds room in the transmit queue, shift entries and line feeds included.
bool fits_in_queue(Messages& messages, Clock& clock, const std::string& text)
{
    Station scratch(messages, clock);
    return Ajoute_texte(scratch, text) == 0;
}

// A failed output leaves no partial recording behind; devices and special files stay untouched.
void remove_partial(const std::string& path)
{
    struct stat st {};
    if (path != "-" && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
}

}  // namespace

int run_encode_command(const CommandContext& context, const CommandArgs& args)
{
    EncodeOptions o;
    if (!parse(args, o)) return 2;
    if (!o.text_given) o.text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    if (o.output == "-" && isatty(STDOUT_FILENO)) {
        print_usage_error("will not write a recording to a terminal; use -o OUT.wav or a redirection", kUsage);
        return 2;
    }

    // A file size limit is then a failed write, reported like a full disk, not a killed process.
    std::signal(SIGXFSZ, SIG_IGN);
    StderrMessages messages;
    SystemClock clock;
    const std::string text = editor_text_from_terminal(o.text);
    if (!fits_in_queue(messages, clock, text)) {
        std::fprintf(stderr, "kavolin: the text needs more than %zu transmit queue entries; send it in parts\n",
                     kQueueRoom);
        return 2;
    }

    Station s(messages, clock);
    s.directory = context.directory;
    s.Langue = kEnglish;
    WaveFileOutputDevice output(o.output);
    NoCapture no_capture;
    EncodeView view(text);
    s.playback = &output;
    s.capture = &no_capture;
    s.view = &view;
    s.params.speed = 45;
    s.params.reversed = o.reversed ? 1 : 0;
    if (o.mark != 0) {
        s.params.tuned = 1;
        s.params.mark = static_cast<uint16_t>(o.mark);
        s.params.space = static_cast<uint16_t>(o.space);
    }

    Debut_emission(s);
    // Every step either plays a block or gives up on an output that failed.
    while (s.En_emission == 1 && output.error() == 0) {
        if (transmission_drained(s)) {
            Demande_reception(s);
            break;
        }
        s.Bloc_traite = 0;
        Pas_emission(s);
    }
    if (s.En_emission == 1) Arret_total(s);
    if (s.wave.capture_open == 1) Ferme_capture(s);

    if (int code = output.error()) {
        std::fprintf(stderr, "kavolin: %s: %s\n", o.output == "-" ? "standard output" : o.output.c_str(),
                     std::strerror(code));
        remove_partial(o.output);
        return 1;
    }
    return 0;
}

}  // namespace kavolin
