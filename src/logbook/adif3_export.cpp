/*
 * Turns fixed-column log records into ADIF 3 fields and exports the log with them. Adif3_fields
 * does the conversion: a value it can read becomes a field of its own, while unreadable dates,
 * frequencies, modes and QSL marks are gathered as text in COMMENT. Export_adif_fields runs it on
 * each record, adds the contest fields, counts what is absent and then hands the list to the
 * writer it was given. Export_ADIF3 supplies the ADI writer and header; the summary functions turn
 * the counts into messages for the operator.
 */
#include "logbook/adif3_export.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "logbook/adif_values.h"
#include "logbook/contest_journal.h"
#include "logbook/log_export.h"
#include "console/personal_data.h"
#include "logbook/log_file.h"
#include "station/callsign.h"
#include "station/cp1252.h"
#include "station/language.h"
#include "station/station.h"

namespace kavolin {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Windows-1252 letters, accented ones included.
bool is_letter(unsigned char c)
{
    // The range from 0xC0 up holds letters except the multiplication and division signs, 0xD7 and
    // 0xF7. The parameter is unsigned because std::isalpha is undefined for the negative values a
    // plain char can have.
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
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and would pass
    // as ASCII.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A text field, with its _INTL twin in an ADX file when ASCII cannot hold it.
void text_field(std::vector<AdifField>& out, AdifFile file, const char* name, std::string_view cp1252)
{
    if (cp1252.empty()) return;
    const std::string text = printable(cp1252);
    // The plain field is always written in ASCII. The test for the twin looks at the text before
    // that conversion, since afterwards no accent would be left to find: "Zoé" gives "Zoe", plus
    // the UTF-8 "Zoé" in an ADX file.
    out.push_back({name, Ascii_form(text)});
    if (file == AdifFile::Adx && !all_ascii(text)) out.push_back({std::string(name) + "_INTL", cp1252_to_utf8(text)});
}

// Two digits at the 0-based position, or -1.
int32_t two_digits(std::string_view text, size_t at)
{
    // The length is tested first, so a text that ends early gives -1 instead of a read past its
    // end. Signs and blanks are refused too: "07" gives 7, " 7" gives -1.
    if (at + 2 > text.size() || !is_digit(text[at]) || !is_digit(text[at + 1])) return -1;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// A locator as ADIF writes it: four, six or eight characters.
bool is_grid_square(std::string_view t)
{
    auto letter = [&](size_t i, char last) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(t[i])));
        return c >= 'A' && c <= last;
    };
    // The lengths are settled before any character is read, as the tests below index without
    // checking. "JN18", "jn18eu" and "JN18EU42" pass; "JS18" does not, the first two letters
    // ending at R.
    if (t.size() != 4 && t.size() != 6 && t.size() != 8) return false;
    if (!letter(0, 'R') || !letter(1, 'R') || !is_digit(t[2]) || !is_digit(t[3])) return false;
    if (t.size() >= 6 && (!letter(4, 'X') || !letter(5, 'X'))) return false;
    return t.size() < 8 || (is_digit(t[6]) && is_digit(t[7]));
}

// Words that mark a note rather than a place.
bool note_word(const std::string& word)
{
    // The list is in lower case, so the caller must lower the word first. Only a whole word
    // matches.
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
    // Tried before the place, because the digits of a locator would otherwise make it a note.
    if (is_grid_square(note)) {
        out.push_back({"GRIDSQUARE", std::string(note)});
        return;
    }
    std::string_view place = note;
    // The fourth character must be a colon or a blank, so a place whose name merely begins with
    // these three letters keeps them.
    const std::string head = Lower_ascii(note.substr(0, 4));
    if (head == "qth:" || head == "qth ") place = Trim_blanks(note.substr(4));
    // Handles a blank before the colon: "QTH : Berlin" loses its first four characters, leaving ":
    // Berlin", and then the colon.
    if (!place.empty() && place.front() == ':') place = Trim_blanks(place.substr(1));
    bool is_place = !place.empty() && place.size() <= 40;
    int32_t words = 0;
    std::string word;
    auto end_word = [&] {
        // Two separators in a row end just one word: in "Paris, France" the comma ends "Paris" and
        // the blank after it finds nothing to count.
        if (word.empty()) return;
        ++words;
        // A single such word anywhere is enough: "via Berlin" is a note.
        if (note_word(Lower_ascii(word))) is_place = false;
        word.clear();
    };
    for (char ch : place) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == ' ' || ch == ',' || ch == '/') {
            end_word();
        } else if (is_letter(c) || ch == '-' || ch == '\'' || ch == '.') {
            word += ch;
        } else {
            // A digit or any other sign rules out a place for good; nothing later sets the flag
            // back.
            is_place = false;
        }
    }
    // The last word has no separator behind it, so it is closed here, before the count is used.
    end_word();
    // QTH gets the text without its prefix, NOTES the whole field as typed. "Saint Jean de Luz"
    // has four words and is still a place; a fifth would make it a note.
    if (is_place && words <= 4)
        text_field(out, file, "QTH", place);
    else
        text_field(out, file, "NOTES", note);
}

void add_comment(std::string& comment, const std::string& label, std::string_view text)
{
    // The separator goes in only between entries, giving for instance "Freq: abc; QSL: X".
    if (!comment.empty()) comment += "; ";
    comment += label + ": " + std::string(text);
}

}  // namespace

std::string Ascii_form(std::string_view cp1252)
{
    std::string out;
    out.reserve(cp1252.size());
    for (char ch : cp1252) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F) {
            out += ch;
        } else {
            // The table starts at 0x80, hence the offset; control characters and 0x7F become "?".
            // One byte can give several characters, so the result may be longer than the input.
            out += c >= 0x80 ? kAsciiOf[c - 0x80] : "?";
        }
    }
    return out;
}

std::string QSO_date(std::string_view utc, int32_t this_year)
{
    // Expects DD/MM/YY, followed by nothing or by a blank and the time. The length test comes
    // first, because the positions after it are read directly.
    if (utc.size() < 8 || utc[2] != '/' || utc[5] != '/' || (utc.size() > 8 && utc[8] != ' ')) return {};
    const int32_t day = two_digits(utc, 0), month = two_digits(utc, 3), yy = two_digits(utc, 6);
    if (day < 0 || month < 0 || yy < 0) return {};
    // The two-digit year is put in this century unless that lies in the future: with this_year
    // 2025, 25 gives 2025 and 98 gives 1998.
    const int32_t year = 2000 + yy <= this_year ? 2000 + yy : 1900 + yy;
    if (!Is_adif_date(year, month, day)) return {};
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", year, month, day);
    return buffer;
}

std::string QSO_time(std::string_view utc)
{
    // 14 characters are DD/MM/YY HH:MM, 17 have :SS added. The date part is not checked here;
    // Adif3_fields asks for the time only once QSO_date has accepted it. "05/03/24 18:07" gives
    // "180700".
    if (utc.size() != 14 && utc.size() != 17) return {};
    const int32_t h = two_digits(utc, 9), m = two_digits(utc, 12);
    const int32_t sec = utc.size() == 17 ? two_digits(utc, 15) : 0;
    // The length is tested again before utc[14], which does not exist in the short form.
    if (utc[11] != ':' || (utc.size() == 17 && utc[14] != ':')) return {};
    if (h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59) return {};
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d%02d%02d", h, m, sec);
    return buffer;
}

std::vector<AdifField> Adif3_fields(std::string_view record, int32_t this_year, AdifFile file, const OwnStation& own)
{
    // The columns, not the "|": a "|" typed into a field must not shift the ones after it.
    const QsoFields f = Split_record(record);
    std::vector<AdifField> out;
    std::string comment;

    const std::string date = QSO_date(f[UTC], this_year);
    const std::string time = date.empty() ? "" : QSO_time(f[UTC]);
    if (!date.empty()) out.push_back({"QSO_DATE", date});
    if (!time.empty()) out.push_back({"TIME_ON", time});
    // Also reached when the date was good but the time was not: "05/03/24 25:00" gives QSO_DATE,
    // no TIME_ON, and the whole original text in the comment.
    if (time.empty() && !f[UTC].empty()) add_comment(comment, "UTC", f[UTC]);
    if (!f[CALL].empty()) out.push_back({"CALL", Ascii_form(upper_callsign(f[CALL]))});
    text_field(out, file, "NAME", f[NAME]);

    // Loggers refuse a contact without its band: it comes from the figure, else from a band word
    // ("14.0xx"), whose text then stays in COMMENT rather than becoming a FREQ nobody logged.
    const FrequencyReading freq = Read_frequency(f[FREQ]);
    const std::string band = band_of_frequency(f[FREQ]);
    if (!freq.freq.empty()) out.push_back({"FREQ", freq.freq});
    if (!band.empty()) out.push_back({"BAND", band});
    // The raw text is kept when Read_frequency finds neither a figure nor a band, even if
    // band_of_frequency has just supplied BAND.
    if (freq.freq.empty() && freq.band.empty() && !f[FREQ].empty()) add_comment(comment, "Freq", f[FREQ]);

    // A contact logged by an RTTY terminal without a mode was an RTTY contact.
    const ModeReading mode = f[MODE].empty() ? ModeReading{"RTTY", ""} : Read_mode(f[MODE]);
    if (!mode.mode.empty()) out.push_back({"MODE", mode.mode});
    if (!mode.submode.empty()) out.push_back({"SUBMODE", mode.submode});
    // What a cut mode no longer says for sure is kept.
    if (!f[MODE].empty() && (mode.mode.empty() || (mode.submode.empty() && Upper_ascii(Trim_blanks(f[MODE])) != mode.mode)))
        add_comment(comment, "Mode", f[MODE]);

    // UR_RST is the report given to the other station, so it is the one sent; MY_RST is the one
    // received.
    if (!f[UR_RST].empty()) out.push_back({"RST_SENT", Ascii_form(f[UR_RST])});
    if (!f[MY_RST].empty()) out.push_back({"RST_RCVD", Ascii_form(f[MY_RST])});

    // "Y" is what every new contact gets: it says neither that a card went out nor that one came in.
    const std::string qsl = Upper_ascii(Without_blanks(f[QSL]));
    const bool sent = qsl == "S" || qsl == "SR" || qsl == "RS" || qsl == "S/R" || qsl == "R/S" || qsl == "B";
    const bool received = qsl == "R" || qsl == "SR" || qsl == "RS" || qsl == "S/R" || qsl == "R/S" || qsl == "B";
    if (sent) out.push_back({"QSL_SENT", "Y"});
    if (received) out.push_back({"QSL_RCVD", "Y"});
    // An unknown mark is kept as text; "Y" and an empty field leave no trace.
    if (!sent && !received && !qsl.empty() && qsl != "Y") add_comment(comment, "QSL", f[QSL]);

    note_fields(out, file, f[QTH_NOTE]);
    const std::string_view own_call = Trim_blanks(own.call);
    if (!own_call.empty()) out.push_back({"STATION_CALLSIGN", Ascii_form(upper_callsign(own_call))});
    // The operator's own call, without the country prefix or portable mark of where the station is.
    if (const std::string home = home_callsign(own_call); !home.empty()) out.push_back({"OPERATOR", Ascii_form(home)});
    const std::string_view own_locator = Trim_blanks(own.locator);
    // A locator of the wrong shape is left out without a word in the comment.
    if (is_grid_square(own_locator)) out.push_back({"MY_GRIDSQUARE", std::string(own_locator)});
    // Must follow every add_comment above, or their text would be lost.
    text_field(out, file, "COMMENT", comment);
    return out;
}

