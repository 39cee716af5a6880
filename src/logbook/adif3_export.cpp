#include "logbook/adif3_export.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "logbook/log_export.h"
#include "logbook/log_file.h"
#include "shell/cp1252.h"
#include "shell/language.h"
#include "shell/station.h"

namespace kavolin {

namespace {

struct Band {
    const char* name;
    double low, high;  // MHz, as ADIF's band table gives them
};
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

std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string without_blanks(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

std::string_view trimmed(std::string_view text)
{
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A decimal number with "." or "," as its point, as digits and the count of those after it.
struct Decimal {
    std::string digits;
    int32_t fraction_digits = 0;
    double value() const { return std::stod(digits) / std::pow(10.0, fraction_digits); }
};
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
    return !d.digits.empty() && d.digits.size() <= 15;
}

// The number times 10^shift, written without exponent or needless zeros.
std::string shifted(const Decimal& d, int32_t shift)
{
    int32_t fraction = d.fraction_digits - shift;
    std::string digits = d.digits;
    if (fraction < 0) {
        digits.append(static_cast<size_t>(-fraction), '0');
        fraction = 0;
    }
    if (static_cast<int32_t>(digits.size()) <= fraction)
        digits.insert(0, static_cast<size_t>(fraction) - digits.size() + 1, '0');
    std::string whole = digits.substr(0, digits.size() - static_cast<size_t>(fraction));
    std::string part = digits.substr(digits.size() - static_cast<size_t>(fraction));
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

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Windows-1252 letters, accented ones included.
bool is_letter(unsigned char c)
{
    return std::isalpha(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7) || c == 0x8A || c == 0x8C || c == 0x8E ||
           c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F;
}

// The closest ASCII form of each byte 0x80..0xFF of Windows-1252; "?" for the five it leaves
// undefined.
constexpr const char* kAsciiOf[128] = {
    "EUR", "?",  ",",   "f",  "\"", "...", "+",  "+",   "^",  "o/oo", "S",  "<",  "OE", "?",   "Z",  "?",   // 80
    "?",   "'",  "'",   "\"", "\"", "*",   "-",  "-",   "~",  "(TM)", "s",  ">",  "oe", "?",   "z",  "Y",   // 90
    " ",   "!",  "c",   "GBP", "$",  "JPY", "|",  "S",   "\"", "(C)", "a",  "<<", "-",  "",    "(R)", "-",  // A0
    "deg", "+/-", "2",  "3",  "'",  "u",   "P",  ".",   ",",  "1",    "o",  ">>", " 1/4", " 1/2", " 3/4", "?", // B0
    "A",   "A",  "A",   "A",  "A",  "A",   "AE", "C",   "E",  "E",    "E",  "E",  "I",  "I",   "I",  "I",   // C0
    "D",   "N",  "O",   "O",  "O",  "O",   "O",  "x",   "O",  "U",    "U",  "U",  "U",  "Y",   "TH", "ss",  // D0
    "a",   "a",  "a",   "a",  "a",  "a",   "ae", "c",   "e",  "e",    "e",  "e",  "i",  "i",   "i",  "i",   // E0
    "d",   "n",  "o",   "o",  "o",  "o",   "o",  "/",   "o",  "u",    "u",  "u",  "u",  "y",   "th", "y",   // F0
};

// Control characters have no place in ADIF text.
std::string printable(std::string_view cp1252)
{
    std::string out(cp1252);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}

bool all_ascii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A text field, with its _INTL twin in an ADX file when ASCII cannot hold it.
void text_field(std::vector<AdifField>& out, AdifFile file, const char* name, std::string_view cp1252)
{
    if (cp1252.empty()) return;
    const std::string text = printable(cp1252);
    out.push_back({name, Ascii_form(text)});
    if (file == AdifFile::Adx && !all_ascii(text)) out.push_back({std::string(name) + "_INTL", cp1252_to_utf8(text)});
}

int32_t days_in_month(int32_t year, int32_t month)
{
    static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Two digits at the 0-based position, or -1.
int32_t two_digits(std::string_view text, size_t at)
{
    if (at + 2 > text.size() || !is_digit(text[at]) || !is_digit(text[at + 1])) return -1;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// QSO_DATE of "dd/mm/yy ...", or empty.
std::string read_date(std::string_view utc, int32_t this_year)
{
    if (utc.size() < 8 || utc[2] != '/' || utc[5] != '/' || (utc.size() > 8 && utc[8] != ' ')) return {};
    const int32_t day = two_digits(utc, 0), month = two_digits(utc, 3), yy = two_digits(utc, 6);
    if (day < 0 || month < 1 || month > 12 || yy < 0) return {};
    const int32_t year = 2000 + yy <= this_year ? 2000 + yy : 1900 + yy;
    if (year < 1930 || day < 1 || day > days_in_month(year, month)) return {};  // ADIF's dates start in 1930
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", year, month, day);
    return buffer;
}

// TIME_ON of "... hh:mm:ss", or of "... hh:mm" left by a hand that edited the field; or empty.
std::string read_time(std::string_view utc)
{
    if (utc.size() != 14 && utc.size() != 17) return {};
    const int32_t h = two_digits(utc, 9), m = two_digits(utc, 12);
    const int32_t sec = utc.size() == 17 ? two_digits(utc, 15) : 0;
    if (utc[11] != ':' || (utc.size() == 17 && utc[14] != ':')) return {};
    if (h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59) return {};
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d%02d%02d", h, m, sec);
    return buffer;
}

bool is_locator(std::string_view t)
{
    auto letter = [&](size_t i, char last) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(t[i])));
        return c >= 'A' && c <= last;
    };
    if (t.size() != 4 && t.size() != 6 && t.size() != 8) return false;
    if (!letter(0, 'R') || !letter(1, 'R') || !is_digit(t[2]) || !is_digit(t[3])) return false;
    if (t.size() >= 6 && (!letter(4, 'X') || !letter(5, 'X'))) return false;
    return t.size() < 8 || (is_digit(t[6]) && is_digit(t[7]));
}

// Words that mark a note rather than a place.
bool note_word(const std::string& word)
{
    static const char* const kWords[] = {"via",  "qsl",   "op",     "tnx",  "rig",  "ant",   "wx",  "pse",  "qrz",
                                         "bureau", "buro", "direct", "eqsl", "lotw", "test",  "contest", "cq",
                                         "merci", "thanks", "nice", "fb",   "pwr",  "watts", "dipole",  "yagi"};
    return std::any_of(std::begin(kWords), std::end(kWords), [&](const char* w) { return word == w; });
}

// The note field as a place (QTH), a locator (GRIDSQUARE) or a note (NOTES): a short run of
// words without digits is a place, "QTH Berlin" and "QTH: Berlin" too; the rest is a note.
void note_fields(std::vector<AdifField>& out, AdifFile file, std::string_view note)
{
    if (note.empty()) return;
    if (is_locator(note)) {
        out.push_back({"GRIDSQUARE", std::string(note)});
        return;
    }
    std::string_view place = note;
    const std::string head = lower(note.substr(0, 4));
    if (head == "qth:" || head == "qth ") place = trimmed(note.substr(4));
    if (!place.empty() && place.front() == ':') place = trimmed(place.substr(1));
    bool is_place = !place.empty() && place.size() <= 40;
    int32_t words = 0;
    std::string word;
    auto end_word = [&] {
        if (word.empty()) return;
        ++words;
        if (note_word(lower(word))) is_place = false;
        word.clear();
    };
    for (char ch : place) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == ' ' || ch == ',' || ch == '/') {
            end_word();
        } else if (is_letter(c) || ch == '-' || ch == '\'' || ch == '.') {
            word += ch;
        } else {
            is_place = false;
        }
    }
    end_word();
    if (is_place && words <= 4)
        text_field(out, file, "QTH", place);
    else
        text_field(out, file, "NOTES", note);
}

void add_comment(std::string& comment, const std::string& label, std::string_view text)
{
    if (!comment.empty()) comment += "; ";
    comment += label + ": " + std::string(text);
}

}  // namespace

FrequencyReading Read_frequency(std::string_view text)
{
    const std::string t = lower(without_blanks(text));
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
    if (as_mhz == as_khz) return {};
    return {shifted(d, as_mhz ? 0 : -3), ""};
}

ModeReading Read_mode(std::string_view text)
{
    const std::string t = upper(trimmed(text));
    if (t.empty()) return {};
    for (const Mode& m : kModes) {
        if (t == m.mode) return {m.mode, ""};
        for (const char* sub : m.submodes)
            if (t == sub) return {m.mode, sub};
    }
    if (text.size() < static_cast<size_t>(kFieldWidth[MODE])) return {};
    ModeReading cut;
    int32_t begun = 0;
    for (const Mode& m : kModes)
        for (const char* sub : m.submodes) {
            if (!std::string_view(sub).starts_with(t)) continue;
            if (!cut.mode.empty() && cut.mode != m.mode) return {};
            cut = {m.mode, sub};
            ++begun;
        }
    if (begun > 1) cut.submode.clear();
    return cut;
}

std::string Ascii_form(std::string_view cp1252)
{
    std::string out;
    out.reserve(cp1252.size());
    for (char ch : cp1252) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F) {
            out += ch;
        } else {
            out += c >= 0x80 ? kAsciiOf[c - 0x80] : "?";
        }
    }
    return out;
}

