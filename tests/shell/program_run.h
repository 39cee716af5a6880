#pragma once
// The program run as an operator runs it, from a shell in a fresh directory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/program_paths.h"
#include "support/temp_dir.h"

namespace kavolin::test {

struct Outcome {
    int status = -1;
    std::string out, err;
};

inline std::string slurp(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A word the shell takes as it stands.
inline std::string quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string quoted(const std::filesystem::path& p) { return quoted(p.string()); }

class ProgramRun : public ::testing::Test {
protected:
    // Runs `sh -c script` in the test's directory with $K the program; its exit status and what
    // it wrote on each stream.
    Outcome sh(const std::string& script)
    {
        const std::string line = "K=" + quoted(kavolin_binary()) + "; cd " + quoted(dir.path()) +
                                 "; (" + script + ") >" + quoted(dir / ".stdout") + " 2>" + quoted(dir / ".stderr");
        const int raw = std::system(("sh -c " + quoted(line)).c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / ".stdout"), slurp(dir / ".stderr")};
    }

    TempDir dir;
};

}  // namespace kavolin::test