namespace {

void tagged(std::string& out, const AdifField& field) { Append_adif_field(out, field.name, field.data); }

// Adds no line end after <EOR>; the caller gets the bare record.
void adi_record(std::string& out, const std::vector<AdifField>& fields)
{
    for (const AdifField& field : fields) tagged(out, field);
    out += "<EOR>";
}

std::tm utc_now(Station& s)
{
    std::time_t t = std::chrono::system_clock::to_time_t(s.clock.utc_now());
    std::tm utc{};
    // The reentrant form fills our own struct, and the result does not depend on the machine's
    // time zone.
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

// tm_year counts from 1900.
int32_t This_year(Station& s) { return utc_now(s).tm_year + 1900; }

OwnStation Own_station(const Station& s)
{
    return {s.personal.fields[kMyCall], s.personal.fields[kMyLocator]};
}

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
    // The header must open with ordinary text: an ADI file that starts with "<" is read as having
    // no header.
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
    // Adif3_fields never writes a time without a date, so a contact lacking both is counted once,
    // under the date.
    if (!has(fields, "QSO_DATE")) ++without_date;
    else if (!has(fields, "TIME_ON")) ++without_time;
    if (!has(fields, "MODE")) ++without_mode;
    if (!has(fields, "BAND")) ++without_band;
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
        {summary.without_band, "without a band (no frequency in one)", "sans bande (aucune fréquence dans une bande)"},
    };
    std::vector<std::string> lines;
    for (const auto& k : kinds) {
        if (k.count == 0) continue;
        // "contact" and its plural are spelled alike in English and French, so only the rest of
        // the line is chosen by language.
        const std::string contacts = k.count == 1 ? " contact " : " contacts ";
        lines.push_back(std::to_string(k.count) + contacts + choose(langue, k.english, k.french));
    }
    return lines;
}

void Report_export_summary(Station& s, const AdifExportSummary& summary)
{
    std::string text;
    for (const std::string& line : Summary_lines(s.Langue, summary)) text += (text.empty() ? "" : "\n") + line;
    // With nothing to report no message is shown.
    if (!text.empty()) s.messages.information(text);
}

bool Export_adif_fields(Station& s, const std::string& file, AdifFile form, std::string_view header,
                        const WriteAdifRecord& write, AdifExportSummary* summary,
                        const std::function<std::string()>& make_footer)
{
    // Read once for the whole export, so every record's two-digit year is judged against the same
    // year, even across midnight on New Year's Eve.
    const int32_t this_year = This_year(s);
    const OwnStation own = Own_station(s);
    AdifExportSummary counted;
    const ContestContacts contest_contacts(s);
    const bool ok = Export_present(
        s, file, header,
        [&](std::string& out, const std::string& record) {
            std::vector<AdifField> fields = Adif3_fields(record, this_year, form, own);
            // Comes before the count and the writing, so that both see the contest fields.
            contest_contacts.add_fields(fields);
            counted.count(fields);
            write(out, fields);
        },
        make_footer);
    // Replaces the caller's totals rather than adding to them, and does so even when the export
    // failed. A null pointer means the counts are not wanted.
    if (summary) *summary = counted;
    return ok;
}

bool Export_ADIF3(Station& s, const std::string& name, AdifExportSummary* summary)
{
    return Export_adif_fields(s, export_file_name(ExportFormat::Adif3, name), AdifFile::Adi, Adif3_header(s), adi_record, summary);
}

}  // namespace kavolin
