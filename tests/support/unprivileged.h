#pragma once
// Running a command as a user whom file permissions bind. Root reads and writes whatever the
// permission bits say, so under root the command runs as nobody through setpriv.
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace kavolin::test {

// The words to put before a shell command so that it runs unprivileged: nothing for a user
// who is not root, setpriv for root; none when root cannot drop its rights here (skip then).
inline std::optional<std::string> unprivileged_prefix()
{
    if (::geteuid() != 0) return std::string();
    const std::string prefix = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
    if (std::system((prefix + "true >/dev/null 2>&1").c_str()) != 0) return std::nullopt;
    return prefix;
}

}  // namespace kavolin::test
