// Imports of files of any size or shape: the peak memory of a 250 MB ADI or ADX file, and the
// time of hostile files under 10 MB (one element of many attributes, a "<" that never closes,
// one record of a million fields).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "quiet_messages.h"
#include "logbook/adif_import.h"
#include "logbook/log_file.h"
#include "station/clock.h"
#include "station/station.h"
#include "support/temp_dir.h"

namespace kavolin {
namespace {

// The process's peak resident memory since the last reset (MiB); Linux keeps it per process.
void reset_peak_memory() { std::ofstream("/proc/self/clear_refs") << "5"; }
double peak_memory_mib()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

class ImportFolder {
public:
    ImportFolder() : s(messages, clock) { s.directory = dir.path(); }
    // Imports into an empty log; false when the import failed.
    bool import(const std::string& file, ImportSummary& summary)
    {
        std::filesystem::remove(dir / kOwnLogName);
        std::ofstream(dir / kOwnLogName, std::ios::binary) << kLogHeader;
        if (!Load_log(s)) std::abort();
        return Import_ADIF(s, (dir / file).string(), summary);
    }
    test::TempDir dir;
    bench::QuietMessages messages;
    SystemClock clock;
    Station s;
};

// Records of a logger's usual fields, each a new contact, up to `bytes`.
void write_contacts(const std::filesystem::path& path, bool xml, int64_t bytes)
{
    std::ofstream out(path, std::ios::binary);
    if (xml) out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ADX><HEADER><ADIF_VER>3.1.4</ADIF_VER></HEADER><RECORDS>\n";
    char line[400];
    for (int64_t i = 0; out.tellp() < bytes; ++i) {
        const int day = 1 + static_cast<int>(i % 28), month = 1 + static_cast<int>(i / 28 % 12);
        const int minute = static_cast<int>(i / 336 % 1440);
        if (xml)
            std::snprintf(line, sizeof line,
                          "<RECORD><CALL>K%07lld</CALL><QSO_DATE>2024%02d%02d</QSO_DATE><TIME_ON>%02d%02d</TIME_ON>"
                          "<FREQ>14.085</FREQ><MODE>RTTY</MODE><RST_SENT>599</RST_SENT><RST_RCVD>579</RST_RCVD>"
                          "<NAME>Operator</NAME><QTH>Berlin</QTH></RECORD>\n",
                          static_cast<long long>(i), month, day, minute / 60, minute % 60);
        else
            std::snprintf(line, sizeof line,
                          "<CALL:8>K%07lld<QSO_DATE:8>2024%02d%02d<TIME_ON:4>%02d%02d<FREQ:6>14.085<MODE:4>RTTY"
                          "<RST_SENT:3>599<RST_RCVD:3>579<NAME:8>Operator<QTH:6>Berlin<EOR>\r\n",
                          static_cast<long long>(i), month, day, minute / 60, minute % 60);
        out << line;
    }
    if (xml) out << "</RECORDS></ADX>\n";
}

// First arg 0: ADI, 1: ADX; second the file's size in MiB. The log keeps a full log's contacts,
// the rest are counted: the peak is that of the records kept, whatever the file's size (the
// smaller files hold about a full log).
void BM_ImportOfLargeFile(benchmark::State& state)
{
    const bool xml = state.range(0) == 1;
    ImportFolder folder;
    const std::string name = xml ? "BIG.adx" : "BIG.adi";
    write_contacts(folder.dir / name, xml, state.range(1) << 20);
    double peak = 0;
    ImportSummary summary;
    for (auto _ : state) {
        reset_peak_memory();
        if (!folder.import(name, summary) || summary.added != kLogCapacity - 1) std::abort();
        peak = std::max(peak, peak_memory_mib());
    }
    state.counters["peak_MiB"] = peak;
    state.counters["file_MiB"] = static_cast<double>(std::filesystem::file_size(folder.dir / name)) / (1 << 20);
}
BENCHMARK(BM_ImportOfLargeFile)
    ->Args({0, 16})
    ->Args({0, 250})
    ->Args({1, 28})
    ->Args({1, 250})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Files under 10 MB made to cost a reader time. Arg 0: an ADX element of 200,000 attributes
// (2.6 MB); 1: one of 700,000 (under 10 MB); 2: "<" ten million times; 3: one ADI record of a
// million empty fields.
void BM_ImportOfHostileFile(benchmark::State& state)
{
    ImportFolder folder;
    std::string bytes;
    const auto attributes = [&](int count) {
        bytes = "<?xml version=\"1.0\"?>\n<ADX><RECORDS><RECORD";
        for (int i = 0; i < count; ++i) bytes += " a" + std::to_string(i) + "=\"\"";
        bytes += "><CALL>K1XY</CALL></RECORD></RECORDS></ADX>\n";
    };
    switch (state.range(0)) {
    case 0: attributes(200000); break;
    case 1: attributes(700000); break;
    case 2: bytes = std::string(10000000 - 20, '<') + "<CALL:4>K1XY<EOR>"; break;
    case 3:
        for (int i = 0; i < 1000000; ++i) bytes += "<A:0>";
        bytes += "<CALL:4>K1XY<EOR>";
        break;
    }
    if (bytes.size() >= 10000000) std::abort();
    std::ofstream(folder.dir / "HOSTILE.adx", std::ios::binary) << bytes;
    ImportSummary summary;
    for (auto _ : state) benchmark::DoNotOptimize(folder.import("HOSTILE.adx", summary));
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_ImportOfHostileFile)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavolin
