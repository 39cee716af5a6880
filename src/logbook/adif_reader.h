#pragma once
// ADIF files as other loggers write them, read into their records' fields. ADI: tags and field
// names in any case, a header or none, <EOR> or <eor>, lengths in bytes as ADIF 3 counts them (or
// in characters, as some writers of UTF-8 count them: the reading that lands on the next tag
// wins), data in UTF-8 or in Windows-1252. ADX: the XML form, element names in any case. What a
// record holds besides its fields (application and user-defined fields included) is kept under
// its own name for the caller to ignore; the header is skipped.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "logbook/adif_values.h"

namespace kavolin {

struct AdifRecord {
    std::vector<AdifField> fields;  // names upper case, data UTF-8, in the file's order
    // The data of the first field of that name (upper case), empty when there is none.
    std::string_view operator[](std::string_view name) const;
};

struct AdifContent {
    std::vector<AdifRecord> records;
    // The file ended inside a record (no <EOR>, or data cut short), as a write cut off leaves it:
    // that record is not among the others.
    bool unfinished = false;
    // An XML file that is not well formed is not read at all: the line of its first fault.
    bool ill_formed = false;
    int32_t fault_line = 0;
};

// ADX when the text begins (after a byte-order mark and blanks) with "<?xml" or "<ADX", else ADI.
AdifContent Read_adif(std::string_view bytes);
AdifContent Read_adi(std::string_view bytes);
AdifContent Read_adx(std::string_view bytes);

}  // namespace kavolin
