#pragma once
// Where the tests find the program they run and the source tree, whether CTest runs them or
// the test program is started by hand.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace kavolin::test {

inline std::string kavolin_binary()
{
    const char* bin = std::getenv("KAVOLIN_BIN");
    return bin ? bin : KAVOLIN_TEST_BINARY;
}

inline std::filesystem::path source_directory() { return KAVOLIN_TEST_SOURCE_DIR; }

}  // namespace kavolin::test
