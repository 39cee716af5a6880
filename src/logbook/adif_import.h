#pragma once
// Contacts of another logger's ADIF file (ADI or ADX) into the log book's fixed fields, appended
// through the log's own locked, crash-safe path. A contact already in the log (the same call, in
// any case, on the same date and minute) is skipped, so that a file imported twice adds nothing.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "logbook/adif_reader.h"
#include "logbook/log_file.h"

namespace kavolin {

struct Station;
class Cp1252Transliteration;

// One contact in the log's fields. UTC from QSO_DATE and TIME_ON (dd/mm/yy hh:mm:ss, the seconds
// 00 when TIME_ON has four digits); CALL; NAME (NAME_INTL first); FREQ in kHz as the log's users
// write it, or the BAND; MODE, or its SUBMODE when there is one; the reports; QSL "S", "R" or "SR"
// from QSL_SENT and QSL_RCVD, else the "Y" every new contact gets; QTH, GRIDSQUARE, COMMENT and
// NOTES (their _INTL forms first) joined by "; " in the last field. Line breaks and other control
// characters become blanks and "|" a "/", so that a record stays one line and its fields readable
// where they are split at "|". The log's own ADIF layout (UR RST, MY RST, QSL, QTH_NOTE) reads too.
struct ImportedContact {
    QsoFields fields;    // Windows-1252, each at most its field's width
    bool cut = false;    // some field was longer than the log's and lost its end
    bool dated = true;   // QSO_DATE and TIME_ON read; what did not read is kept in the last field
};
ImportedContact Log_fields_of(const AdifRecord& record, Cp1252Transliteration& text);

// The same contact twice: the call in any case, the date and the minute.
std::string Contact_key(const QsoFields& fields);

struct ImportSummary {
    int32_t added = 0;
    int32_t skipped = 0;   // already in the log, or twice in the file
    int32_t cut = 0;       // among the added
    int32_t undated = 0;   // among the added
    int32_t no_room = 0;   // not added: the log was full
    int32_t no_call = 0;   // refused: a contact without a call
    int32_t impossible_length = 0;  // refused: a field length no file can hold
    bool unfinished = false;  // the file ended inside a contact, which was left out
    bool operator==(const ImportSummary&) const = default;
};
// "12 contacts added", then a line for each other count that is not 0.
std::vector<std::string> Import_summary_lines(uint8_t langue, const ImportSummary& summary);

// How far a read of an import file has come, and the operator's Cancel; shared with the thread
// that reads.
struct ImportProgress {
    std::atomic<int64_t> done{0};  // bytes read
    std::atomic<int64_t> total{0};  // the file's size at its opening
    std::atomic<bool> cancel{false};
};

// The contacts of an import file, read record by record without the log's lock, so that memory
// stays bounded whatever the file's size: at most the log's capacity of contacts is kept, the
// rest counted. Shows nothing and changes nothing of the station, so that it can run on a
// thread of its own while the window stays live (only the station's file settings are read).
struct ImportedFile {
    std::vector<ImportedContact> contacts;
    AdifRead read;
    int error = 0;            // errno of the open or a read
    int32_t records = 0;      // records read
    int32_t no_call = 0;      // records without a call, left out
    int32_t past_room = 0;    // contacts past what a log holds, counted
    bool cancelled = false;   // the operator cancelled: nothing may be written
};
ImportedFile Read_import_file(const Station& s, const std::string& path, ImportProgress* progress = nullptr);
// The contacts read into the log, under its lock, all or none, with their messages; false and
// nothing written when the read was cancelled, failed, or the file will not do.
bool Take_in_import(Station& s, const std::string& path, const ImportedFile& file, ImportSummary& summary);

// Imports the ADIF file at `path` (UTF-8; a relative one from the current directory) into the
// log in use, whose memory model is loaded: the file is read and every contact made before the
// log's lock is taken; under it, the contacts not yet in the log are appended all together or
// not at all. A file that cannot be read, is not well-formed XML or holds no contact adds
// nothing. Reports its failures through s.messages; true when the log took every new contact
// (none included), with the counts in `summary`.
bool Import_ADIF(Station& s, const std::string& path, ImportSummary& summary);
// The summary's lines in one information box.
void Report_import_summary(Station& s, const ImportSummary& summary);

}  // namespace kavolin
