/*
 * Creates a uniquely named directory and deletes its whole tree on destruction.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace kavolin::test {

TempDir::TempDir()
{
    // mkdtemp writes the real name over the X's, so pattern holds the final path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "kavolin-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Read-only files and folders must become writable again before the tree can go.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    // The body runs before the iterator descends into a folder, so a locked folder is opened up in
    // time.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

}  // namespace kavolin::test
