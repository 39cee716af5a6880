#pragma once
// The full-size log the log book benchmarks work on: 99,999 records (about 24 MB), the most
// Load_log takes; a copy beside it lets a benchmark that rewrites the log put it back.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "logbook/log_file.h"
#include "quiet_messages.h"
#include "station/station.h"

namespace kavolin::bench {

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

inline BenchLog& bench_log()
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
    QuietMessages messages;
    SystemClock clock;
    Station s{messages, clock};
};

}  // namespace kavolin::bench