std::vector<AdifField> Adif3_fields(std::string_view record, int32_t this_year, AdifFile file)
{
    // The columns, not the "|": a "|" typed into a field must not shift the ones after it.
    const QsoFields f = Split_record(record);
    std::vector<AdifField> out;
    std::string comment;

    const std::string date = read_date(f[UTC], this_year);
    const std::string time = date.empty() ? "" : read_time(f[UTC]);
    if (!date.empty()) out.push_back({"QSO_DATE", date});
    if (!time.empty()) out.push_back({"TIME_ON", time});
    if (time.empty() && !f[UTC].empty()) add_comment(comment, "UTC", f[UTC]);
    if (!f[CALL].empty()) out.push_back({"CALL", Ascii_form(f[CALL])});
    text_field(out, file, "NAME", f[NAME]);

    const FrequencyReading freq = Read_frequency(f[FREQ]);
    if (!freq.freq.empty()) out.push_back({"FREQ", freq.freq});
    if (!freq.band.empty()) out.push_back({"BAND", freq.band});
    if (freq.freq.empty() && freq.band.empty() && !f[FREQ].empty()) add_comment(comment, "Freq", f[FREQ]);

    // A contact logged by an RTTY terminal without a mode was an RTTY contact.
    const ModeReading mode = f[MODE].empty() ? ModeReading{"RTTY", ""} : Read_mode(f[MODE]);
    if (!mode.mode.empty()) out.push_back({"MODE", mode.mode});
    if (!mode.submode.empty()) out.push_back({"SUBMODE", mode.submode});
    // What a cut mode no longer says for sure is kept.
    if (!f[MODE].empty() && (mode.mode.empty() || (mode.submode.empty() && upper(trimmed(f[MODE])) != mode.mode)))
        add_comment(comment, "Mode", f[MODE]);

    if (!f[UR_RST].empty()) out.push_back({"RST_SENT", Ascii_form(f[UR_RST])});
    if (!f[MY_RST].empty()) out.push_back({"RST_RCVD", Ascii_form(f[MY_RST])});

    // "Y" is what every new contact gets: it says neither that a card went out nor that one came in.
    const std::string qsl = upper(without_blanks(f[QSL]));
    const bool sent = qsl == "S" || qsl == "SR" || qsl == "RS" || qsl == "S/R" || qsl == "R/S" || qsl == "B";
    const bool received = qsl == "R" || qsl == "SR" || qsl == "RS" || qsl == "S/R" || qsl == "R/S" || qsl == "B";
    if (sent) out.push_back({"QSL_SENT", "Y"});
    if (received) out.push_back({"QSL_RCVD", "Y"});
    if (!sent && !received && !qsl.empty() && qsl != "Y") add_comment(comment, "QSL", f[QSL]);

    note_fields(out, file, f[QTH_NOTE]);
    text_field(out, file, "COMMENT", comment);
    return out;
}

