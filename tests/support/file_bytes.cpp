/*
 * Writes a file even where its mode forbids it, and puts back the mode it found before reporting
 * any failure.
 */
#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <system_error>

namespace kavolin::test {

void put_file(const std::filesystem::path& path, const std::string& bytes, bool append)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status before = fs::status(path, ec);
    const bool existed = fs::is_regular_file(before);
    if (existed) fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
    std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    out << bytes;
    // Closing flushes the buffered bytes, so an error that shows up only at the flush still
    // reaches the test of the stream below.
    out.close();
    if (existed) fs::permissions(path, before.permissions(), ec);
    if (!out) ADD_FAILURE() << "could not write " << path;
}

}  // namespace kavolin::test
