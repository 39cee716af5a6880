// The worked-before lookup the Call field runs at every keystroke, on a log of 99,999 records.
#include <benchmark/benchmark.h>

#include "bench_log.h"
#include "logbook/worked_before.h"

namespace kavolin {
namespace {

using bench::LoadedStation;

// A station never worked: the whole log is walked and nothing kept.
void BM_WorkedBeforeNotWorked(benchmark::State& state)
{
    LoadedStation l;
    for (auto _ : state) benchmark::DoNotOptimize(worked_before(l.s.log, "K1ZZZ"));
}
BENCHMARK(BM_WorkedBeforeNotWorked)->Unit(benchmark::kMillisecond);

// A station in 1 record of 40 (2,500 contacts: the bench log pairs DL with even digits only), with the summary line the window shows.
void BM_WorkedBeforeSummary(benchmark::State& state)
{
    LoadedStation l;
    std::size_t found = 0;
    for (auto _ : state) {
        const auto contacts = worked_before(l.s.log, "dl2abc");
        benchmark::DoNotOptimize(Worked_before_summary(1, contacts, {}, 2026));
        found = contacts.size();
    }
    state.counters["contacts"] = static_cast<double>(found);
}
BENCHMARK(BM_WorkedBeforeSummary)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavolin
