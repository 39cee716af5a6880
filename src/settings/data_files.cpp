/*
 * Works out folders afresh at each call: the running binary's own path decides where shipped files
 * are looked for, the environment where the operator's go. No function here creates a folder.
 */
#include "settings/data_files.h"

#include <cstdlib>

#include "station/language.h"

namespace kavolin {

namespace {

std::filesystem::path installed_data_directory()
{
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) return {};
    return (program.parent_path() / KAVOLIN_DATA_FROM_BIN).lexically_normal();
}

}  // namespace

std::filesystem::path shipped_data_directory()
{
    const std::filesystem::path installed = installed_data_directory();
    std::error_code ec;
    // The help subfolder tells an installed program from one run elsewhere; a failed lookup counts
    // as false instead of throwing.
    if (!installed.empty() && std::filesystem::is_directory(installed / "help", ec)) return installed;
    return KAVOLIN_DATA_DIR;
}

std::filesystem::path help_file(uint8_t langue)
{
    return shipped_data_directory() / "help" / choose(langue, kEnglishHelpFile, kFrenchHelpFile);
}

std::filesystem::path user_data_directory()
{
    // XDG says a relative value is to be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "kavolin";
    // With HOME unset or empty the result is relative: ./.local/share/kavolin.
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "kavolin";
}

}  // namespace kavolin
