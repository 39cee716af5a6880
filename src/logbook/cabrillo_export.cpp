/*
 * Turns contest journal entries into the text of a contest log and writes it to a file.
 * Export_cabrillo rereads the journal, has Cabrillo_text build the whole text in memory, and only
 * then opens the output file. Each entry passes through Cabrillo_qso_line, where an empty result
 * means that the contact has no usable frequency or band. Those contacts are listed in the
 * summary, which Cabrillo_summary_text later puts into words for the operator.
 */
#include "logbook/cabrillo_export.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "logbook/adif3_export.h"
#include "logbook/adif_values.h"
#include "logbook/contest_journal.h"
#include "logbook/file_helpers.h"
#include "logbook/log_export.h"
#include "station/language.h"
#include "station/station.h"

namespace kavolin {

namespace {

// Where the robots take a contact whose frequency was not logged: the band's lower edge, kHz.
struct BandEdge {
    const char* band;
    const char* khz;
};
// Bands down to 10m give kHz; from 6m on the figure is the band's MHz designation, as the column
// wants it. A band absent from this table gives an empty column, and its contact is left out
// unless a frequency below 30 MHz is logged.
constexpr BandEdge kBandEdges[] = {
    {"160m", "1800"}, {"80m", "3500"}, {"60m", "5060"}, {"40m", "7000"}, {"30m", "10100"}, {"20m", "14000"},
    {"17m", "18068"}, {"15m", "21000"}, {"12m", "24890"}, {"10m", "28000"}, {"6m", "50"}, {"2m", "144"},
    {"70cm", "432"},
};

// Cabrillo's frequency: kHz on HF, the band's MHz above 30 MHz.
std::string frequency_column(const ContestEntry& e, bool& band_edge)
{
    band_edge = false;
    if (!e.freq.empty()) {
        // Text that is no number reads as 0 and falls through to the band table. "14.085" gives
        // 14085; rounding matters because the product may land just under the whole number.
        // "144.3" is past the limit, so the band 2m supplies "144".
        const double mhz = std::strtod(e.freq.c_str(), nullptr);
        if (mhz > 0 && mhz < 30.0) return std::to_string(std::lround(mhz * 1000.0));
    }
    for (const BandEdge& b : kBandEdges)
        if (e.band == b.band) {
            // Only a contact without any logged frequency counts as placed at the edge. Above 30
            // MHz the table's figure is the regular column value, not a substitute.
            band_edge = e.freq.empty();
            return b.khz;
        }
    return {};
}

// Two digits of the zone, then the state or province, "DX" for a station outside W/VE.
std::string zone_region(const std::string& exchange)
{
    // Both buffers start empty because sscanf leaves them untouched when a word is missing. The
    // widths 7 and 15 leave room for the closing null. "5 MA" becomes "05 MA", and "14" alone
    // becomes "14 DX".
    char zone[8] = "";
    char region[16] = "";
    std::sscanf(exchange.c_str(), "%7s %15s", zone, region);
    std::string z = zone;
    if (z.size() == 1) z = "0" + z;
    return z + " " + (region[0] ? std::string(region) : std::string("DX"));
}

std::string exchange_column(const Contest& contest, const std::string& exchange)
{
    const std::string ascii = Upper_ascii(Ascii_form(Trim_blanks(exchange)));
    return contest.cabrillo == CabrilloExchange::ZoneRegion ? zone_region(ascii) : ascii;
}

std::string date_column(const std::string& d)
{
    // "20240210" becomes "2024-02-10". A date of another length passes through unchanged, which
    // also keeps substr within its range.
    return d.size() == 8 ? d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2) : d;
}

}  // namespace

std::string Cabrillo_qso_line(const Contest& contest, const ContestEntry& e, const std::string& my_call)
{
    bool band_edge = false;
    const std::string freq = frequency_column(e, band_edge);
    // Callers take the empty line as the sign that this contact cannot be written.
    if (freq.empty()) return {};
    char line[256];
    // The widths are minimums: a longer value is not cut but pushes the later columns to the
    // right. snprintf bounds the whole line to 255 characters. The temporary strings behind the
    // c_str() calls live until this statement ends.
    std::snprintf(line, sizeof line, "QSO: %5s RY %-10s %-4s %-13s %-3s %-6s %-13s %-3s %-6s", freq.c_str(),
                  date_column(e.date).c_str(), e.time.substr(0, 4).c_str(), Upper_ascii(Ascii_form(my_call)).c_str(),
                  Ascii_form(e.rst_sent).c_str(), exchange_column(contest, e.sent_exchange).c_str(),
                  Ascii_form(e.call).c_str(), Ascii_form(e.rst_rcvd).c_str(),
                  exchange_column(contest, e.rcvd_exchange).c_str());
    // The last column is padded to six characters, so a short exchange leaves blanks at the end,
    // which are stripped here.
    std::string out = line;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string Cabrillo_text(const Contest& contest, const std::vector<ContestEntry>& journal,
                          const std::string& my_call, const std::string& locator, CabrilloSummary& summary,
                          const CabrilloHeader& header)
{
    // The caller's summary is reset first, so counts from an earlier export do not add up with
    // these.
    summary = {};
    const std::string call = Upper_ascii(Ascii_form(Trim_blanks(my_call)));
    summary.without_callsign = call.empty();
    std::string out = "START-OF-LOG: 3.0\r\n";
    out += "CREATED-BY: KAVOLIN " KAVOLIN_VERSION "\r\n";
    out += "CONTEST: " + std::string(contest.id) + "\r\n";
    out += "CALLSIGN: " + call + "\r\n";
    out += "GRID-LOCATOR: " + Upper_ascii(Ascii_form(Trim_blanks(locator))) + "\r\n";
    out += "CATEGORY-MODE: RTTY\r\n";
    for (const char* tag : kCabrilloOperatorLines) {
        const auto given = header.find(tag);
        // A tag without a value still gets its line, such as "NAME: ", for the operator to
        // complete.
        out += std::string(tag) + ": " + (given == header.end() ? std::string() : given->second) + "\r\n";
    }
    for (const ContestEntry& e : journal) {
        const std::string line = Cabrillo_qso_line(contest, e, call);
        if (line.empty()) {
            summary.left_out.push_back(Ascii_form(e.call) + " " + date_column(e.date) + " " + e.time.substr(0, 4));
            continue;
        }
        bool band_edge = false;
        // Cabrillo_qso_line does not hand out the band-edge flag, so the column is worked out a
        // second time just for it. The returned text is not needed.
        frequency_column(e, band_edge);
        summary.band_edge += band_edge ? 1 : 0;
        ++summary.written;
        out += line + "\r\n";
    }
    out += "END-OF-LOG:\r\n";
    return out;
}

Outcome Export_cabrillo(Station& s, const std::string& name, CabrilloSummary& summary,
                        const CabrilloHeader& header)
{
    const Contest* contest = contest_in_force(s.contest);
    if (!contest) return Outcome::failure_because(choose(s.Langue, "no contest in force", "aucun concours en cours"));
    // The journal in memory may lag behind the file, so it is read again before the text is built
    // from it.
    if (Outcome read = Read_contest_journal(s); !read) return read;
    const std::string text = Cabrillo_text(*contest, s.contest.journal, s.personal.fields[kMyCall],
                                           s.personal.fields[kMyLocator], summary, header);
    const std::string file = export_file_name(ExportFormat::Cabrillo, name);
    FileReplacement out(s, file, 0666, NewFileName::OwnName);
    // The steps run in order and stop at the first that fails; the error number is then taken from
    // the same object.
    if (!out.open() || !out.write(text) || !out.commit(false))
        return Outcome::failure(out.error(), data_path(s, file).string());
    return {};
}

std::string Cabrillo_summary_text(uint8_t langue, const CabrilloSummary& summary)
{
    const bool english = langue == kEnglish;
    const char* contacts = summary.written == 1 ? " contact" : " contacts";
    std::string text = std::to_string(summary.written) + contacts +
                       (english ? " in the Cabrillo log" : " dans le journal Cabrillo");
    if (summary.band_edge > 0)
        text += english ? ", " + std::to_string(summary.band_edge) + " of them without frequency, at their band's edge"
                        : ", dont " + std::to_string(summary.band_edge) + " sans fréquence, au bord de leur bande";
    if (!summary.left_out.empty()) {
        text += english ? "; " + std::to_string(summary.left_out.size()) +
                              " left out, without frequency or band (add them by hand):"
                        : "; " + std::to_string(summary.left_out.size()) +
                              " laissés de côté, sans fréquence ni bande (à ajouter à la main) :";
        for (const std::string& c : summary.left_out) text += " " + c + ";";
        // Each contact was added with a ";" after it; the last one is dropped so that the full
        // stop can take its place.
        text.pop_back();
    }
    text += ".";
    if (summary.without_callsign)
        text += english ? " CALLSIGN is empty: the personal data hold no call of yours."
                        : " CALLSIGN est vide : les données personnelles ne donnent pas votre indicatif.";
    return text;
}

}  // namespace kavolin
