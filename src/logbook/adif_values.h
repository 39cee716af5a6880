#pragma once
// ADIF's fields and enumerations as the log's free text meets them: its frequency and mode read
// as ADIF's FREQ, BAND, MODE and SUBMODE for an export, and written back from them for an import.
#include <cstdint>
#include <string>
#include <string_view>

namespace kavolin {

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
    bool operator==(const FrequencyReading&) const = default;
};
FrequencyReading Read_frequency(std::string_view text);

// The ADIF band ("20m") of the log's free-text frequency: from the frequency where it reads (kHz or
// MHz), else from a band word in the text ("20m", "20 m", "14.0xx", "7.0 RTTY"); empty when
// neither lands in a band. The worked-before lookup and the exports share it.
std::string band_of_frequency(std::string_view text);
// A band as the operator reads it: "20 m", "70 cm".
std::string Band_label(std::string_view band);

// The log's free-text mode as ADIF's MODE and SUBMODE ("RTTY"; "USB" is SSB/USB; "psk31" is
// PSK/PSK31). A text that fills the log's MODE field may have been cut there: when it begins
// submodes of one mode only, that mode is read, with the submode when only one begins so
// ("OLIVIA 8/2" is OLIVIA 8/250). Both empty for a mode ADIF does not define.
struct ModeReading {
    std::string mode;
    std::string submode;
};
ModeReading Read_mode(std::string_view text);

// The log's frequency text for ADIF's FREQ (MHz) or, without one, its BAND: kHz as the log's
// users type it ("14085"), with " kHz" where a bare figure would not read back as the same
// frequency (outside the bands), in MHz where kHz would not fit the field. A FREQ that lands in
// an amateur band only when read as kHz, as some writers give it, is read so. A FREQ that is no
// number is kept as it stands.
std::string Log_frequency(std::string_view freq_mhz, std::string_view band);

// A date that exists, in ADIF's range (from 1930).
bool Is_adif_date(int32_t year, int32_t month, int32_t day);

// ASCII letters in one case; other bytes stay as they are.
std::string Upper_ascii(std::string_view text);
std::string Lower_ascii(std::string_view text);
std::string Without_blanks(std::string_view text);
// Without leading and trailing blanks.
std::string_view Trim_blanks(std::string_view text);

}  // namespace kavolin
