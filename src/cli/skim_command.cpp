// `kavolin skim`: every station calling CQ in a recording or a live capture, spotted as a DX
// cluster lists it, on standard output and, with --serve, to telnet clients; from a receiver's
// audio passband, or from a wideband receiver's I/Q span (--iq).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/command_line.h"
#include "cli/command_options.h"
#include "cli/command_station.h"
#include "cli/live_station.h"
#include "console/personal_data.h"
#include "logbook/adif_values.h"
#include "receive/band_scan.h"
#include "receive/engine_parameters.h"
#include "rig/hamlib_rig.h"
#include "rig/rig_frequency.h"
#include "skim/skimmer.h"
#include "skim/spot_line.h"
#include "skim/spot_server.h"
#include "skim/wideband_skim.h"
#include "sound/audio_file_reader.h"
#include "sound/capture_stream.h"
#include "sound/iq_file_reader.h"
#include "station/callsign.h"

namespace kavolin {

namespace {

// The wait given to each capture read. Ctrl-C and the silence limit are looked at between reads,
// so a longer wait would put off both.
constexpr int kCaptureWaitMs = 1000;
// The rates taken for I/Q, from a recording or from --rate. The lowest and highest are also the
// bounds take_skim_option gives to parse_number.
constexpr uint32_t kIqRates[] = {48000, 96000, 192000};

// Filled by take_skim_option. run_skim_command then completes spotter and dial_khz from the
// personal data and the rig, or gives up, so the functions that skim use both without a test.
struct SkimOptions {
    std::optional<double> dial_khz;
    bool lsb = false;
    std::string spotter;
    std::optional<std::string> serve;
    std::string capture;
    bool iq = false;
    bool swap_iq = false;
    uint32_t rate = 48000;  // of an I/Q capture
};

// Whole seconds since 1970.
int64_t utc_now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Where spots go as they are found: standard output at once, the server's clients.
class SpotOutput {
public:
    SpotOutput(std::string spotter, SpotServer* server) : spotter_(std::move(spotter)), server_(server) {}
    void put(const std::vector<Spot>& spots)
    {
        for (const Spot& s : spots) {
            const std::string line = spot_line(spotter_, s);
            std::printf("%s\n", line.c_str());
            if (server_) server_->publish(line);
        }
        // Output to a pipe or a file is held in a buffer; flushing after each batch lets a reader
        // see the spots at once. Nothing is flushed when a look found none.
        if (!spots.empty()) std::fflush(stdout);
    }

private:
    std::string spotter_;
    // Null without --serve. It is not owned, so the server has to outlive this object.
    SpotServer* server_;
};

// Goes to standard error, so that standard output holds nothing but spots.
void print_summary(const Skimmer& skimmer)
{
    const auto& heard = skimmer.heard();
    std::fprintf(stderr, "kavolin: %zu signal%s heard, %llu spot%s\n", heard.size(), heard.size() == 1 ? "" : "s",
                 static_cast<unsigned long long>(skimmer.spots_made()), skimmer.spots_made() == 1 ? "" : "s");
    for (const Skimmer::Heard& h : heard)
        std::fprintf(stderr, "  %10.1f kHz  %5s Bd  %3ld dB  %s\n", h.rf_khz, band_speed_name(h.speed), std::lround(h.snr_db),
                     h.call.empty() ? "-" : h.call.c_str());
}

// Paces a file as a receiver would deliver it, so that clients see the spots come.
class Pace {
public:
    explicit Pace(bool real_time) : real_time_(real_time), start_(std::chrono::steady_clock::now()) {}
    void until(double seconds)
    {
        // Sleeps until a moment counted from the start, not for a length of time, so the time
        // spent decoding does not add up. When decoding is behind, this returns at once.
        if (real_time_) std::this_thread::sleep_until(start_ + std::chrono::duration<double>(seconds));
    }

private:
    bool real_time_;
    std::chrono::steady_clock::time_point start_;
};

// Feeds the recording to the scan block by block and lets the skimmer look at what is on the air
// after each. Returns 0 at the end of the recording, 1 when it cannot be read, and
// interrupted_status() after Ctrl-C.
int skim_audio_file(const std::string& file, const BandOptions& options, Skimmer& skimmer, SpotOutput& out, bool paced)
{
    AudioFileReader reader(file);
    if (!reader.ok() || !reader.set_output(kRateConstant, 8)) {
        std::fprintf(stderr, "kavolin: %s\n", reader.error().c_str());
        return 1;
    }
    BandScan scan;
    scan.set_up(options);
    const int64_t start = utc_now();
    // A third of a second, one byte a sample.
    std::vector<uint8_t> block(kRateConstant / 3);
    int64_t done = 0;
    Pace pace(paced);
    while (!interrupted()) {
        const std::size_t n = reader.read(block.data(), block.size());
        if (n > 0) scan.push(block.data(), n);
        done += static_cast<int64_t>(n);
        // The recording is dated as if it began when the run did: after 90 seconds of sound a spot
        // carries start + 90, however fast the file was read.
        out.put(skimmer.look(scan.on_air(), start + done / kRateConstant));
        pace.until(static_cast<double>(done) / kRateConstant);
        // A short block means the end or a failed read; at_end() below tells which.
        if (n < block.size()) break;
    }
    if (interrupted()) return interrupted_status();
    if (!reader.at_end()) {
        std::fprintf(stderr, "kavolin: %s: the recording could not be read to its end\n", file.c_str());
        return 1;
    }
    // The idle after the end, so that the last characters of every signal still come.
    const std::vector<uint8_t> idle(2 * kRateConstant / 3, 128);
    scan.push(idle.data(), idle.size());
    scan.finish();
    // Needed once more after finish(), or what the idle brought out would never be spotted.
    out.put(skimmer.look(scan.on_air(), start + done / kRateConstant));
    return 0;
}

// The skim is made here but belongs to the caller, who still needs it for the summary. It stays
// null when the recording is refused.
int skim_iq_file(const std::string& file, const SkimOptions& so, const BandOptions& options, SpotOutput& out,
                 std::unique_ptr<WidebandSkim>& skim, bool paced)
{
    IqFileReader reader(file);
    if (!reader.ok()) {
        std::fprintf(stderr, "kavolin: %s\n", reader.error().c_str());
        return 1;
    }
    if (std::find(std::begin(kIqRates), std::end(kIqRates), static_cast<uint32_t>(reader.rate())) == std::end(kIqRates)) {
        std::fprintf(stderr, "kavolin: %s: an I/Q recording at %d Hz; the skimmer takes 48000, 96000 or 192000 Hz\n",
                     file.c_str(), reader.rate());
        return 1;
    }
    skim = std::make_unique<WidebandSkim>(reader.rate(), *so.dial_khz, so.swap_iq, options);
    const int64_t start = utc_now();
    const auto rate = static_cast<std::size_t>(reader.rate());
    std::vector<float> block(2 * rate / 10);
    std::vector<Spot> spots;
    int64_t done = 0;
    Pace pace(paced);
    while (!interrupted()) {
        // The count asked for and the count returned are frames, each of two floats, hence the
        // half.
        const std::size_t n = reader.read(block.data(), block.size() / 2);
        spots.clear();
        // done does not yet include this block, so the time given is that of its first frame.
        // spots was emptied before, or the last block's spots would go out again.
        skim->push(block.data(), n, start + done / static_cast<int64_t>(rate), spots);
        out.put(spots);
        done += static_cast<int64_t>(n);
        pace.until(static_cast<double>(done) / static_cast<double>(rate));
        if (n < block.size() / 2) break;
    }
    if (interrupted()) return interrupted_status();
    if (reader.failed()) {
        std::fprintf(stderr, "kavolin: %s: the recording could not be read to its end\n", file.c_str());
        return 1;
    }
    return 0;
}

// Until Ctrl-C; a device that stops delivering ends the run.
int skim_capture(const SkimOptions& so, const BandOptions& options, Skimmer* audio_skimmer, SpotOutput& out,
                 std::unique_ptr<WidebandSkim>& skim)
{
    // One loop serves both kinds of capture: I/Q goes to the wideband skim with two channels, a
    // receiver's audio to the scan with one. Only the one in use is set up.
    CaptureStream capture;
    const unsigned rate = so.iq ? so.rate : static_cast<unsigned>(kRateConstant);
    if (const Outcome opened = capture.open(so.capture, rate, so.iq ? 2 : 1); !opened) {
        std::fprintf(stderr, "kavolin: the capture device could not be opened\nkavolin: %s\n", opened.reason().c_str());
        return 1;
    }
    BandScan scan;
    if (so.iq) skim = std::make_unique<WidebandSkim>(rate, *so.dial_khz, so.swap_iq, options);
    else scan.set_up(options);
    const unsigned channels = so.iq ? 2 : 1;
    std::vector<float> block(channels * rate / 10);
    std::vector<Spot> spots;
    // Counted from here, so that a device that never delivers anything also ends the run.
    auto last_sound = std::chrono::steady_clock::now();
    while (!interrupted()) {
        std::size_t got = 0;
        if (const Outcome read = capture.read(block.data(), block.size() / channels, kCaptureWaitMs, got); !read) {
            std::fprintf(stderr, "kavolin: the capture stopped\nkavolin: %s\n", read.reason().c_str());
            return 1;
        }
        // A wait without sound is no error in itself; only a silence longer than kCaptureSilenceMs
        // is.
        if (got == 0) {
            if (std::chrono::steady_clock::now() - last_sound > std::chrono::milliseconds(kCaptureSilenceMs)) {
                std::fprintf(stderr, "kavolin: %s: no sound has come for %u seconds\n", so.capture.c_str(), kCaptureSilenceMs / 1000);
                return 1;
            }
            continue;
        }
        last_sound = std::chrono::steady_clock::now();
        spots.clear();
        if (so.iq) {
            skim->push(block.data(), got, utc_now(), spots);
        } else {
            scan.push(block.data(), got);
            // A live spot takes the clock's time, not a count of samples, so sound lost in an
            // overrun does not put later spots behind.
            spots = audio_skimmer->look(scan.on_air(), utc_now());
        }
        out.put(spots);
    }
    // Reached only after Ctrl-C, as the failures above return at once. Ctrl-C is the normal end of
    // a capture, hence the 0.
    if (capture.overruns() > 0)
        std::fprintf(stderr, "kavolin: the capture overran %llu times: the decoders fell behind\n",
                     static_cast<unsigned long long>(capture.overruns()));
    return 0;
}

// Returns true when the option is one of skim's own, even if its value is wrong: problem then says
// why and the setting stays as it was. False leaves the option to the caller.
bool take_skim_option(const CommandArgs& a, std::size_t& i, std::string& problem, SkimOptions& so)
{
    std::string value;
    if (a[i] == "--lsb") so.lsb = true;
    else if (a[i] == "--iq") so.iq = true;
    else if (a[i] == "--swap-iq") so.swap_iq = true;
    else if (a[i] == "--dial") {
        if (!option_value(a, i, "the dial frequency in kHz", value, problem)) return true;
        // Read as the log reads a frequency, so that 14.080 (MHz) is not taken for 14 kHz.
        const FrequencyReading reading = Read_frequency(value);
        char* end = nullptr;
        // reading.freq is in MHz, so 14.080 gives 14080 kHz. When Read_frequency makes nothing of
        // the value, the number is taken as kHz as it stands.
        const double khz = reading.freq.empty() ? std::strtod(value.c_str(), &end)
                                                : 1000 * std::strtod(reading.freq.c_str(), &end);
        // end points behind the number, so anything left over is refused. Written as a negated
        // range, the test also refuses a NaN, for which both comparisons are false.
        if (value.empty() || *end != '\0' || !(khz > 0 && khz < 1e7)) problem = "--dial wants a frequency in kHz, not '" + value + "'";
        else so.dial_khz = khz;
    } else if (a[i] == "--spotter") {
        if (!option_value(a, i, "a callsign", value, problem)) return true;
        if (!is_callsign(value)) problem = "--spotter wants a callsign, not '" + value + "'";
        else so.spotter = upper_callsign(value);
    } else if (a[i] == "--serve") {
        if (option_value(a, i, "[HOST:]PORT", value, problem)) so.serve = value;
    } else if (a[i] == "--capture") {
        if (option_value(a, i, "a capture device", value, problem)) so.capture = value;
    } else if (a[i] == "--rate") {
        if (!option_value(a, i, "48000, 96000 or 192000", value, problem)) return true;
        long r = 0;
        // The bounds alone are not enough: 100000 lies between them but is not in the list.
        if (!parse_number(value, 48000, 192000, r) ||
            std::find(std::begin(kIqRates), std::end(kIqRates), static_cast<uint32_t>(r)) == std::end(kIqRates))
            problem = "--rate wants 48000, 96000 or 192000, not '" + value + "'";
        else so.rate = static_cast<uint32_t>(r);
    } else {
        return false;
    }
    return true;
}

}  // namespace

// Checks the options first, then finds the spotter, the dial frequency and the sideband, and
// starts the server last, before any sound is read. Returns 2 when the options or settings do not
// suffice and 1 when a rig, server, device or file fails; otherwise the status comes from the
// function that did the skimming.
int run_skim_command(const CommandContext& context, const CommandArgs& args)
{
    const char* usage = command_usage("skim");
    CommandOptions o;
    SkimOptions so;
    const auto own = [&so](const CommandArgs& a, std::size_t& i, std::string& problem) {
        return take_skim_option(a, i, problem, so);
    };
    if (!parse_command_options(args, kOperands | kDecoderOptions, usage, o, own)) return 2;
    const bool live = !so.capture.empty();
    // A live capture takes no FILE; without one there must be exactly one, which makes
    // operands.front() below valid.
    if (live ? !o.operands.empty() : o.operands.size() != 1) {
        print_usage_error(live ? "--capture and a FILE both given: one or the other"
                               : o.operands.empty() ? "no FILE given (use - for standard input, or --capture DEVICE)"
                                                    : "only one FILE may be given",
                          usage);
        return 2;
    }
    // The deep decoder may be named, as it changes nothing; another is refused rather than passed
    // over.
    if (o.decoder && *o.decoder != DecoderKind::Deep) {
        print_usage_error("skim copies every signal with the deep decoder", usage);
        return 2;
    }
    if (so.iq && so.lsb) {
        print_usage_error("--lsb is for a receiver's audio; an I/Q span has both sides (--swap-iq mirrors it)", usage);
        return 2;
    }
    if (so.swap_iq && !so.iq) {
        print_usage_error("--swap-iq goes with --iq", usage);
        return 2;
    }
    std::string host;
    uint16_t port = 0;
    if (so.serve) {
        std::string problem;
        // Read before the rig is asked or a device opened, so that a mistyped address is reported
        // at once.
        if (!parse_serve_address(*so.serve, host, port, problem)) {
            print_usage_error(problem, usage);
            return 2;
        }
    }

    CommandStation command(context);
    Station& s = command.station;
    command.use_station_settings();
    // Has to come before BandOptions is filled below, which takes afc and unshift from s.decoding.
    apply_decoder_options(s, o);
    // The personal data as they are: a missing file is not made here.
    if (so.spotter.empty() && std::filesystem::exists(s.directory / kPersonalDataFile)) {
        // Reached only without --spotter, which therefore wins. A MY CALL that is no callsign is
        // passed over, and the test below ends the run.
        if (Charge_donnees_perso(s) == 0 && is_callsign(s.personal.fields[kMyCall])) so.spotter = upper_callsign(s.personal.fields[kMyCall]);
    }
    if (so.spotter.empty()) {
        std::fprintf(stderr, "kavolin: a spot names its spotter: give --spotter CALL, or MY CALL in the personal data\n");
        return 2;
    }
    // With --dial the rig is not asked at all, and the sideband is upper unless --lsb was given.
    if (!so.dial_khz) {
        // The rig says where it is and in which sideband.
        RigReading r;
        std::string error;
        if (!s.rig) {
            std::fprintf(stderr, "kavolin: a spot gives the frequency on the air: give --dial KHZ [--lsb], or a rig "
                                 "(--rig MODEL --rig-port PORT, or the station setup)\n");
            return 2;
        }
        if (!s.rig->read(r, error)) {
            std::fprintf(stderr, "kavolin: %s\n", error.c_str());
            print_rig_hint(s.station, error);
            return 1;
        }
        // From Hz to kHz: 14080000 gives 14080.
        so.dial_khz = r.dial_hz / 1000;
        // An I/Q span covers both sides of the dial, so the rig's mode matters only for audio.
        // There a tone lies above the dial in USB and below it in LSB; with the wrong side every
        // spot would be mirrored about the dial.
        if (!so.iq) {
            const int side = sideband_of(r.mode);
            if (side == 0) {
                std::fprintf(stderr, "kavolin: the rig is in %s, which puts no audio tone at a fixed place: "
                                     "set it to USB or LSB, or give --dial KHZ [--lsb]\n", r.mode.c_str());
                return 1;
            }
            so.lsb = side < 0;
        }
    }

    // Declared before out, which keeps a pointer to it, and so destroyed after it. Without --serve
    // it is never started.
    SpotServer server;
    if (so.serve) {
        SpotServerOptions serve;
        serve.host = host;
        serve.port = port;
        serve.node_call = so.spotter;
        // Started before any decoding, so that a port already in use ends the run before sound is
        // read.
        if (const Outcome started = server.start(serve); !started) {
            std::fprintf(stderr, "kavolin: the spot server could not listen\nkavolin: %s\n", started.reason().c_str());
            return 1;
        }
        std::fprintf(stderr, "kavolin: serving spots on %s\n", server.address().c_str());
    }

    BandOptions options;
    options.rate = kRateConstant;
    options.afc = s.decoding.afc;
    options.unshift = s.decoding.unshift;
    options.keep_copies = false;
    Skimmer skimmer({*so.dial_khz, so.lsb});
    // Stays null for audio, and for I/Q when the file or device could not be opened.
    std::unique_ptr<WidebandSkim> wide;
    SpotOutput out(so.spotter, so.serve ? &server : nullptr);
    catch_interrupt(true);

    int status = 0;
    // A file is paced only when spots are served, so that clients see them come in time; otherwise
    // it is read as fast as it decodes.
    if (live) status = skim_capture(so, options, &skimmer, out, wide);
    else if (so.iq) status = skim_iq_file(o.operands.front(), so, options, out, wide, so.serve.has_value());
    else status = skim_audio_file(o.operands.front(), options, skimmer, out, so.serve.has_value());
    server.stop();
    // With I/Q the signals were heard by the wide skim's own skimmer, and the one made above has
    // none to list.
    print_summary(wide ? wide->skimmer() : skimmer);
    return status;
}

}  // namespace kavolin
