#pragma once
// The standard ADIF 3.1.4 export (NAME.adi), beside the log book's own ADIF layout (NAME.ADI),
// which other programs and scripts read as it is. Loggers drop the fields they do not know, so
// this one keeps every part of a contact in a field ADIF defines and leaves to COMMENT what it
// cannot read for sure.
//
// The file is UTF-8; every length counts bytes. ADIF's plain fields are ASCII: a text with other
// characters goes there in an ASCII form and whole, in UTF-8, into the field's _INTL twin.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavolin {

struct Station;

struct AdifField {
    std::string name;  // upper case, as ADIF spells it
    std::string data;  // UTF-8
    bool operator==(const AdifField&) const = default;
};

// The log's free-text frequency, read as ADIF takes it: FREQ in MHz ("14085", "14085 kHz",
// "14.085", "14,085 MHz" all give "14.085"), or BAND for a band name ("20m", "70 cm"). A bare
// number counts as kHz or MHz only when exactly one of the two lands in an amateur band. Both
// empty when the text is none of these.
struct FrequencyReading {
    std::string freq;  // MHz
    std::string band;
};
FrequencyReading Read_frequency(std::string_view text);

// The log's free-text mode as ADIF's MODE and SUBMODE ("RTTY"; "USB" is SSB/USB; "psk31" is
// PSK/PSK31). Both empty for a mode ADIF does not define.
struct ModeReading {
    std::string mode;
    std::string submode;
};
ModeReading Read_mode(std::string_view text);

// The ASCII form of a Windows-1252 text: accents dropped, ligatures spelled out, anything else
// outside printable ASCII a "?".
std::string Ascii_form(std::string_view cp1252);

// The ADIF fields of one record (Windows-1252, 237 characters), in the order written. Two-digit
// years are read as 20yy unless that lies after `this_year`, then as 19yy.
std::vector<AdifField> Adif3_fields(std::string_view record, int32_t this_year);
// "<NAME:length>data" for each field, then "<EOR>".
std::string To_ADIF3(std::string_view record, int32_t this_year);
// The header: a line of text, ADIF_VER, PROGRAMID, PROGRAMVERSION, CREATED_TIMESTAMP, EOH.
std::string Adif3_header(Station& s);

// Writes NAME.adi from every record of the present list, as the other exports do.
bool Export_ADIF3(Station& s, const std::string& name);

}  // namespace kavolin
