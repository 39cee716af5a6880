// The dupe check on a contest weekend's journal: 5,000 contacts, asked at every key typed in Call.
#include <benchmark/benchmark.h>

#include <string>

#include "logbook/contest_entry.h"
#include "logbook/contests.h"
#include "quiet_messages.h"
#include "station/clock.h"
#include "station/station.h"

namespace kavolin {
namespace {

constexpr int kContacts = 5000;
const char* const kBands[] = {"80m", "40m", "20m", "15m", "10m"};

ContestState weekend()
{
    ContestState c;
    c.id = "CQ-WPX-RTTY";
    for (int n = 0; n < kContacts; ++n) {
        ContestEntry e;
        e.call = "K" + std::to_string(n / 5) + "XY";  // each station on every band
        e.band = kBands[n % 5];
        e.serial = n + 1;
        c.journal.push_back(e);
    }
    return c;
}

// A call not in the journal: every entry is looked at.
void BM_DupeCheckNewCall(benchmark::State& state)
{
    const ContestState c = weekend();
    for (auto _ : state) benchmark::DoNotOptimize(is_dupe(c, "DL1ABC", "20m"));
    state.counters["contacts"] = static_cast<double>(c.journal.size());
}
BENCHMARK(BM_DupeCheckNewCall)->Unit(benchmark::kMicrosecond);

// What the log area does at each key in Call or Freq: the band read from the field, then the check.
void BM_DupeMarkAsTyped(benchmark::State& state)
{
    bench::QuietMessages messages;
    SystemClock clock;
    Station s(messages, clock);
    s.contest = weekend();
    for (auto _ : state) benchmark::DoNotOptimize(Dupe_mark(s, "k999xy", "14085"));
}
BENCHMARK(BM_DupeMarkAsTyped)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kavolin
