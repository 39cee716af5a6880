#pragma once
// A station working in a fresh directory, and the files the log book tests start from.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "logbook/log_file.h"
#include "station/language.h"
#include "station/station.h"
#include "support/fakes.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace kavolin::test {

class LogFixture : public ::testing::Test {
protected:
    LogFixture()
    {
        s.directory = dir.path();
        s.Langue = kEnglish;
    }

    std::string read(const std::string& name) const
    {
        std::ifstream in(dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void write(const std::string& name, const std::string& bytes) const { put_file(dir / name, bytes); }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir / name); }
    bool read_only(const std::string& name) const
    {
        struct stat st {};
        return ::stat((dir / name).c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
    }

    static std::string record(const std::string& call, const std::string& utc = "14/02/02 11:30:04",
                              const std::string& name = "Hans", const std::string& note = "Berlin")
    {
        return Make_record({utc, call, name, "14085", "RTTY", "599", "579", "Y", note});
    }
    static std::string log_bytes(const std::vector<std::string>& records)
    {
        std::string bytes(kLogHeader);
        for (const auto& r : records) bytes += r + "\r\n";
        return bytes;
    }
    // The records of these contacts, with a deleted record after the first when asked (no export
    // may show it).
    template <typename Contacts>
    static std::vector<std::string> records_of(const Contacts& contacts, bool deleted_second = false)
    {
        std::vector<std::string> out;
        for (const QsoFields& f : contacts) out.push_back(Make_record(f));
        if (deleted_second) {
            std::string deleted = Make_record({"03/06/24 10:00:00", "DELETED"});
            deleted[0] = Deleted_mark;
            out.insert(out.begin() + 1, deleted);
        }
        return out;
    }
    // The own log on disk holding these records, loaded into the station.
    void load(const std::vector<std::string>& records)
    {
        write(kOwnLogName, log_bytes(records));
        ASSERT_TRUE(Load_log(s));
    }
    // Records with calls C1, C2, ... Cn.
    static std::vector<std::string> numbered(int n)
    {
        std::vector<std::string> out;
        for (int i = 1; i <= n; ++i) out.push_back(record("C" + std::to_string(i)));
        return out;
    }
    std::vector<std::string> present_calls() const
    {
        std::vector<std::string> out;
        for (int32_t r : s.log.Present_list) out.push_back(Split_record(s.log.record(r))[CALL]);
        return out;
    }

    TempDir dir;
    RecordingMessages messages;
    ManualClock clock;
    Station s{messages, clock};
};

}  // namespace kavolin::test
