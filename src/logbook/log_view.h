#pragma once
// What the log book window shows of the memory model: the page, the counters, the moves through
// the present list and the filters that narrow it. The window only displays these results.
#include <cstdint>
#include <string>
#include <string_view>

namespace kavolin {

struct Station;
struct LogBook;

// The column titles over the records, blank-padded to the record width.
std::string Title_line();
// Memo1's text: the title line and the Page_lines records ending at Last_displayed, each + CR LF.
std::string Show_page(const LogBook& log);

struct LogCounters {
    std::string Nombre_enr;       // "12 records of QSO"
    std::string Num_dernier_QSO;  // "Number of the last displayed QSO: 12"
};
LogCounters Show_counters(const Station& s);

enum class LogMove : uint8_t { Next_QSO, Previous_QSO, Next_page, Previous_page, Debut, Fin };
// True when the move acted (never while the whole list fits on one page).
bool Move_page(LogBook& log, LogMove move);

struct RecordDate {
    int32_t year, month, day;
    auto operator<=>(const RecordDate&) const = default;
};
enum class DateTest : uint8_t { Egal, Superieur, Inferieur };
// A pair of characters read as a decimal number; empty or not a number counts as 0.
int32_t Parse_pair(std::string_view text);
// The date of a record's UTC field (characters 1-2, 4-5, 7-8: day, month, year).
RecordDate Parse_date(std::string_view record);

// Filters keep, in order, the present entries that pass and show the last page of what is left.
void Date_filter(LogBook& log, DateTest test, std::string_view jour, std::string_view mois, std::string_view annee);
// "DL*" keeps the calls that begin with DL, "DL" the call DL alone; case does not count.
void Call_filter(LogBook& log, std::string_view edit1);
// Reloads every present record from the file; false (list empty, after a message) when it fails.
bool Tout(Station& s);

// The lines of archive `number` (Archive_file_name) for the window to read, each + CR LF, under
// the log's shared lock: at most a full log's, then a line saying where the rest is. False
// (after its message) when the archive cannot be read.
bool Archive_page(Station& s, int32_t number, std::string& text);

// The texts the window's progress label shows around the long operations.
enum class LogProgress : uint8_t {
    Filtered, Compressing, Compressed, Archiving, Archived, Exporting, Exported
};
const char* Progress_text(uint8_t langue, LogProgress p);

}  // namespace kavolin
