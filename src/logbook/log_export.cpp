/*
 * Turns the present list of the log into files for other programs. The format functions each give
 * Export_present a file name, a header and a callback that appends one record's text;
 * Export_present walks the list, adds the line ends and reports failures. The ADIF callback cuts a
 * record at its separators, passing each separator's position on to the next search.
 */
#include "logbook/log_export.h"

#include <ctime>

#include "logbook/file_helpers.h"
#include "logbook/log_file.h"
#include "logbook/log_view.h"
#include "station/language.h"
#include "station/station.h"

namespace kavolin {

// The header is written exactly as given, so it carries its own CR LF, the last one included.
const std::string_view kAdifHeader =
    "Log file in \"09/03/2002 KOLBA\" format exported to ADIF format\r\n<adif_ver:4>1.00\r\n<eoh>\r\n";

void Append_adif_field(std::string& out, std::string_view name, std::string_view data)
{
    // The name "MODE" with the data "RTTY" gives "<MODE:4>RTTY".
    out += '<';
    out += name;
    out += ':';
    out += std::to_string(data.size());
    out += '>';
    out += data;
}

namespace {

// Characters `first`..`first`+1 (1-based) of a field.
std::string_view chars(std::string_view field, size_t first) { return field.substr(first - 1, 2); }

}  // namespace

bool Export_present(Station& s, const std::string& file, std::string_view header, const MakeExportLine& make_line,
                    const MakeExportFooter& make_footer)
{
    // Tested before the disk is touched, so an empty list leaves an earlier export in place.
    if (s.log.Present_count() == 0) {
        s.messages.error(choose(s.Langue, "No record to export", "Aucun enregistrement à exporter"));
        return false;
    }
    // The export is written beside the previous one and takes its place only once whole, so a
    // full disk or a killed program leaves the previous export as it was.
    if (File_exists(s, file)) Clear_read_only(s, file);
    // What an export killed midway left goes: the disk would fill with them.
    remove_own_new_files_left_behind(s, file);
    FileReplacement out(s, file, 0666, NewFileName::OwnName);
    if (!out.open()) {
        report_open_for_writing_failed(s, file, out.outcome());
        report_problem_to_create(s);
        return false;
    }
    if (!out.write(header)) {
        report_problem_to_create(s, out.outcome());
        return false;
    }
    GatheredWrite lines(out);
    for (int32_t r : s.log.Present_list) {
        const std::string& record = s.log.record(r);
        // A listed record can bear the deleted mark; if all of them do, the file holds the header
        // and footer alone and the export still succeeds.
        if (record[0] == Deleted_mark) continue;
        make_line(lines.text(), record);
        lines.text() += "\r\n";
        // The break only ends the loop; finish() below decides between success and the message.
        if (!lines.written()) break;
    }
    if (make_footer) lines.text() += make_footer();
    if (lines.finish(false)) return true;
    report_problem_to_write(s, out.outcome());
    return false;
}

NextField Next_field(std::string_view record, size_t start)
{
    // `start` counts from 1 and must not be 0. A bar at index 17 is returned as 18, and the
    // caller's next search starts at 19.
    size_t from = start - 1;
    size_t bar = from < record.size() ? record.find('|', from) : std::string_view::npos;
    if (bar == std::string_view::npos) return {"", start};
    return {Trim_right(record.substr(from, bar - from)), bar + 1};
}

std::string To_ADIF(std::string_view record)
{
    // In the order of the record's fields after the UTC one; the loop below pairs them by position
    // alone.
    static constexpr const char* kTags[] = {"CALL", "NAME", "FREQ", "MODE", "UR RST", "MY RST", "QSL"};
    std::string line;
    line.reserve(2 * kRecordLength);
    size_t p = 0;
    NextField utc = Next_field(record, p + 1);
    p = utc.separator;
    if (!utc.text.empty()) {
        std::string_view u = utc.text;
        line += "<QSO_DATE:8>";
        // Day, month and two-digit year are reordered with the century fixed at 20: "25-12-24
        // 18:30:05" gives 20241225, then 183005 for the time.
        if (u.size() > 7) {
            line += "20";
            line += chars(u, 7);
            line += chars(u, 4);
            line += chars(u, 1);
        } else {
            line += u;
        }
        line += "<TIME_ON:6>";
        if (u.size() > 16) {
            line += chars(u, 10);
            line += chars(u, 13);
            line += chars(u, 16);
        } else {
            line += u;
        }
    }
    for (const char* tag : kTags) {
        NextField f = Next_field(record, p + 1);
        p = f.separator;
        if (!f.text.empty()) Append_adif_field(line, tag, f.text);
    }
    // The 1-based position of the last bar is also the 0-based index of the character after it.
    // The note runs to the record's end, since no bar closes it.
    std::string note = p < record.size() ? Trim_right(record.substr(p)) : std::string();
    if (!note.empty()) Append_adif_field(line, "QTH_NOTE", note);
    line += "<EOR>";
    return line;
}

std::string Default_export_name(Station& s)
{
    std::time_t t = std::chrono::system_clock::to_time_t(s.clock.utc_now());
    std::tm utc{};
    gmtime_r(&t, &utc);
    char date[16];
    // Dashes, because a slash would be taken for a folder in the file name.
    std::strftime(date, sizeof date, "%d-%m-%y", &utc);
    return std::string("Export ") + date;
}

const char* export_extension(ExportFormat format)
{
    // The two ADIF endings differ only in case, so where file names ignore case both exports of
    // one name share a file.
    switch (format) {
    case ExportFormat::Text: return ".TXT";
    case ExportFormat::Adif: return ".ADI";
    case ExportFormat::Adif3: return ".adi";
    case ExportFormat::Adx: return ".adx";
    case ExportFormat::Cabrillo: return ".log";
    }
    return "";
}

std::string export_file_name(ExportFormat format, const std::string& name) { return name + export_extension(format); }

bool Export_text(Station& s, const std::string& name)
{
    std::string header = Trim_right(Title_line()) + "\r\n";
    return Export_present(s, export_file_name(ExportFormat::Text, name), header,
                          [](std::string& out, const std::string& record) { out += Trim_right(record); });
}

bool Export_ADIF(Station& s, const std::string& name)
{
    return Export_present(s, export_file_name(ExportFormat::Adif, name), kAdifHeader,
                          [](std::string& out, const std::string& record) { out += To_ADIF(record); });
}

}  // namespace kavolin
