#pragma once
// The standard ADIF 3.1.4 export (NAME.adi), beside the log book's own ADIF layout (NAME.ADI),
// which other programs and scripts read as it is. Loggers drop the fields they do not know, so
// this one keeps every part of a contact in a field ADIF defines and leaves to COMMENT what it
// cannot read for sure.
//
// An ADI file is ASCII: loggers read it as text in whatever encoding they like, and a byte of
// UTF-8 counted as two characters shifts every field after it. Each text goes there in its
// closest ASCII form, and only the XML form (adx_export.h) adds the _INTL twins in UTF-8.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "logbook/adif_values.h"

namespace kavolin {

struct Station;

// The closest ASCII form of a Windows-1252 text: é is e, ß ss, € EUR, « <<, a soft hyphen
// nothing; control characters and the five bytes Windows-1252 leaves undefined are "?".
std::string Ascii_form(std::string_view cp1252);

// ADI holds the ASCII forms alone; ADX adds each text's _INTL twin when ASCII cannot hold it.
enum class AdifFile : uint8_t { Adi, Adx };

// The QSO_DATE (YYYYMMDD) of a record's UTC field "dd/mm/yy ...", or empty when it does not read.
// Two-digit years are read as 20yy unless that lies after `this_year`, then as 19yy.
std::string QSO_date(std::string_view utc, int32_t this_year);
// The TIME_ON (HHMMSS) of "... hh:mm:ss", or of "... hh:mm" left by a hand that edited the field;
// or empty.
std::string QSO_time(std::string_view utc);

// The operator's own station as every record names it (STATION_CALLSIGN, OPERATOR,
// MY_GRIDSQUARE): the call and locator of the personal data, Windows-1252.
struct OwnStation {
    std::string call;
    std::string locator;
};
OwnStation Own_station(const Station& s);

// The ADIF fields of one record (Windows-1252, 237 characters), in the order written. Two-digit
// years are read as 20yy unless that lies after `this_year`, then as 19yy.
std::vector<AdifField> Adif3_fields(std::string_view record, int32_t this_year, AdifFile file = AdifFile::Adi,
                                    const OwnStation& own = {});
// "<NAME:length>data" for each field, then "<EOR>".
std::string To_ADIF3(std::string_view record, int32_t this_year);
// ADIF_VER, PROGRAMID, PROGRAMVERSION and CREATED_TIMESTAMP (now, in UTC).
std::vector<AdifField> Adif3_header_fields(Station& s);
// The ADI header: a line of text, the header fields, EOH.
std::string Adif3_header(Station& s);
// The current UTC year, for Adif3_fields.
int32_t This_year(Station& s);

// The contacts an export wrote without a field that loggers expect of every record. They go out
// with what they have: a logger then shows them to be mended rather than missing.
struct AdifExportSummary {
    int32_t without_call = 0;
    int32_t without_date = 0;  // no readable QSO_DATE
    int32_t without_time = 0;  // a readable date, no readable TIME_ON
    int32_t without_mode = 0;  // a mode ADIF does not know, kept in COMMENT
    int32_t without_band = 0;  // a frequency that lands in no band, or none
    void count(const std::vector<AdifField>& fields);
    bool operator==(const AdifExportSummary&) const = default;
};
// One line per kind of gap ("3 contacts without a readable date"), none when there is no gap.
std::vector<std::string> Summary_lines(uint8_t langue, const AdifExportSummary& summary);
// Shows the summary's lines in an information box after the finished message, when there are any.
void Report_export_summary(Station& s, const AdifExportSummary& summary);

// Writes NAME.adi from every record of the present list, as the other exports do, and counts
// its gaps in `summary` when given.
bool Export_ADIF3(Station& s, const std::string& name, AdifExportSummary* summary = nullptr);

// The export both ADIF 3 forms share: each present record's fields in the given form, counted in
// `summary` (when given) and written by `write`; the footer after the last.
using WriteAdifRecord = std::function<void(std::string& out, const std::vector<AdifField>& fields)>;
bool Export_adif_fields(Station& s, const std::string& file, AdifFile form, std::string_view header,
                        const WriteAdifRecord& write, AdifExportSummary* summary,
                        const std::function<std::string()>& make_footer = {});

}  // namespace kavolin
