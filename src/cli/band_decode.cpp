/*
 * A recording is read block by block into a band scan, followed by a stretch of silence, and the
 * signals found are gathered before anything is printed. A file that fails midway therefore puts
 * no partial copy on standard output. Finding no signal is reported on standard error but still
 * counts as success.
 */
#include "cli/band_decode.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "cli/command_options.h"
#include "cli/command_station.h"
#include "receive/band_scan.h"
#include "receive/engine_parameters.h"
#include "sound/audio_file_reader.h"
#include "station/cp1252.h"

namespace kavolin {

namespace {

// As the sound card hands them over, a third of a second at a time; after the file, the idle
// that lets the last character of every signal still decode.
constexpr std::size_t kBlock = kRateConstant / 3;
constexpr std::size_t kIdleAfter = 2 * kRateConstant / 3;

// True for empty text too, which print_copy relies on: it looks at the last character without
// checking that there is one.
bool blank(const std::string& text)
{
    for (char c : text)
        if (c != ' ' && c != '\r') return false;
    return true;
}

void print_copy(const BandSignal& s)
{
    std::printf("== %ld/%ld Hz, %s Bd\n", std::lround(s.mark_hz), std::lround(s.space_hz), band_speed_name(s.speed));
    std::string text = cp1252_to_utf8(s.text);
    for (char& c : text)
        if (c == '\r') c = '\n';
    if (text.back() != '\n') text += '\n';
    std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace

bool copy_whole_band(const CommandContext& context, const CommandOptions& o, const std::string& file,
                     std::vector<BandSignal>& copies, std::string* not_numbers)
{
    AudioFileReader reader(file);
    if (!reader.ok() || !reader.set_output(kRateConstant, 8)) {
        std::fprintf(stderr, "kavolin: %s\n", reader.error().c_str());
        return false;
    }
    // The settings file's choices, then the options over them.
    CommandStation command(context);
    apply_decoder_options(command.station, o);
    BandOptions options;
    options.rate = kRateConstant;
    options.afc = command.station.decoding.afc;
    options.unshift = command.station.decoding.unshift;
    BandScan scan;
    scan.set_up(options);

    std::vector<uint8_t> block(kBlock);
    for (;;) {
        const std::size_t n = reader.read(block.data(), block.size());
        if (n > 0) scan.push(block.data(), n);
        // A short read means the end or a failure, which at_end() tells apart below; a file of
        // exactly three blocks takes a fourth read, of 0 bytes.
        if (n < block.size()) break;
    }
    if (!reader.at_end()) {
        std::fprintf(stderr, "kavolin: %s: the recording could not be read to its end\n", file.c_str());
        return false;
    }
    // 128 is the middle of the unsigned 8-bit range, so these samples are silence; 0 would be a
    // full negative swing.
    const std::vector<uint8_t> idle(kIdleAfter, 128);
    scan.push(idle.data(), idle.size());
    scan.finish();
    // Cleared only here, so a failed read leaves the caller's list as it was.
    copies.clear();
    for (const BandSignal& s : scan.copies())
        if (!blank(s.text)) copies.push_back(s);
    if (not_numbers) *not_numbers = reader.not_numbers_report();
    return true;
}

int decode_whole_band(const CommandContext& context, const CommandOptions& o, const std::string& file)
{
    std::vector<BandSignal> copies;
    std::string report;
    if (!copy_whole_band(context, o, file, copies, &report)) return 1;
    for (const BandSignal& s : copies) print_copy(s);
    // Flushed first so that the copies come ahead of the notes on standard error when both go to
    // one place.
    std::fflush(stdout);
    if (copies.empty())
        std::fprintf(stderr, "kavolin: no RTTY signal was found in %s\n", file == "-" ? "standard input" : file.c_str());
    if (!report.empty()) std::fprintf(stderr, "kavolin: %s\n", report.c_str());
    return 0;
}

}  // namespace kavolin
