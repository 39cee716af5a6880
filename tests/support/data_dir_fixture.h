#pragma once
// A fresh station working in a fresh directory, with byte-exact access to its data files.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "station/station.h"
#include "support/fakes.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace kavolin::test {

class DataDirTest : public testing::Test {
protected:
    DataDirTest() { s.directory = dir.path(); }

    void write_file(const std::string& name, const std::string& bytes) { put_file(dir / name, bytes); }
    std::string file(const std::string& name) const
    {
        std::ifstream in(dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    RecordingMessages messages;
    ManualClock clock;
    TempDir dir;
    Station s{messages, clock};
};

}  // namespace kavolin::test