namespace {

void tagged(std::string& out, const AdifField& field)
{
    out += '<';
    out += field.name;
    out += ':';
    out += std::to_string(field.data.size());
    out += '>';
    out += field.data;
}

void adi_record(std::string& out, const std::vector<AdifField>& fields)
{
    for (const AdifField& field : fields) tagged(out, field);
    out += "<EOR>";
}

std::tm utc_now(Station& s)
{
    std::time_t t = std::chrono::system_clock::to_time_t(s.clock.utc_now());
    std::tm utc{};
    gmtime_r(&t, &utc);
    return utc;
}

bool has(const std::vector<AdifField>& fields, std::string_view name)
{
    return std::any_of(fields.begin(), fields.end(), [&](const AdifField& f) { return f.name == name; });
}

}  // namespace

std::string To_ADIF3(std::string_view record, int32_t this_year)
{
    std::string line;
    line.reserve(2 * kRecordLength);
    adi_record(line, Adif3_fields(record, this_year));
    return line;
}

int32_t This_year(Station& s) { return utc_now(s).tm_year + 1900; }

std::vector<AdifField> Adif3_header_fields(Station& s)
{
    const std::tm now = utc_now(s);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d %H%M%S", &now);
    return {{"ADIF_VER", "3.1.4"}, {"PROGRAMID", "KAVOLIN"}, {"PROGRAMVERSION", KAVOLIN_VERSION},
            {"CREATED_TIMESTAMP", stamp}};
}

std::string Adif3_header(Station& s)
{
    std::string header = "KAVOLIN log book export\r\n";
    for (const AdifField& field : Adif3_header_fields(s)) {
        tagged(header, field);
        header += "\r\n";
    }
    return header + "<EOH>\r\n";
}

void AdifExportSummary::count(const std::vector<AdifField>& fields)
{
    if (!has(fields, "CALL")) ++without_call;
    if (!has(fields, "QSO_DATE")) ++without_date;
    else if (!has(fields, "TIME_ON")) ++without_time;
    if (!has(fields, "MODE")) ++without_mode;
}

std::vector<std::string> Summary_lines(uint8_t langue, const AdifExportSummary& summary)
{
    const struct {
        int32_t count;
        const char* english;
        const char* french;
    } kinds[] = {
        {summary.without_call, "without a call", "sans indicatif"},
        {summary.without_date, "without a readable date", "sans date lisible"},
        {summary.without_time, "without a readable time", "sans heure lisible"},
        {summary.without_mode, "without a mode ADIF knows (kept in COMMENT)",
         "sans mode connu d'ADIF (gardé dans COMMENT)"},
    };
    std::vector<std::string> lines;
    for (const auto& k : kinds) {
        if (k.count == 0) continue;
        const std::string contacts = k.count == 1 ? " contact " : " contacts ";
        lines.push_back(std::to_string(k.count) + contacts + choose(langue, k.english, k.french));
    }
    return lines;
}

void Report_export_summary(Station& s, const AdifExportSummary& summary)
{
    std::string text;
    for (const std::string& line : Summary_lines(s.Langue, summary)) text += (text.empty() ? "" : "\n") + line;
    if (!text.empty()) s.messages.information(text);
}

bool Export_adif_fields(Station& s, const std::string& file, AdifFile form, std::string_view header,
                        const WriteAdifRecord& write, AdifExportSummary* summary,
                        const std::function<std::string()>& make_footer)
{
    const int32_t this_year = This_year(s);
    AdifExportSummary counted;
    const bool ok = Export_present(
        s, file, header,
        [&](std::string& out, const std::string& record) {
            const std::vector<AdifField> fields = Adif3_fields(record, this_year, form);
            counted.count(fields);
            write(out, fields);
        },
        make_footer);
    if (summary) *summary = counted;
    return ok;
}

bool Export_ADIF3(Station& s, const std::string& name, AdifExportSummary* summary)
{
    return Export_adif_fields(s, name + ".adi", AdifFile::Adi, Adif3_header(s), adi_record, summary);
}

}  // namespace kavolin
