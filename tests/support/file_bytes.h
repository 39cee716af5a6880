#pragma once
// A test writing one of the program's files as another program would. The program leaves some
// of them read-only, which binds every user but root: a plain write would fail silently there.
#include <filesystem>
#include <string>

namespace kavolin::test {

// Writes (or appends) the bytes, the file's write bit set for the write and its mode then put back;
// a write that fails fails the test.
void put_file(const std::filesystem::path& path, const std::string& bytes, bool append = false);

}  // namespace kavolin::test
