/*
 * Builds the closing line of an export from the absolute data folder and the file name, falling
 * back to the folder as configured when it cannot be made absolute.
 */
#include "logbook/export_path.h"

#include <filesystem>

#include "station/cp1252.h"
#include "station/language.h"
#include "station/station.h"

namespace kavolin {

std::string Export_written_line(const Station& s, const std::string& file)
{
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::absolute(s.directory, ec);
    if (ec) folder = s.directory;
    return std::string(choose(s.Langue, "Written: ", "Écrit : ")) +
           (folder.lexically_normal() / cp1252_to_utf8(file)).string();
}

}  // namespace kavolin
