/*
 * Turns frequencies, bands and modes as people and loggers write them into one normal form, and
 * turns a frequency back into text for the log. Figures are kept as decimal digits with a count of
 * places, so changing between kHz, MHz and GHz moves the point and rounds nothing; doubles serve
 * only to compare with band edges. Read_frequency is the core: band_of_frequency falls back on it
 * word by word, and Log_frequency uses it to check that what it writes reads back as the same
 * figure. Text that cannot be understood mostly gives empty results, not an error.
 */
#include "logbook/adif_values.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "logbook/log_file.h"

namespace kavolin {

namespace {

struct Band {
    const char* name;
    double low, high;  // MHz, as ADIF's band table gives them
};
// Names are in lower case because they are compared with lowered text. The ranges do not overlap,
// so the first hit of a search is the only one.
constexpr Band kBands[] = {
    {"2190m", 0.1357, 0.1378}, {"630m", 0.472, 0.479},   {"560m", 0.501, 0.504},
    {"160m", 1.8, 2.0},        {"80m", 3.5, 4.0},        {"60m", 5.06, 5.45},
    {"40m", 7.0, 7.3},         {"30m", 10.1, 10.15},     {"20m", 14.0, 14.35},
    {"17m", 18.068, 18.168},   {"15m", 21.0, 21.45},     {"12m", 24.89, 24.99},
    {"10m", 28.0, 29.7},       {"6m", 50.0, 54.0},       {"4m", 70.0, 71.0},
    {"2m", 144.0, 148.0},      {"1.25m", 222.0, 225.0},  {"70cm", 420.0, 450.0},
    {"33cm", 902.0, 928.0},    {"23cm", 1240.0, 1300.0}, {"13cm", 2300.0, 2450.0},
    {"9cm", 3300.0, 3500.0},   {"6cm", 5650.0, 5925.0},  {"3cm", 10000.0, 10500.0},
    {"1.25cm", 24000.0, 24250.0}, {"6mm", 47000.0, 47200.0}, {"4mm", 75500.0, 81000.0},
    {"2.5mm", 119980.0, 123000.0}, {"2mm", 134000.0, 149000.0}, {"1mm", 241000.0, 250000.0},
};

// ADIF's modes, each with the submodes an operator is likely to type.
struct Mode {
    const char* mode;
    std::vector<const char*> submodes;
};
// Names are in upper case because Read_mode raises its input before comparing.
const Mode kModes[] = {
    {"AM", {}}, {"ARDOP", {}}, {"ATV", {}}, {"CHIP", {"CHIP64", "CHIP128"}}, {"CLO", {}}, {"CONTESTI", {}},
    {"CW", {"PCW"}}, {"DIGITALVOICE", {"C4FM", "DMR", "DSTAR", "FREEDV", "M17"}},
    {"DOMINO", {"DOMINOEX", "DOMINOF", "DOM-M", "DOM4", "DOM5", "DOM8", "DOM11", "DOM16", "DOM22"}},
    {"DYNAMIC", {"VARA HF", "VARA SATELLITE", "VARA FM 1200", "VARA FM 9600"}}, {"FAX", {}}, {"FM", {}},
    {"FSK441", {}}, {"FT8", {}},
    {"HELL", {"FMHELL", "FSKHELL", "HELL80", "HELLX5", "HELLX9", "HFSK", "PSKHELL", "SLOWHELL"}},
    {"ISCAT", {"ISCAT-A", "ISCAT-B"}}, {"JT4", {"JT4A", "JT4B", "JT4C", "JT4D", "JT4E", "JT4F", "JT4G"}},
    {"JT9", {}}, {"JT44", {}}, {"JT65", {"JT65A", "JT65B", "JT65B2", "JT65C", "JT65C2"}},
    {"MFSK", {"FSQCALL", "FST4", "FST4W", "FT4", "JS8", "JTMS", "MFSK4", "MFSK8", "MFSK11", "MFSK16", "MFSK22",
              "MFSK31", "MFSK32", "MFSK64", "MFSK128", "Q65"}},
    {"MSK144", {}}, {"MT63", {}},
    {"OLIVIA", {"OLIVIA 4/125", "OLIVIA 4/250", "OLIVIA 8/250", "OLIVIA 8/500", "OLIVIA 16/500", "OLIVIA 16/1000",
                "OLIVIA 32/1000"}},
    {"OPERA", {"OPERA-BEACON", "OPERA-QSO"}}, {"PAC", {"PAC2", "PAC3", "PAC4"}}, {"PAX", {"PAX2"}}, {"PKT", {}},
    {"PSK", {"BPSK31", "BPSK63", "BPSK125", "BPSK250", "BPSK500", "PSK10", "PSK31", "PSK63", "PSK63F", "PSK125",
             "PSK250", "PSK500", "PSK1000", "QPSK31", "QPSK63", "QPSK125", "QPSK250", "QPSK500", "SIM31"}},
    {"PSK2K", {}}, {"Q15", {}}, {"QRA64", {"QRA64A", "QRA64B", "QRA64C", "QRA64D", "QRA64E"}},
    {"ROS", {"ROS-EME", "ROS-HF", "ROS-MF"}}, {"RTTY", {"ASCI"}}, {"RTTYM", {}}, {"SSB", {"LSB", "USB"}},
    {"SSTV", {}}, {"T10", {}},
    {"THOR", {"THOR-M", "THOR4", "THOR5", "THOR8", "THOR11", "THOR16", "THOR22", "THOR100"}},
    {"THRB", {"THRBX", "THRBX1", "THRBX2", "THRBX4", "THROB1", "THROB2", "THROB4"}},
    {"TOR", {"AMTORFEC", "GTOR", "NAVTEX", "SITORB"}}, {"V4", {}}, {"VOI", {}}, {"WINMOR", {}}, {"WSPR", {}},
};

// A decimal number with "." or "," as its point, as digits and the count of those after it.
struct Decimal {
    // All digits without the point, leading zeros included: "14.074" is "14074" with
    // fraction_digits 3.
    std::string digits;
    int32_t fraction_digits = 0;
    // Needs at least one digit, since std::stod throws on an empty string; read_decimal answers
    // true only when there is one.
    double value() const { return std::stod(digits) / std::pow(10.0, fraction_digits); }
};
// Appends to `d`, so the caller must pass a fresh one. After a false answer `d` may hold part of
// the number. Signs, exponents and a second point are refused, while "5." and ".5" are accepted.
bool read_decimal(std::string_view text, Decimal& d)
{
    bool point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            d.digits += c;
            if (point) ++d.fraction_digits;
        } else if ((c == '.' || c == ',') && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // Up to 15 significant decimal digits survive in a double, so value() can be trusted against
    // the band edges.
    return !d.digits.empty() && d.digits.size() <= 15;
}

// The number times 10^shift, written without exponent or needless zeros.
std::string shifted(const Decimal& d, int32_t shift)
{
    // A positive shift uses up decimal places and a negative one adds them: "14074" by -3 has 3
    // places and becomes "14.074"; "1.2" by 3 has -2, so two zeros are appended, giving "1200".
    int32_t fraction = d.fraction_digits - shift;
    std::string digits = d.digits;
    if (fraction < 0) {
        digits.append(static_cast<size_t>(-fraction), '0');
        fraction = 0;
    }
    // Leaves at least one digit before the point: "472" with 3 places is padded to "0472" and
    // comes out as "0.472".
    if (static_cast<int32_t>(digits.size()) <= fraction)
        digits.insert(0, static_cast<size_t>(fraction) - digits.size() + 1, '0');
    std::string whole = digits.substr(0, digits.size() - static_cast<size_t>(fraction));
    std::string part = digits.substr(digits.size() - static_cast<size_t>(fraction));
    // The min keeps the last digit when all are zeros, so zero is written "0" and not as an empty
    // string.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    while (!part.empty() && part.back() == '0') part.pop_back();
    return part.empty() ? whole : whole + "." + part;
}

// Only up to 23 cm: above it a bare MHz figure and a bare kHz one can both land in a band
// (144800 is 2 m in kHz and 2 mm in MHz), and nobody logs those without a unit.
constexpr double kBareNumberLimit = 1300.0;  // MHz

bool bare_number_in_a_band(double mhz)
{
    return mhz <= kBareNumberLimit && std::any_of(std::begin(kBands), std::end(kBands), [&](const Band& b) {
               return mhz >= b.low && mhz <= b.high;
           });
}

}  // namespace

std::string Lower_ascii(std::string_view text)
{
    std::string out(text);
    // std::tolower is undefined for negative values, which bytes of 0x80 and above are where char
    // is signed; hence the cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Upper_ascii(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string Without_blanks(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

// The result is a view into the caller's text and is valid only as long as that is. Only spaces
// count as blanks here, not tabs or line ends.
std::string_view Trim_blanks(std::string_view text)
{
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Fills either the frequency in MHz or the band, never both; both are empty when the text is
// neither. A figure with a unit is taken at its word even outside every band ("100 MHz" gives
// "100"), while a bare one must land in a band to show its unit.
FrequencyReading Read_frequency(std::string_view text)
{
    const std::string t = Lower_ascii(Without_blanks(text));
    if (t.empty()) return {};
    for (const Band& b : kBands)
        if (t == b.name) return {"", b.name};
    struct Unit {
        const char* suffix;
        int32_t shift;  // powers of ten to MHz
    };
    static constexpr Unit kUnits[] = {{"mhz", 0}, {"khz", -3}, {"ghz", 3}};
    for (const Unit& u : kUnits) {
        std::string_view suffix = u.suffix;
        if (t.size() > suffix.size() && t.ends_with(suffix)) {
            Decimal d;
            if (!read_decimal(std::string_view(t).substr(0, t.size() - suffix.size()), d) || d.value() <= 0)
                return {};
            return {shifted(d, u.shift), ""};
        }
    }
    Decimal d;
    if (!read_decimal(t, d)) return {};
    const bool as_mhz = bare_number_in_a_band(d.value());
    const bool as_khz = bare_number_in_a_band(d.value() / 1000.0);
    // Equal answers mean that neither unit fits or that both do, and then the figure is not
    // guessed at. "14074" fits only as kHz and gives "14.074"; "145" fits only as MHz.
    if (as_mhz == as_khz) return {};
    return {shifted(d, as_mhz ? 0 : -3), ""};
}

namespace {

// Empty or unreadable input gives an empty band, so callers can pass a reading's frequency on
// without checking it first.
std::string band_containing(const std::string& mhz)
{
    Decimal d;
    if (!read_decimal(mhz, d)) return {};
    const double f = d.value();
    for (const Band& b : kBands)
        if (f >= b.low && f <= b.high) return b.name;
    return {};
}

// A frequency with its last digits left open, as "14.0xx" or "14xxx": the band of its lowest value.
std::string band_of_open_figure(std::string_view word)
{
    const size_t x = word.find('x');
    if (x == 0 || x == std::string_view::npos || word.find_first_not_of('x', x) != std::string_view::npos) return {};
    std::string figure(word);
    // Zeros keep the figure's length, which decides its unit: "14xxx" becomes "14000", read as
    // kHz, and "14.0xx" becomes "14.000", read as MHz. Both give 20m.
    for (size_t i = x; i < figure.size(); ++i) figure[i] = '0';
    return band_containing(Read_frequency(figure).freq);
}

}  // namespace

std::string band_of_frequency(std::string_view text)
{
    const FrequencyReading whole = Read_frequency(text);
    if (!whole.band.empty()) return whole.band;
    // A frequency that was understood settles the matter: outside every band the answer is empty,
    // and the words are not tried.
    if (!whole.freq.empty()) return band_containing(whole.freq);
    // Word by word, a number and its unit joined again ("20 m").
    std::vector<std::string> words;
    std::string word;
    for (char c : Lower_ascii(text)) {
        if (c == ' ' || c == ',' || c == ';' || c == '(' || c == ')') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    // The first word to yield a band wins, each tried alone before it is joined to the next. In
    // "about 20 m", "20" alone fits no band in either unit, then "20m" matches by name.
    for (size_t i = 0; i < words.size(); ++i) {
        std::vector<std::string> tries{words[i]};
        if (i + 1 < words.size()) tries.push_back(words[i] + words[i + 1]);
        for (const std::string& t : tries) {
            const FrequencyReading part = Read_frequency(t);
            std::string band = !part.band.empty() ? part.band : band_containing(part.freq);
            if (band.empty()) band = band_of_open_figure(t);
            if (!band.empty()) return band;
        }
    }
    return {};
}

std::string Band_label(std::string_view band)
{
    // The unit starts after the last digit or point: "1.25cm" becomes "1.25 cm". Text without a
    // digit, or with nothing after it, is returned unchanged.
    const size_t unit = band.find_last_of("0123456789.");
    if (unit == std::string_view::npos || unit + 1 >= band.size()) return std::string(band);
    return std::string(band.substr(0, unit + 1)) + " " + std::string(band.substr(unit + 1));
}

ModeReading Read_mode(std::string_view text)
{
    const std::string t = Upper_ascii(Trim_blanks(text));
    if (t.empty()) return {};
    for (const Mode& m : kModes) {
        if (t == m.mode) return {m.mode, ""};
        for (const char* sub : m.submodes)
            if (t == sub) return {m.mode, sub};
    }
    // Only text that fills the log's mode field can be a name cut short, so anything shorter must
    // match exactly. The length is that of the text as passed, before trimming.
    if (text.size() < static_cast<size_t>(kFieldWidth[MODE])) return {};
    ModeReading cut;
    int32_t begun = 0;
    for (const Mode& m : kModes)
        for (const char* sub : m.submodes) {
            if (!std::string_view(sub).starts_with(t)) continue;
            // A beginning shared by submodes of different modes says nothing: "FS" starts both
            // FSKHELL of HELL and FSQCALL of MFSK.
            if (!cut.mode.empty() && cut.mode != m.mode) return {};
            cut = {m.mode, sub};
            ++begun;
        }
    // Several submodes of one mode still settle the mode: "OLIVIA 1" could be 16/500 or 16/1000,
    // so only OLIVIA is kept.
    if (begun > 1) cut.submode.clear();
    return cut;
}

bool Is_adif_date(int32_t year, int32_t month, int32_t day)
{
    static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be checked before it indexes kDays below.
    if (year < 1930 || month < 1 || month > 12 || day < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= (month == 2 && leap ? 29 : kDays[month - 1]);
}

// The frequency takes precedence; the band is used only when the frequency is blank. A frequency
// that is no plain positive number, one with a unit included, is returned trimmed but otherwise as
// it stands.
std::string Log_frequency(std::string_view freq_mhz, std::string_view band)
{
    const std::string f = Without_blanks(freq_mhz);
    if (!f.empty()) {
        Decimal d;
        if (!read_decimal(f, d) || d.value() <= 0) return std::string(Trim_blanks(freq_mhz));
        // Some writers put kHz in FREQ (the log's own ADIF layout among them): a figure that
        // lands in a band only as kHz is taken so, as the export reads a bare figure.
        const FrequencyReading bare = Read_frequency(f);
        if (!bare.freq.empty()) {
            // Cleared first because read_decimal would append to the digits already held.
            d = {};
            read_decimal(bare.freq, d);
        }
        const std::string mhz = shifted(d, 0);
        const std::string khz = shifted(d, 3);
        // The shortest form that fits the field and reads back to the same MHz is taken. "14.074"
        // gives "14074". For "10368" the bare "10368000" does not read back, as a bare figure
        // above the limit is refused, so a form with its unit is needed.
        for (const std::string& text : {khz, khz + " kHz", mhz + " MHz"})
            if (text.size() <= static_cast<size_t>(kFieldWidth[FREQ]) && Read_frequency(text).freq == mhz) return text;
        return khz;
    }
    const std::string b = Lower_ascii(Trim_blanks(band));
    for (const Band& known : kBands)
        if (b == known.name) return b;
    return std::string(Trim_blanks(band));
}

}  // namespace kavolin
