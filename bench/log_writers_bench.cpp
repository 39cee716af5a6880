// What several writers on one log cost: the lock, waiting for the disk before "Recorded!", and
// `kavolin log add` as a script runs it, alone and forty at once.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "logbook/file_lock.h"
#include "logbook/log_file.h"
#include "quiet_messages.h"
#include "station/station.h"

extern char** environ;

namespace kavolin {
namespace {

// A folder of its own holding a log of `records` records, put back whenever a benchmark has
// grown it past twice that.
class SmallLog {
public:
    explicit SmallLog(int records) : records_(records)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kavolin-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        directory = pattern;
        put_back();
    }
    ~SmallLog() { std::filesystem::remove_all(directory); }

    void put_back()
    {
        const auto log = directory / kOwnLogName;
        std::error_code ec;
        std::filesystem::permissions(log, std::filesystem::perms::owner_write, std::filesystem::perm_options::add, ec);
        std::string bytes(kLogHeader);
        for (int i = 0; i < records_; ++i)
            bytes += Make_record({"14/02/02 11:30:04", "DL" + std::to_string(i), "Hans", "14085", "RTTY", "599",
                                  "579", "Y", "Berlin"}) + "\r\n";
        std::ofstream(log, std::ios::binary | std::ios::trunc) << bytes;
    }
    bool grown() const
    {
        return std::filesystem::file_size(directory / kOwnLogName) >
               static_cast<uintmax_t>(Record_offset(2 * records_ + 1));
    }

    std::filesystem::path directory;

private:
    int records_;
};

// A station working in a SmallLog's folder.
struct StationIn {
    explicit StationIn(const SmallLog& log) { s.directory = log.directory; }
    bench::QuietMessages messages;
    SystemClock clock;
    Station s{messages, clock};
};

void BM_LockTakenAndLetGo(benchmark::State& state)
{
    SmallLog log(1);
    StationIn in(log);
    Station& s = in.s;
    const auto kind = state.range(0) ? LockKind::Exclusive : LockKind::Shared;
    for (auto _ : state) {
        const FileLock lock(s, kOwnLogName, kind);
        if (!lock.held()) std::abort();
    }
}
BENCHMARK(BM_LockTakenAndLetGo)->ArgName("exclusive")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The save of one contact into a loaded log of 1,000 records: lock, size check, append and, with
// sync, waiting until the disk has it.
void BM_AppendQSO(benchmark::State& state)
{
    SmallLog log(1000);
    StationIn in(log);
    Station& s = in.s;
    s.files.sync = state.range(0) != 0;
    if (!Load_log(s)) std::abort();
    s.log.Current_QSO = Split_record(s.log.record(1));
    for (auto _ : state) {
        if (log.grown()) {
            state.PauseTiming();
            log.put_back();
            if (!Load_log(s)) std::abort();
            state.ResumeTiming();
        }
        if (!Append_QSO(s)) std::abort();
    }
}
BENCHMARK(BM_AppendQSO)->ArgName("sync")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

std::vector<pid_t> start_adds(const std::filesystem::path& directory, int count)
{
    std::vector<pid_t> pids;
    const std::string dir = directory.string();
    for (int i = 0; i < count; ++i) {
        const std::string call = "N" + std::to_string(i);
        const char* argv[] = {KAVOLIN_BENCH_BINARY, "--dir", dir.c_str(), "log", "add", "--call", call.c_str(), nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &quiet, nullptr, const_cast<char**>(argv), environ) != 0) std::abort();
        posix_spawn_file_actions_destroy(&quiet);
        pids.push_back(pid);
    }
    return pids;
}

void wait_for_adds(const std::vector<pid_t>& pids)
{
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    }
}

// `kavolin log add` as a script runs it on a log of `records` records: start-up, the check that
// reads the whole log, the append, exit.
void BM_LogAddCommand(benchmark::State& state)
{
    SmallLog log(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (log.grown()) {
            state.PauseTiming();
            log.put_back();
            state.ResumeTiming();
        }
        wait_for_adds(start_adds(log.directory, 1));
    }
}
BENCHMARK(BM_LogAddCommand)->ArgName("records")->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Forty of them started at once, each waiting its turn for the lock: until the last is done.
void BM_FortyLogAddsAtOnce(benchmark::State& state)
{
    SmallLog log(1000);
    for (auto _ : state) {
        state.PauseTiming();
        log.put_back();
        state.ResumeTiming();
        wait_for_adds(start_adds(log.directory, 40));
    }
}
BENCHMARK(BM_FortyLogAddsAtOnce)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavolin
