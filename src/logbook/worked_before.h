#pragma once
// Whether a station is in the log book already: its earlier contacts, found without case in the
// whole log (what the log book window's filters left does not narrow it), deleted records left out.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavolin {

struct LogBook;

struct EarlierContact {
    int32_t record = 0;  // its number in the log, 1-based
    std::string utc;     // the record's fields as written, without trailing blanks
    std::string call;
    std::string freq;
    std::string mode;
    std::string band;  // band_of_frequency of the freq, "" when it reads as none
    bool operator==(const EarlierContact&) const = default;
};

// The present records whose call is `call` (case aside, blanks around it aside), in log order;
// with a band ("20m", as band_of_frequency gives it), only those on that band.
std::vector<EarlierContact> worked_before(const LogBook& log, std::string_view call, std::string_view band = {});

// The latest of the contacts by its date and time (the last in the log among those that do not
// read); nullptr when there are none.
const EarlierContact* Latest_contact(const std::vector<EarlierContact>& contacts, int32_t this_year);

// "not worked before", "worked 3 times, last 2026-12-01 on 20 m, RTTY", in the language, as UTF-8;
// with a band, the count is of that band ("not worked before on 20 m").
std::string Worked_before_summary(uint8_t langue, const std::vector<EarlierContact>& contacts, std::string_view band,
                                  int32_t this_year);
// One earlier contact on a line, as UTF-8: "2026-12-01 14:30  DL1ABC  14085 (20 m)  RTTY".
std::string Earlier_contact_line(const EarlierContact& c, int32_t this_year);

}  // namespace kavolin
