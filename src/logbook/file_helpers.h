#pragma once
// Whole-file operations on the program's data files. Names are Windows-1252 bytes as the caller
// gives them; a bare name (or a relative path) resolves in the station's directory, never in the
// process's current directory. Each operation opens, does its whole job and closes before it
// returns, and shows its own failures in the station's language.
//
// Read-only between writes is expressed by permission bits: a file without any write bit is
// refused by every writer here, also for a process that the system would let write it (root).
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "logbook/file_lock.h"
#include "station/outcome.h"

namespace kavolin {

struct Station;
class Messages;

constexpr int32_t Read_limit = 100010;  // bytes, the most Read_whole_file returns

struct FileHelpersState {
    // Test seams, all empty in the program.
    // Asked before each block written to disk (blocks of at most 64 KiB); false makes that write
    // fail as a full disk would.
    std::function<bool(const std::filesystem::path&)> write_allowed;
    // Asked before a new file is made beside a data file; false makes that fail as on a disk
    // with no free inode.
    std::function<bool(const std::filesystem::path&)> create_allowed;
    // Asked before each block read from a file; false makes that read fail with EIO.
    std::function<bool(const std::filesystem::path&)> read_allowed;
    // Asked before each change of a new file's permissions; false makes it fail (EPERM) as on a
    // file system that keeps none.
    std::function<bool(const std::filesystem::path&)> mode_allowed;
    // Told of each folder made durable after a rename in it.
    std::function<void(const std::filesystem::path&)> folder_synced;
    // False only in benchmarks, to tell what waiting for the disk costs.
    bool sync = true;

    FileLockState locks;
};

// What a file helper may touch of the station, so that its signature says so: the data folder
// and the file settings above for a file's work; the message boxes and the language of their
// texts besides for the helpers that report. A station converts to either: callers pass theirs.
struct FilePlace {
    FilePlace(const Station& s);  // NOLINT(google-explicit-constructor): every caller hands its station
    FilePlace(const std::filesystem::path& directory, const FileHelpersState& files)
        : directory(directory), files(files)
    {
    }
    const std::filesystem::path& directory;
    const FileHelpersState& files;
};
struct FileContext : FilePlace {
    FileContext(Station& s);  // NOLINT(google-explicit-constructor): every caller hands its station
    Messages& messages;
    uint8_t Langue;  // the language flag of the texts (kEnglish or not)
};

// An input/output failure that ends the operation in progress instead of becoming a status
// (a rename, or a log read line by line). Catch it where the operation started and show it with
// report_io_failure.
class IoFailure : public std::runtime_error {
public:
    // `of_lock`: the file's lock could not be had (file_lock.h), so the file was not read.
    IoFailure(std::string file_name, int error_number, bool of_lock = false);
    // A file outside the data folder (an import's), at `path` as the system names it.
    IoFailure(std::string file_name, int error_number, std::filesystem::path path);
    const std::filesystem::path& path() const { return path_; }  // empty: the data file of that name
    const std::string& file_name() const { return file_name_; }  // Windows-1252, as given
    int error_number() const { return error_number_; }
    bool of_lock() const { return of_lock_; }

private:
    std::string file_name_;
    int error_number_;
    bool of_lock_;
    std::filesystem::path path_;
};

// "Input/output error on the file NAME." in the station's language, then the system's reason and
// the path; for a lock, the lock's own line (Lock_failure_text).
void report_io_failure(Station& s, const IoFailure& failure);

// The operator's text, then, when `why` is a failure, a line of the system's reason and the path.
std::string with_reason(std::string text, const Outcome& why);
// The failure of a data file name's operation with the system's error number, about its path.
Outcome failure_of(const FilePlace& s, const std::string& name, int error_number);

// The messages the writers of the log book and the exports share, each with the reason when known.
void report_open_for_writing_failed(const FileContext& s, const std::string& name, const Outcome& why = {});
void report_problem_to_create(const FileContext& s, const Outcome& why = {});
void report_problem_to_write(const FileContext& s, const Outcome& why = {});
// "Impossible text record. Full hard disk? "
void report_text_record_failed(const FileContext& s, const Outcome& why = {});

// The path a data file name stands for.
std::filesystem::path data_path(const FilePlace& s, const std::string& name);
// The file a data file name finally stands for, its symbolic links followed (a link whose target
// is missing gives that target).
std::filesystem::path resolved_data_path(const FilePlace& s, const std::string& name);

bool File_exists(const FilePlace& s, const std::string& name);
// Read-only: every write permission bit removed. Writable: the owner's write bit set.
// Failures (a missing file, for one) are ignored.
void Set_read_only(const FilePlace& s, const std::string& name);
void Clear_read_only(const FilePlace& s, const std::string& name);

// Puts the old file in place of the new name in one atomic rename, so that at no moment is
// neither file on disk, and makes the rename durable. Throws IoFailure when the rename fails;
// the old file then stays.
void Rename_replacing(const FilePlace& s, const std::string& old_name, const std::string& new_name);

// Appends the text unchanged to an existing regular file; false on any failure (a missing or
// read-only file included). A failed append keeps the whole lines that reached the file and
// takes back the rest, so no broken line is left. Shows nothing: the caller reports.
bool Append_text(const FilePlace& s, const std::string& name, std::string_view text);
// Append_text with the failure's reason.
Outcome append_to_file(const FilePlace& s, const std::string& name, std::string_view text);

// A data file open for reading. It never waits to open (a FIFO would hold the program for good)
// and reads nothing but a regular file or a symbolic link to one: anything else fails at the
// first read with EINVAL.
class FileReader {
public:
    FileReader(const FilePlace& place, std::filesystem::path path);
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    ~FileReader();

