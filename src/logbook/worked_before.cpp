/*
 * Finds a station's earlier contacts in the log and puts them into words. worked_before scans the
 * records and copies out the matching ones; Worked_before_summary counts them and asks
 * Latest_contact for the one to quote, while Earlier_contact_line describes a single contact.
 * Contacts keep the log's Windows-1252 bytes, and conversion to UTF-8 happens only when a text is
 * built. The caller supplies this_year, which QSO_date takes to read a record's date.
 */
#include "logbook/worked_before.h"

#include "logbook/adif3_export.h"
#include "logbook/adif_values.h"
#include "logbook/log_file.h"
#include "station/callsign.h"
#include "station/cp1252.h"
#include "station/language.h"

namespace kavolin {

namespace {

// Only the field's letters are folded, so upper_call must be in capitals already: "dl1abc" matches
// "DL1ABC", but no field could match a lower-case argument.
bool same_call(std::string_view field, std::string_view upper_call)
{
    if (field.size() != upper_call.size()) return false;
    for (size_t i = 0; i < field.size(); ++i) {
        char c = field[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upper_call[i]) return false;
    }
    return true;
}

// "2026-12-01" of "20261201".
std::string iso_date(const std::string& adif_date)
{
    // substr throws when it starts past the end, so an empty date must not come here; shown_date
    // checks for that first.
    return adif_date.substr(0, 4) + "-" + adif_date.substr(4, 2) + "-" + adif_date.substr(6, 2);
}

// The date as ISO when it reads, else the field's date part as written.
std::string shown_date(const EarlierContact& c, int32_t this_year)
{
    const std::string date = QSO_date(c.utc, this_year);
    return date.empty() ? cp1252_to_utf8(c.utc.substr(0, 8)) : iso_date(date);
}

}  // namespace

std::vector<EarlierContact> worked_before(const LogBook& log, std::string_view call, std::string_view band)
{
    const std::string wanted = upper_callsign(Trim_blanks(call));
    // The column table counts from 1, string positions from 0.
    const auto column = static_cast<size_t>(kFieldColumn[CALL] - 1);
    const auto width = static_cast<size_t>(kFieldWidth[CALL]);
    std::vector<EarlierContact> found;
    // Without this, a blank call would match every record whose call field is blank.
    if (wanted.empty()) return found;
    for (size_t i = 0; i < log.Log_table.size(); ++i) {
        const std::string& record = log.Log_table[i];
        // The length test also guarantees that the substr below starts inside the record and gets
        // the field's full width.
        if (record.empty() || record[0] == Deleted_mark || record.size() < column + width) continue;
        // Most records are other stations: compare in place before anything is copied.
        if (!same_call(Trim_blanks(std::string_view(record).substr(column, width)), wanted)) continue;
        const QsoFields f = Split_record(record);
        EarlierContact c{static_cast<int32_t>(i + 1), f[UTC], f[CALL], f[FREQ], f[MODE], band_of_frequency(f[FREQ])};
        // A contact whose frequency reads as no band has "" here, so it is left out whenever a
        // band is asked for.
        if (!band.empty() && c.band != band) continue;
        found.push_back(std::move(c));
    }
    return found;
}

// The result points into the caller's vector and lasts only as long as that vector is left
// unchanged.
const EarlierContact* Latest_contact(const std::vector<EarlierContact>& contacts, int32_t this_year)
{
    const EarlierContact* latest = nullptr;
    std::string latest_key;
    for (const EarlierContact& c : contacts) {
        const std::string date = QSO_date(c.utc, this_year);
        // Year, month and day come first, so comparing text compares time: "20261201" followed by
        // "1430" is above "20261130" followed by "2359". A date without a readable time sorts
        // before the same date with one.
        const std::string key = date.empty() ? "" : date + QSO_time(c.utc);
        // A readable date beats none; ties go to the later record, which was written later.
        const bool take = !latest || (key.empty() ? latest_key.empty() : latest_key.empty() || key >= latest_key);
        if (!take) continue;
        latest = &c;
        latest_key = key;
    }
    return latest;
}

std::string Worked_before_summary(uint8_t langue, const std::vector<EarlierContact>& contacts, std::string_view band,
                                  int32_t this_year)
{
    const std::string on_band = band.empty() ? "" : " " + std::string(choose(langue, "on", "sur")) + " " + Band_label(band);
    if (contacts.empty()) return choose(langue, "not worked before", "pas encore contacté") + on_band;
    const size_t n = contacts.size();
    std::string text = n == 1 ? std::string(choose(langue, "worked once", "contacté une fois"))
                              : choose(langue, "worked ", "contacté ") + std::to_string(n) + choose(langue, " times", " fois");
    text += on_band;
    // Not null here: the empty list has returned above, and Latest_contact takes the first contact
    // unconditionally.
    const EarlierContact& last = *Latest_contact(contacts, this_year);
    text += choose(langue, ", last ", ", dernier le ") + shown_date(last, this_year);
    // With a band given, on_band has named it already: "worked 3 times on 20 m, last 2026-12-01,
    // RTTY".
    if (band.empty() && !last.band.empty()) text += choose(langue, " on ", " sur ") + Band_label(last.band);
    if (!last.mode.empty()) text += ", " + cp1252_to_utf8(last.mode);
    return text;
}

std::string Earlier_contact_line(const EarlierContact& c, int32_t this_year)
{
    std::string line = shown_date(c, this_year);
    const std::string time = QSO_time(c.utc);
    if (!time.empty()) line += " " + time.substr(0, 2) + ":" + time.substr(2, 2);
    line += "  " + cp1252_to_utf8(c.call);
    if (!c.freq.empty()) line += "  " + cp1252_to_utf8(c.freq);
    if (!c.band.empty()) line += " (" + Band_label(c.band) + ")";
    if (!c.mode.empty()) line += "  " + cp1252_to_utf8(c.mode);
    return line;
}

}  // namespace kavolin
