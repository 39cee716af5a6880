#pragma once
// Exports of the present list: a text table (NAME.TXT) and an ADIF file (NAME.ADI).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kavolin {

struct Station;

struct NextField {
    std::string text;   // without trailing blanks
    size_t separator;   // 1-based position of the "|" that ends it, or the start when none follows
};
// The field from the 1-based `start` to just before the next "|".
NextField Next_field(std::string_view record, size_t start);
// One ADIF line (without CR LF); fields are found by their separators, empty ones left out.
std::string To_ADIF(std::string_view record);

// "Export " and today's UTC date as dd-mm-yy: the name boxes' text at each opening.
std::string Default_export_name(Station& s);

// The exports of the present list, each to NAME with its format's own ending.
enum class ExportFormat : uint8_t { Text, Adif, Adif3, Adx, Cabrillo };
// ".TXT", ".ADI" (this program's own ADIF), ".adi" (standard ADIF 3), ".adx", ".log" (Cabrillo).
const char* export_extension(ExportFormat format);
std::string export_file_name(ExportFormat format, const std::string& name);

// Write NAME.TXT / NAME.ADI from every record of the present list. NAME may hold a path; a
// relative one resolves in the station's directory. False after the message when there is no
// record or the file cannot be written.
bool Export_text(Station& s, const std::string& name);
bool Export_ADIF(Station& s, const std::string& name);

extern const std::string_view kAdifHeader;

// "<NAME:length>data", the length in bytes, added to `out`.
void Append_adif_field(std::string& out, std::string_view name, std::string_view data);

// Appends the line of one present record (without CR LF) to the output.
using MakeExportLine = std::function<void(std::string& out, const std::string& record)>;
// What follows the last record (an XML form's closing tags), made once every record is written.
using MakeExportFooter = std::function<std::string()>;
// The export shared by every format: "No record to export" on an empty list, else the header, one
// line + CR LF per present record and the footer as a new file, on disk and put in place of the
// previous one only once complete. False after its message when it could not be written; the
// previous file then stays as it was.
bool Export_present(Station& s, const std::string& file, std::string_view header, const MakeExportLine& make_line,
                    const MakeExportFooter& make_footer = {});

}  // namespace kavolin