    bool open();  // false: error() tells why
    // Bytes read (at `offset`, or where the last read ended), 0 at the end, -1 on a failure.
    ssize_t read(char* buffer, size_t size);
    ssize_t read_at(char* buffer, size_t size, int64_t offset);
    int64_t size() const { return size_; }
    unsigned close();  // 0, or the low 16 bits of the failure's code
    int error() const { return error_; }

private:
    FilePlace place_;
    std::filesystem::path path_;
    int fd_ = -1;
    bool regular_ = false;
    int64_t size_ = 0;
    int error_ = 0;
};

class FileReplacement;

// Where a whole file's new content goes: beside the file, put in its place only once complete,
// so that a full disk or a killed program never leaves a damaged file where a good one was.
// Where no new file can be made beside it (no free inode, a folder that takes none, a name that
// is not a regular file), the write fails and the file stays exactly as it was.
class WholeFileWrite {
public:
    WholeFileWrite() = default;
    WholeFileWrite(const WholeFileWrite&) = delete;
    WholeFileWrite& operator=(const WholeFileWrite&) = delete;
    ~WholeFileWrite();  // a write left unfinished leaves the earlier file as it was

    // A failure when the file cannot be written; a read-only file is refused (EACCES).
    Outcome open(const FilePlace& s, const std::string& name);
    // Every byte on disk, or the failure (ENOSPC for a short write).
    Outcome write(std::string_view text);
    // Puts the content in place.
    Outcome finish();
    // Drops what was written; the earlier file stays.
    void abandon();
    bool is_open() const { return replacement_ != nullptr; }

private:
    std::unique_ptr<FileReplacement> replacement_;
};

// Makes an existing file writable, then writes the text up to its first NUL as its whole
// content. 0 on success, 1 on failure (after its message); the file stays writable, and a
// failed write leaves the earlier content in place.
int Write_whole_file(const FileContext& s, const std::string& name, std::string_view text);

// The descriptor block of the three-step buffered write. Unlike Write_whole_file, the open step
// refuses a read-only file. A block left open is dropped silently when it goes, the earlier file
// staying as it was.
struct BufferedWrite {
    std::string name;
    WholeFileWrite file;
    bool failed = false;   // the write step failed: the close step keeps the earlier file
    bool no_room = false;  // set by the write step when the disk took less than the whole text
    Outcome why;           // the write step's failure, for the caller's no-room message
};

int Write_file_buffered_open(const FileContext& s, BufferedWrite& block, const std::string& name);
int Write_file_buffered_write(const FileContext& s, BufferedWrite& block, std::string_view text);
// 1 when the content could not be put in place (after its message), else 0.
int Write_file_buffered_close(const FileContext& s, BufferedWrite& block);
// The three steps in a row, for callers that need nothing between them. Returns 1 when the open,
// write or close step failed; `no_room` is for the caller's own message.
int Write_file_buffered(const FileContext& s, const std::string& name, std::string_view text, bool& no_room);

// 0 on success, 1 on failure (after its message, with an empty text and a count of 0 when the
// open or the read failed). At most Read_limit bytes; the text is cut at the first NUL byte,
// `count` still tells the bytes read.
int Read_whole_file(const FileContext& s, const std::string& name, std::string& text, int32_t& count);
// Read_whole_file of a file the operator picked anywhere: its path as the system names it
// (UTF-8 on this system), never taken for a data file's Windows-1252 name.
int read_text_file(const FileContext& s, const std::filesystem::path& path, std::string& text, int32_t& count);

// Overwrites bytes of an existing file where they stand, piece by piece in order, without
// truncating it. A piece that would reach past the end of the file is refused (EINVAL), so the
// file never grows or shrinks. Returns the failure, if any; `written` counts the pieces that
// went to disk whole. Shows nothing; refuses a read-only file.
struct InPlacePiece {
    int64_t offset;  // bytes from the start of the file
    std::string_view bytes;
};
Outcome write_in_place(const FilePlace& s, const std::string& name, const std::vector<InPlacePiece>& pieces, size_t& written);
// Cuts an existing writable file to `size` bytes, on disk before it returns.
Outcome truncate_file(const FilePlace& s, const std::string& name, int64_t size);

// Writes a whole new content for `name` beside the file it stands for (its symbolic links
// followed, so a link stays a link) as that file's name + ".NEW", and puts it in place with one
// rename only once it is complete and on disk: a failure, or the program being killed, at any
// moment leaves the previous file whole. The new file keeps the permissions of the one it
// replaces; a file made anew gets `new_file_mode` less the umask. A name that stands for
// something other than a regular file is refused (EINVAL). Shows nothing; error() is the errno of
// the failure.
//
// The new file's name ".NEW" is for files whose writers hold a lock, which also makes a leftover
// safe to remove. A file no lock guards (an export) takes a name of its own,
// ".NEW-" and six random characters, so that two programs writing it at once never write into
// each other's new file.
enum class NewFileName : uint8_t { Fixed, OwnName };
class FileReplacement {
public:
    FileReplacement(const FilePlace& place, const std::string& name, mode_t new_file_mode = 0666,
                    NewFileName new_name = NewFileName::Fixed);
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();  // removes the new file unless committed

