// The log book on a full-size log: 100,000 records, about 24 MB.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "logbook/log_export.h"
#include "logbook/log_file.h"
#include "logbook/log_maintenance.h"
#include "logbook/log_view.h"
#include "quiet_messages.h"
#include "shell/station.h"

namespace kavolin {
namespace {

constexpr int32_t kRecords = kLogCapacity;

// A directory holding the generated log; Load_log refuses a file of the whole capacity, so the
// log holds one record less.
struct BenchLog {
    BenchLog()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kavolin-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        directory = pattern;
        std::string bytes(kLogHeader);
        bytes.reserve(kLogHeader.size() + static_cast<size_t>(kRecordLineLength) * kRecords);
        const char* prefixes[] = {"DL", "F", "G", "K", "JA", "VK", "ON", "PA"};
        for (int32_t i = 0; i < kRecords - 1; ++i) {
            char utc[20];
            std::snprintf(utc, sizeof utc, "%02d/%02d/%02d %02d:%02d:%02d", 1 + i % 28, 1 + i / 28 % 12,
                          i / 336 % 100, i % 24, i % 60, (i * 7) % 60);
            std::string call = std::string(prefixes[i % 8]) + std::to_string(i % 10) + "ABC";
            bytes += Make_record({utc, call, "Operator", "14085", "RTTY", "599", "579", "Y",
                                  "QTH number " + std::to_string(i)});
            bytes += "\r\n";
        }
        std::ofstream(directory / kOwnLogName, std::ios::binary) << bytes;
        std::ofstream(directory / "ORIGINAL.LO", std::ios::binary) << bytes;  // compression puts it back
    }
    ~BenchLog() { std::filesystem::remove_all(directory); }

    std::filesystem::path directory;
};

BenchLog& bench_log()
{
    static BenchLog log;
    return log;
}

struct LoadedStation {
    LoadedStation()
    {
        s.directory = bench_log().directory;
        s.Langue = 1;
        if (!Load_log(s)) std::abort();
    }
    bench::QuietMessages messages;
    SystemClock clock;
    Station s{messages, clock};
};

void BM_LoadLog(benchmark::State& state)
{
    LoadedStation l;
    for (auto _ : state) benchmark::DoNotOptimize(Load_log(l.s));
    state.counters["records"] = l.s.log.Record_count();
    state.SetBytesProcessed(state.iterations() * std::filesystem::file_size(bench_log().directory / kOwnLogName));
}
BENCHMARK(BM_LoadLog)->Unit(benchmark::kMillisecond);

void BM_CallFilter(benchmark::State& state)
{
    LoadedStation l;
    const auto all = l.s.log.Present_list;
    for (auto _ : state) {
        state.PauseTiming();
        l.s.log.Present_list = all;
        state.ResumeTiming();
        Call_filter(l.s.log, "DL*");
    }
    state.counters["kept"] = l.s.log.Present_count();
}
BENCHMARK(BM_CallFilter)->Unit(benchmark::kMillisecond);

void BM_ExportText(benchmark::State& state)
{
    LoadedStation l;
    for (auto _ : state) benchmark::DoNotOptimize(Export_text(l.s, "BENCH"));
}
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond);

void BM_ExportADIF(benchmark::State& state)
{
    LoadedStation l;
    for (auto _ : state) benchmark::DoNotOptimize(Export_ADIF(l.s, "BENCH"));
}
BENCHMARK(BM_ExportADIF)->Unit(benchmark::kMillisecond);

// Every tenth record deleted in memory, then compressed: the file is written anew and reloaded.
// The log on disk is put back between runs so each one compresses the same log.
void BM_Compression(benchmark::State& state)
{
    LoadedStation l;
    const auto original = bench_log().directory / kOwnLogName;
    const auto copy = bench_log().directory / "ORIGINAL.LO";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::permissions(original, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
        std::filesystem::copy_file(copy, original, std::filesystem::copy_options::overwrite_existing);
        if (!Load_log(l.s)) std::abort();
        for (int32_t r = 1; r <= l.s.log.Record_count(); r += 10) l.s.log.record(r)[0] = Deleted_mark;
        state.ResumeTiming();
        if (!Compress_log(l.s)) std::abort();
    }
    state.counters["records_after"] = l.s.log.Record_count();
}
BENCHMARK(BM_Compression)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavolin
