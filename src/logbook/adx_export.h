#pragma once
// The ADIF 3.1.4 XML form (NAME.adx): the fields of the standard export, and for a text that ASCII
// cannot hold its _INTL twin in UTF-8 (NAME_INTL, QTH_INTL, NOTES_INTL, COMMENT_INTL), which ADIF
// allows only here. Written through libxml2's text writer, which escapes every text.
#include <memory>
#include <string>
#include <vector>

#include "logbook/adif3_export.h"

namespace kavolin {

struct Station;

// The document in three parts, each as the bytes of the file, lines ending with CR LF: the
// declaration, the header and the opening of the records; one record; the closing tags.
class AdxWriter {
public:
    AdxWriter();
    AdxWriter(const AdxWriter&) = delete;
    AdxWriter& operator=(const AdxWriter&) = delete;
    ~AdxWriter();

    std::string header(const std::vector<AdifField>& fields);
    // Appends <RECORD>...</RECORD> (no line end) to `out`.
    void record(std::string& out, const std::vector<AdifField>& fields);
    std::string footer();

private:
    struct Writer;
    std::string take();
    std::unique_ptr<Writer> writer_;
};

// Writes NAME.adx from every record of the present list, as the other exports do, and counts
// its gaps in `summary` when given.
bool Export_ADX(Station& s, const std::string& name, AdifExportSummary* summary = nullptr);

}  // namespace kavolin
