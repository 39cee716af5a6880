// The log book on a full-size log: 100,000 records, about 24 MB.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_log.h"
#include "logbook/log_export.h"
#include "logbook/log_file.h"
#include "logbook/log_maintenance.h"
#include "logbook/log_view.h"
#include "quiet_messages.h"
#include "station/station.h"

namespace kavolin {
namespace {

using bench::bench_log;
using bench::LoadedStation;

void BM_LoadLog(benchmark::State& state)
{
    LoadedStation l;
    for (auto _ : state) benchmark::DoNotOptimize(Load_log(l.s));
    state.counters["records"] = l.s.log.Record_count();
    state.SetBytesProcessed(state.iterations() * std::filesystem::file_size(bench_log().directory / kOwnLogName));
}
BENCHMARK(BM_LoadLog)->Unit(benchmark::kMillisecond);

// A filter applied to the whole present list, which is put back before every run.
template <typename Filter>
void filter_whole_log(benchmark::State& state, Filter filter)
{
    LoadedStation l;
    const auto all = l.s.log.Present_list;
    for (auto _ : state) {
        state.PauseTiming();
        l.s.log.Present_list = all;
        state.ResumeTiming();
        filter(l.s.log);
    }
    state.counters["kept"] = l.s.log.Present_count();
}

void BM_CallFilter(benchmark::State& state)
{
    filter_whole_log(state, [](LogBook& log) { Call_filter(log, "DL*"); });
}
BENCHMARK(BM_CallFilter)->Unit(benchmark::kMillisecond);

void BM_DateFilter(benchmark::State& state)
{
    filter_whole_log(state, [](LogBook& log) { Date_filter(log, DateTest::Superieur, "01", "06", "50"); });
}
BENCHMARK(BM_DateFilter)->Unit(benchmark::kMillisecond);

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
// The log on disk is put back between runs so each one compresses the same log. With sync 0 the
// new log is not waited for on the disk, to tell what that wait costs.
void BM_Compression(benchmark::State& state)
{
    LoadedStation l;
    l.s.files.sync = state.range(0) != 0;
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
BENCHMARK(BM_Compression)->ArgName("sync")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavolin
