// Several programs writing one log book at once: real processes of the program, started together,
// killed at any moment, or kept out by a lock that another holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "log_fixture.h"
#include "logbook/adif_reader.h"
#include "logbook/file_lock.h"
#include "logbook/log_lock.h"
#include "logbook/log_maintenance.h"
#include "support/program_paths.h"

namespace kavolin::test {
namespace {

namespace fs = std::filesystem;

class LogWriters : public LogFixture {
protected:
    struct Running {
        pid_t pid = -1;
        fs::path output;  // standard output and error
    };

    // `kavolin --dir DIR log ARGS...`, started and not waited for.
    // `global`: options before the command (--contest ID).
    Running start(const std::vector<std::string>& args, const std::string& output_name,
                  const std::vector<std::string>& global = {})
    {
        std::vector<std::string> words = {kavolin_binary(), "--dir", dir.path().string()};
        words.insert(words.end(), global.begin(), global.end());
        words.push_back("log");
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        Running r{-1, outputs.path() / output_name};
        const std::string out = r.output.string();
        r.pid = ::fork();
        if (r.pid == 0) {
            const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        return r;
    }
    // The exit status, or -signal for a program that a signal ended.
    static int finish(const Running& r)
    {
        int status = 0;
        ::waitpid(r.pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    static std::string output_of(const Running& r) { return slurp(r.output); }
    static std::string slurp(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // The calls of the log's present records with how often each stands there; the log must load
    // and hold nothing but whole records.
    std::map<std::string, int> calls_in_log()
    {
        const std::string bytes = read(kOwnLogName);
        EXPECT_EQ((bytes.size() - kLogHeader.size()) % kRecordLineLength, 0u) << "whole records only";
        std::map<std::string, int> calls;
        if (!Load_log(s)) {
            ADD_FAILURE() << "the log does not load";
            return calls;
        }
        for (int32_t r : s.log.Present_list) ++calls[Split_record(s.log.record(r))[CALL]];
        return calls;
    }

    // A log of `n` records, every third one deleted.
    void write_log_of(int n)
    {
        std::vector<std::string> records;
        for (int i = 1; i <= n; ++i) {
            std::string r = record("OLD" + std::to_string(i));
            if (i % 3 == 0) r[0] = Deleted_mark;
            records.push_back(r);
        }
        write(kOwnLogName, log_bytes(records));
    }

    TempDir outputs;
};

TEST_F(LogWriters, FortyAddsAtOnceAreEachRecordedOnce)
{
    ASSERT_EQ(finish(start({"check"}, "check")), 0);
    std::map<std::string, int> expected;
    for (int round = 0; round < 5; ++round) {
        std::vector<Running> adds;
        for (int i = 0; i < 40; ++i) {
            const std::string call = "R" + std::to_string(round) + "N" + std::to_string(i);
            adds.push_back(start({"add", "--call", call}, call));
            expected[call] = 1;
        }
        for (const Running& r : adds) {
            EXPECT_EQ(finish(r), 0) << output_of(r);
            EXPECT_EQ(output_of(r), "kavolin: Recorded!\n");
        }
        EXPECT_EQ(calls_in_log(), expected) << "round " << round;
    }
    EXPECT_FALSE(exists(kOwnArchiveName));
}

TEST_F(LogWriters, AnAddDuringACompressionIsKept)
{
    write_log_of(20000);
    for (int round = 0; round < 12; ++round) {
        // A deleted record, so that every compression has work to do.
        ASSERT_TRUE(Load_log(s));
        ASSERT_GT(Delete_QSO(s, 1), 0);
        std::map<std::string, int> expected = calls_in_log();
        const Running compress = start({"compress"}, "compress");
        std::this_thread::sleep_for(std::chrono::milliseconds(round * 4));  // before, during, after its read
        const std::string call = "ADD" + std::to_string(round);
        const Running add = start({"add", "--call", call}, call);
        EXPECT_EQ(finish(add), 0) << output_of(add);
        EXPECT_EQ(finish(compress), 0) << output_of(compress);
        EXPECT_NE(output_of(compress).find("Finished! Whole log presented"), std::string::npos) << output_of(compress);
        expected[call] = 1;
        EXPECT_EQ(calls_in_log(), expected) << "round " << round;
    }
    EXPECT_EQ(s.log.Record_count(), s.log.Present_count()) << "the last compression was not undone";
}

// A program killed at any moment, in the middle of an add or of a compression, loses no record
// it reported as recorded, and leaves a log that the next start takes as it is.
TEST_F(LogWriters, KillsAtAnyMomentLoseNothingAcknowledged)
{
    write_log_of(20000);
    std::vector<std::string> acknowledged;
    for (int i = 1; i <= 20000; ++i)
        if (i % 3 != 0) acknowledged.push_back("OLD" + std::to_string(i));
    // The moments of the kills spread over the whole run of each, as long as it takes here.
    const auto lasts = [&](const std::vector<std::string>& args) {
        const auto begin = std::chrono::steady_clock::now();
        EXPECT_EQ(finish(start(args, "timed")), 0);
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
    };
    const auto add_lasts = lasts({"add", "--call", "TIMED"});
    const auto compress_lasts = lasts({"compress"});
    acknowledged.push_back("TIMED");
    std::mt19937 random(20);
    // A range that lets a run finish too often shrinks, one that kills every run grows: the
    // machine's load changes while the test runs.
    double add_range = static_cast<double>(add_lasts.count()), compress_range = static_cast<double>(compress_lasts.count());
    const auto moment = [&](double range) {
        return std::chrono::microseconds(std::uniform_int_distribution<long>(0, static_cast<long>(range))(random));
    };
    const auto adapt = [](double& range, bool killed) { range *= killed ? 1.05 : 0.8; };
    // Until 120 runs were killed midway: how many finish first depends on the machine's load.
    int kills = 0;
    for (int round = 0; kills < 120 && round < 600; ++round) {
        const std::string call = "K" + std::to_string(round);
        const Running compress = start({"compress"}, "compress");
        const Running add = start({"add", "--call", call}, call);
        std::this_thread::sleep_for(moment(add_range));
        ::kill(add.pid, SIGKILL);
        std::this_thread::sleep_for(moment(compress_range));
        ::kill(compress.pid, SIGKILL);
        const bool add_killed = finish(add) == -SIGKILL, compress_killed = finish(compress) == -SIGKILL;
        adapt(add_range, add_killed);
        adapt(compress_range, compress_killed);
        kills += add_killed + compress_killed;
        if (output_of(add).find("Recorded!") != std::string::npos) acknowledged.push_back(call);
    }
    RecordProperty("kills", kills);
    const Running check = start({"check"}, "final check");
    EXPECT_EQ(finish(check), 0) << output_of(check);
    EXPECT_EQ(output_of(check).find("altered"), std::string::npos) << output_of(check);
    const std::map<std::string, int> calls = calls_in_log();
    for (const std::string& call : acknowledged) EXPECT_EQ(calls.count(call) ? calls.at(call) : 0, 1) << call;
    EXPECT_GE(kills, 120);
}

// Another program holding the log past the wait: a change fails with the write failure's message
// and ours, a read with ours; nothing is written, and a program holding it shared keeps only the
// changes out.
TEST_F(LogWriters, ALogHeldByAnotherProgramIsWaitedForThenRefused)
{
    load({record("A")});
    const fs::path lock_file = Lock_path(s, kOwnLogName);
    const int fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const std::string before = read(kOwnLogName);
    const Running add = start({"add", "--call", "B"}, "add");
    const Running list = start({"list"}, "list");
    EXPECT_EQ(finish(add), 1);
    EXPECT_EQ(finish(list), 1);
    EXPECT_EQ(output_of(add), "kavolin: Problem to write file\n"
                              "kavolin: Another program has held the file LOG_RTTY.LO for more than 5 seconds, so "
                              "nothing was written.\n");
    EXPECT_EQ(output_of(list), "kavolin: Another program has held the file LOG_RTTY.LO for more than 5 seconds, so "
                               "it is not read.\n");
    EXPECT_EQ(read(kOwnLogName), before);

    ASSERT_EQ(::flock(fd, LOCK_SH), 0);
    EXPECT_EQ(finish(start({"list"}, "list")), 0);
    ::close(fd);
    EXPECT_EQ(finish(start({"add", "--call", "B"}, "add")), 0);
}

// In one program the lock is taken once: a change inside a change, or a read inside one, uses it
// again, and a second station of the same program waits like another program.
TEST_F(LogWriters, OneStationTakesTheLockOnceAndAnotherWaitsForIt)
{
    load({record("A")});
    s.files.locks.wait = std::chrono::milliseconds(50);
    {
        const LogLock change(s, LockKind::Exclusive);
        ASSERT_TRUE(change.held());
        EXPECT_TRUE(Load_log(s));
        s.log.Current_QSO = Split_record(record("B"));
        EXPECT_TRUE(Append_QSO(s));

        RecordingMessages other_messages;
        Station other{other_messages, clock};
        other.directory = dir.path();
        other.Langue = kEnglish;
        other.files.locks.wait = std::chrono::milliseconds(50);
        int waits = 0;
        other.files.locks.while_waiting = [&] { ++waits; };
        other.log.Current_QSO = Split_record(record("C"));
        EXPECT_FALSE(Append_QSO(other));
        EXPECT_GT(waits, 2) << "the windows are served while it waits";
        EXPECT_EQ(other_messages.texts(),
                  (std::vector<std::string>{"Problem to write file", "Another program has held the file LOG_RTTY.LO "
                                                                     "for more than 50 ms, so nothing was written."}));
    }
    {
        const LogLock read(s, LockKind::Shared);
        const LogLock change(s, LockKind::Exclusive);
        EXPECT_FALSE(change.held()) << "a shared lock is never made exclusive on the way";
        EXPECT_EQ(change.error(), EDEADLK);
    }
    EXPECT_EQ(read(kOwnLogName), log_bytes({record("A"), record("B")}));
}

// A contest contact acknowledged ("Recorded!", status 0) is in the contest journal whatever
// happened to the programs killed around it, and the serials neither repeat nor skip.
TEST_F(LogWriters, KilledContestAddsLoseNoAcknowledgedContactNorASerial)
{
    ASSERT_EQ(finish(start({"check"}, "check")), 0);
    const std::vector<std::string> contest = {"--contest", "DX-SERIAL"};
    std::mt19937 random(31);
    std::vector<std::string> acknowledged;
    for (int i = 0; i < 40; ++i) {
        const std::string call = "K" + std::to_string(i) + "AB";
        const Running r = start({"add", "--call", call, "--freq", "14085", "--rcvd-exch", std::to_string(i)}, call,
                                contest);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
        ::kill(r.pid, SIGKILL);
        if (finish(r) == 0) acknowledged.push_back(call);
    }
    // One more, not killed: it must find the journal fit to take it.
    ASSERT_EQ(finish(start({"add", "--call", "LAST", "--freq", "14085", "--rcvd-exch", "1"}, "last", contest)), 0);
    const std::string bytes = read("contest-DX-SERIAL.adi");
    const AdifContent journal = Read_adi(bytes);
    EXPECT_FALSE(journal.unfinished);
    std::vector<std::string> calls;
    for (std::size_t i = 0; i < journal.records.size(); ++i) {
        calls.emplace_back(journal.records[i]["CALL"]);
        EXPECT_EQ(journal.records[i]["STX"], std::to_string(i + 1)) << "serials in order, none twice or skipped";
    }
    for (const std::string& call : acknowledged)
        EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call << " was acknowledged";
    EXPECT_EQ(calls.back(), "LAST");
    // Each contact of the log book is in the journal: the journal is written first.
    for (const auto& [call, count] : calls_in_log())
        EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
}

}  // namespace
}  // namespace kavolin::test