    bool open();
    bool write(std::string_view text);
    // Flushes, closes, makes the new file read-only when asked, renames it over the file and
    // makes the rename durable.
    bool commit(bool read_only);
    int error() const { return error_; }
    // The last failure, about the file's path; success while there is none.
    Outcome outcome() const;

private:
    bool take_mode(mode_t mode);

    FilePlace place_;
    std::filesystem::path target_;
    std::filesystem::path temp_;
    mode_t new_file_mode_;
    NewFileName new_name_;
    int fd_ = -1;
    int error_ = 0;
    bool committed_ = false;
};

// Many small pieces (lines) into a replacement, gathered into writes of about 1 MiB.
class GatheredWrite {
public:
    explicit GatheredWrite(FileReplacement& out);
    // Where the next pieces go; call written() after each.
    std::string& text() { return text_; }
    // Writes what was gathered once it is large enough. False once a write failed.
    bool written();
    // Writes the rest and puts the file in place (FileReplacement::commit).
    bool finish(bool read_only);

private:
    FileReplacement& out_;
    std::string text_;
    bool failed_ = false;
};

// Removes the new file a killed replacement of `name` left behind.
void remove_replacement_left_behind(const FilePlace& s, const std::string& name);

// The extensions of the files written under a new name of their own (the exports).
constexpr std::string_view kOwnNewFileExtensions[] = {".TXT", ".ADI", ".adi", ".adx"};
// Removes the new files of own naming (NAME.NEW- and six letters or digits) that killed writers
// of `name` left beside it: only regular files of this user that no live writer holds.
void remove_own_new_files_left_behind(const FilePlace& s, const std::string& name);
// The same for every export in the data folder, at start.
void remove_export_files_left_behind(const FilePlace& s);

}  // namespace kavolin
