#pragma once
// The line of ours that follows a finished export: the whole file name with its folder, so
// that the operator finds the file.
#include <string>

namespace kavolin {

struct Station;

// `file`: the export's bare name as written (Windows-1252). UTF-8, in the station's language.
std::string Export_written_line(const Station& s, const std::string& file);

}  // namespace kavolin
