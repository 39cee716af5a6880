#pragma once
// ADIF files as other loggers write them, read into their records' fields. ADI: tags and field
// names in any case, a header or none, <EOR> or <eor>, lengths in bytes as ADIF 3 counts them (or
// in characters, as some writers of UTF-8 count them: the reading that lands on the next tag
// wins), data in UTF-8 or in Windows-1252. ADX: the XML form, element names in any case. What a
// record holds besides its fields (application and user-defined fields included) is kept under
// its own name for the caller to ignore; the header is skipped.
#include <cstdint>
#include <functional>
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
    int32_t impossible_length = 0;  // records left out for a field length no file can hold
};

// A read of an ADIF file record by record, so that memory stays bounded whatever its size.
// The source gives up to `size` bytes, 0 at the end, -1 on a failure; the sink takes each
// record and answers false to stop the read (a cancel).
using AdifSource = std::function<int64_t(char* buffer, size_t size)>;
using AdifSink = std::function<bool(AdifRecord&& record)>;

// The most attributes an ADX element may have: ADX needs four at most (USERDEF's). The XML
// reader's check of an element's attributes takes a time that grows with their square.
constexpr int32_t kMostAdxAttributes = 32;
// The longest field data an ADI record may declare (bytes); a longer one is no contact's.
constexpr size_t kLongestAdifData = size_t{1} << 20;

struct AdifRead {
    bool unfinished = false;   // as AdifContent's
    bool ill_formed = false;   // as AdifContent's; the records sent before it are to be dropped
    int32_t fault_line = 0;
    bool too_many_attributes = false;  // ill formed because an element has more than kMostAdxAttributes
    int32_t impossible_length = 0;  // ADI records left out for a field length no file can hold
    bool source_failed = false;     // the source answered -1
    bool stopped = false;           // the sink asked to stop
};
AdifRead Read_adif_stream(const AdifSource& source, const AdifSink& sink);

// ADX when the text begins (after a byte-order mark and blanks) with "<?xml" or "<ADX", else ADI.
AdifContent Read_adif(std::string_view bytes);
AdifContent Read_adi(std::string_view bytes);
AdifContent Read_adx(std::string_view bytes);

}  // namespace kavolin
