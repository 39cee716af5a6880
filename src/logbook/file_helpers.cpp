/*
 * Reads, appends to, patches and replaces files of the data folder; errors come back as an Outcome
 * or a status, are shown to the operator or, in Rename_replacing, thrown. New content takes one
 * path: FileReplacement fills a file beside the target, syncs it, renames it over the target and
 * syncs the folder. WholeFileWrite, the Write_ functions and GatheredWrite are layers over it, so
 * a failure before the rename leaves the earlier content whole. Appending, writing in place and
 * truncating change the file itself. None of them locks the target, so keeping other writers out
 * is up to the caller.
 */
#include "logbook/file_helpers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "station/cp1252.h"
#include "station/language.h"
#include "station/station.h"

namespace kavolin {

FilePlace::FilePlace(const Station& s) : directory(s.directory), files(s.files) {}

FileContext::FileContext(Station& s) : FilePlace(s), messages(s.messages), Langue(s.Langue) {}

namespace {

// The most handed to one write call, and so the step at which write_all asks the write_allowed
// hook again.
constexpr size_t kWriteBlock = 64 * 1024;
constexpr auto kAllWrite = std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                           std::filesystem::perms::others_write;

std::string shown(const std::string& name) { return cp1252_to_utf8(name); }

// Text counts up to its first zero byte, as a C string does; without one it is taken whole.
std::string_view up_to_nul(std::string_view text)
{
    size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

// Looks at the mode bits instead of asking whether this process may write, so a 0444 file is
// refused even to root. 0644 has a write bit and passes, and a missing file does not count as
// read-only.
bool read_only_on_disk(const std::filesystem::path& p)
{
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
}

// Refuses a read-only file before anything (truncation included) touches it, and anything but a
// regular file; never waits on the open.
int open_for_writing(const std::filesystem::path& p, int flags, mode_t new_file_mode = 0666)
{
    if (read_only_on_disk(p)) {
        errno = EACCES;
        return -1;
    }
    int fd;
    // O_NONBLOCK keeps a named pipe without a reader from holding up the open. The type is then
    // checked on the descriptor, so that the file judged is the one opened.
    do fd = ::open(p.c_str(), flags | O_WRONLY | O_NONBLOCK | O_CLOEXEC, new_file_mode);
    while (fd < 0 && errno == EINTR);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        // Set after the close, which may change errno itself.
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// 0 when every byte went to disk, else the errno (ENOSPC for a short write); `done` counts the
// bytes that did.
int write_all(const FilePlace& s, int fd, const std::filesystem::path& p, std::string_view data,
              size_t* done = nullptr)
{
    size_t written = 0;
    int err = 0;
    while (written < data.size()) {
        size_t n = std::min(data.size() - written, kWriteBlock);
        if (s.files.write_allowed && !s.files.write_allowed(p)) {
            err = ENOSPC;
            break;
        }
        ssize_t w = ::write(fd, data.data() + written, n);
        if (w < 0 && errno == EINTR) continue;
        // A write that takes no byte and gives no error is treated as a full disk; going round
        // again could loop for ever.
        if (w <= 0) {
            err = w < 0 ? errno : ENOSPC;
            break;
        }
        written += static_cast<size_t>(w);
    }
    if (done) *done = written;
    return err;
}

// A rename is on disk only once its folder is; best effort, as the rename itself has happened.
void sync_folder(const FilePlace& s, const std::filesystem::path& file)
{
    std::filesystem::path folder = file.parent_path();
    // A bare file name has no parent part, and its folder is the current one.
    if (folder.empty()) folder = ".";
    int fd = s.files.sync ? ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    // The hook hears of the folder even when syncing is switched off.
    if (s.files.folder_synced) s.files.folder_synced(folder);
}

// What a writer tells its caller as done must be on the disk, not in the page cache only.
int sync_file(const FilePlace& s, int fd)
{
    if (!s.files.sync) return 0;
    int r;
    do r = ::fsync(fd);
    while (r != 0 && errno == EINTR);
    return r == 0 ? 0 : errno;
}

// The low 16 bits of an error, never 0: a failure must not read as success.
unsigned error_code(int error)
{
    // 65536 has only zeros in its low 16 bits and comes out as 1; 28 stays 28.
    unsigned code = static_cast<unsigned>(error) & 0xFFFFu;
    return code ? code : 1;
}

// 0 when the close succeeded, else its error_code.
unsigned close_code(int fd) { return ::close(fd) == 0 ? 0 : error_code(errno); }

void closing_after_writing_failed(const FileContext& s, const Outcome& why)
{
    std::string n = std::to_string(error_code(why.error_number()));
    s.messages.error(with_reason(choose(s.Langue, "Error when closing fichier in writing mode n°",
                                        "Erreur lors de fermeture de fichier en écriture n°") + n,
                                 why));
}

}  // namespace

std::string with_reason(std::string text, const Outcome& why)
{
    if (!why.ok()) text += "\n" + why.reason();
    return text;
}

namespace {
// A path as the operator finds it from anywhere.
std::string shown_path(const std::filesystem::path& p)
{
    // When the path cannot be made absolute it is shown as given. The normal form drops "." and
    // ".." by text alone, without following links.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(p, ec);
    return (ec ? p : absolute.lexically_normal()).string();
}
}  // namespace

Outcome failure_of(const FilePlace& s, const std::string& name, int error_number)
{
    return Outcome::failure(error_number, shown_path(data_path(s, name)));
}

void report_open_for_writing_failed(const FileContext& s, const std::string& name, const Outcome& why)
{
    s.messages.error(with_reason(s.Langue == kEnglish ? "Impossible to open the file " + shown(name) + " in writing mode."
                                                      : "Impossible d'ouvrir le fichier " + shown(name) + " en écriture.",
                                 why));
}

void report_problem_to_create(const FileContext& s, const Outcome& why)
{
    s.messages.error(with_reason(choose(s.Langue, "Problem to create", "Problème à la création"), why));
}

void report_problem_to_write(const FileContext& s, const Outcome& why)
{
    s.messages.error(with_reason(choose(s.Langue, "Problem to write file", "Problème d'écriture du fichier"), why));
}

void report_text_record_failed(const FileContext& s, const Outcome& why)
{
    s.messages.error(with_reason(choose(s.Langue, "Impossible text record. Full hard disk? ",
                                        "Ecriture du texte impossible. Disque dur plein? "),
                                 why));
}

// The base class is built before the members, so the name is still whole for the message when
// file_name_ moves it away.
IoFailure::IoFailure(std::string file_name, int error_number, bool of_lock)
    : std::runtime_error(file_name + ": " + std::strerror(error_number)),
      file_name_(std::move(file_name)), error_number_(error_number), of_lock_(of_lock)
{
}

IoFailure::IoFailure(std::string file_name, int error_number, std::filesystem::path path)
    : IoFailure(std::move(file_name), error_number)
{
    path_ = std::move(path);
}

void report_io_failure(Station& s, const IoFailure& f)
{
    // A lock that failed has a text of its own. For the rest, a path carried by the failure is the
    // one shown; without it the path is rebuilt from the name in the data folder.
    if (f.of_lock()) {
        s.messages.error(Lock_failure_text(s, f.file_name(), f.error_number(), false));
        return;
    }
    s.messages.error(with_reason(s.Langue == kEnglish ? "Input/output error on the file " + shown(f.file_name()) + "."
                                                      : "Erreur d'entrée/sortie sur le fichier " + shown(f.file_name()) + ".",
                                 f.path().empty() ? failure_of(s, f.file_name(), f.error_number())
                                                  : Outcome::failure(f.error_number(), shown_path(f.path()))));
}

// Names are held in Windows-1252 and converted here to the UTF-8 used on disk, so a name must not
// be converted before it is passed in.
std::filesystem::path data_path(const FilePlace& s, const std::string& name)
{
    return s.directory / std::filesystem::path(shown(name));
}

// A rename over a link would put a plain file where the link stood, so writers that replace a file
// follow the links first. A link to a file that is not there yet ends at the missing name, ready
// to be created.
std::filesystem::path resolved_data_path(const FilePlace& s, const std::string& name)
{
    std::filesystem::path p = data_path(s, name);
    // As many links as the system itself follows; a longer chain is a loop and stays unresolved.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(p, ec)) break;
        std::filesystem::path target = std::filesystem::read_symlink(p, ec);
        if (ec) break;
        // A relative target counts from the folder that holds the link, not from the current one.
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return p;
}

bool File_exists(const FilePlace& s, const std::string& name)
{
    std::error_code ec;
    // An empty name would give the data folder itself, which exists.
    return !name.empty() && std::filesystem::exists(data_path(s, name), ec);
}

// Takes away all three write bits, while Clear_read_only gives back the owner's alone: 0664
// becomes 0444, then 0644. Both pass over anything but a regular file and report no error.
void Set_read_only(const FilePlace& s, const std::string& name)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(data_path(s, name), ec)) return;
    std::filesystem::permissions(data_path(s, name), kAllWrite,
                                 std::filesystem::perm_options::remove, ec);
}

void Clear_read_only(const FilePlace& s, const std::string& name)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(data_path(s, name), ec)) return;
    std::filesystem::permissions(data_path(s, name), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ec);
}

// The name changes hands in one step: new_name stands for the earlier file or the new one, never
// for a part of either. Failure is thrown, not returned, and names old_name.
void Rename_replacing(const FilePlace& s, const std::string& old_name, const std::string& new_name)
{
    const std::filesystem::path target = data_path(s, new_name);
    if (::rename(data_path(s, old_name).c_str(), target.c_str()) != 0) throw IoFailure(old_name, errno);
    sync_folder(s, target);
}

bool Append_text(const FilePlace& s, const std::string& name, std::string_view text)
{
    return append_to_file(s, name, text).ok();
}

// The file must exist, as the open does not create it. On a failed write the file is cut back to
// the last line that arrived whole, counted from the size before the append; another writer adding
// lines meanwhile would upset that count, so the caller has to keep others out.
Outcome append_to_file(const FilePlace& s, const std::string& name, std::string_view text)
{
    std::filesystem::path p = data_path(s, name);
    int fd = open_for_writing(p, O_APPEND);
    if (fd < 0) return Outcome::failure(errno, shown_path(p));
    struct stat st {};
    bool sized = ::fstat(fd, &st) == 0;
    size_t done = 0;
    int err = write_all(s, fd, p, text, &done);
    if (err != 0 && sized) {
        // The lines that reached the file whole stay; a broken last one is taken back.
        size_t last_end = text.substr(0, done).rfind('\n');
        // With 100 bytes before and "AB\nCD\n" to add, a write that stops after 4 bytes has its
        // last line end at index 2, so 103 bytes are kept and the lone "C" goes.
        off_t keep = st.st_size + static_cast<off_t>(last_end == std::string_view::npos ? 0 : last_end + 1);
        if (::ftruncate(fd, keep) != 0) err = errno;
    }
    // Sync and close can still turn success into failure, but the first error is the one reported.
    if (err == 0) err = sync_file(s, fd);
    if (::close(fd) != 0 && err == 0) err = errno;
    return err == 0 ? Outcome{} : Outcome::failure(err, shown_path(p));
}

FileReader::FileReader(const FilePlace& place, std::filesystem::path path) : place_(place), path_(std::move(path)) {}

FileReader::~FileReader()
{
    if (fd_ >= 0) ::close(fd_);
}

// A folder or a pipe can open successfully here, with size_ left at 0; it is read_at that refuses
// it. O_NONBLOCK keeps a pipe without a writer from blocking.
bool FileReader::open()
{
    do fd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        error_ = errno;
        return false;
    }
    struct stat st {};
    regular_ = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
    size_ = regular_ ? st.st_size : 0;
    return true;
}

// A negative offset reads on from the file position and moves it; any other reads at that place
// and leaves the position alone, so the two kinds of read can be mixed. Returns 0 at the end of
// the file and -1 on failure, with the reason in error_.
ssize_t FileReader::read_at(char* buffer, size_t size, int64_t offset)
{
    if (fd_ < 0) {
        error_ = EBADF;
        return -1;
    }
    if (!regular_) {
        error_ = EINVAL;
        return -1;
    }
    if (place_.files.read_allowed && !place_.files.read_allowed(path_)) {
        error_ = EIO;
        return -1;
    }
    ssize_t r;
    do r = offset < 0 ? ::read(fd_, buffer, size) : ::pread(fd_, buffer, size, static_cast<off_t>(offset));
    while (r < 0 && errno == EINTR);
    if (r < 0) error_ = errno;
    return r;
}

ssize_t FileReader::read(char* buffer, size_t size) { return read_at(buffer, size, -1); }

// A second call finds fd_ at -1 and returns 0. The destructor closes too but drops the error, so a
// caller who needs to know of it must call this.
unsigned FileReader::close()
{
    if (fd_ < 0) return 0;
    unsigned code = close_code(fd_);
    fd_ = -1;
    return code;
}

WholeFileWrite::~WholeFileWrite() = default;

Outcome WholeFileWrite::open(const FilePlace& s, const std::string& name)
{
    // Tested on the target, because the bytes go to a new file and a rename over a read-only file
    // would succeed.
    if (read_only_on_disk(data_path(s, name))) return failure_of(s, name, EACCES);
    auto beside = std::make_unique<FileReplacement>(s, name);
    if (!beside->open()) return beside->outcome();
    // Kept only once it is open, so replacement_ being set means that write can go ahead. One that
    // fails to open is destroyed on return.
    replacement_ = std::move(beside);
    return {};
}

Outcome WholeFileWrite::write(std::string_view text)
{
    if (!replacement_) return Outcome::failure(EBADF);
    return replacement_->write(text) ? Outcome{} : replacement_->outcome();
}

// The reason is copied out before the reset destroys the object that holds it. With nothing open
// there is nothing to finish, and that counts as success.
Outcome WholeFileWrite::finish()
{
    if (!replacement_) return {};
    const bool done = replacement_->commit(false);
    Outcome why = done ? Outcome{} : replacement_->outcome();
    replacement_.reset();
    return why;
}

// Destroying a replacement that was not committed removes its new file; the target has not been
// touched.
void WholeFileWrite::abandon() { replacement_.reset(); }

// Unlike WholeFileWrite::open alone, this overwrites a read-only file: the write bit is given back
// first, and the new file then takes over that mode, so 0444 ends as 0644. Each return of 1
// follows a message already shown.
int Write_whole_file(const FileContext& s, const std::string& name, std::string_view text)
{
    if (File_exists(s, name)) Clear_read_only(s, name);
    WholeFileWrite file;
    if (Outcome opened = file.open(s, name); !opened) {
        report_open_for_writing_failed(s, name, opened);
        return 1;
    }
    if (Outcome written = file.write(up_to_nul(text)); !written) {
        report_text_record_failed(s, written);
        return 1;  // the earlier content stays
    }
    if (Outcome finished = file.finish(); !finished) {
        closing_after_writing_failed(s, finished);
        return 1;
    }
    return 0;
}

int Write_file_buffered_open(const FileContext& s, BufferedWrite& block, const std::string& name)
{
    // Cleared so that a block used before can take another file.
    block.name = name;
    block.no_room = false;
    block.failed = false;
    block.why = {};
    if (Outcome opened = block.file.open(s, name); !opened) {
        report_open_for_writing_failed(s, name, opened);
        return 1;
    }
    return 0;
}

// A disk, quota or file size limit that is reached returns 0 without a message and sets no_room,
// leaving it to the caller to tell the operator; other errors are shown here and return 1. The
// return value alone therefore does not prove that the text was written.
int Write_file_buffered_write(const FileContext& s, BufferedWrite& block, std::string_view text)
{
    // no_room speaks of the latest write only, while failed stays set until the next open.
    block.no_room = false;
    if (!block.file.is_open()) {
        s.messages.error(choose(s.Langue, "Impossible to write in the file ", "Impossible d'écrire dans le fichier."));
        return 1;
    }
    Outcome written = block.file.write(up_to_nul(text));
    if (written) return 0;
    block.failed = true;
    block.why = written;
    const int err = written.error_number();
    if (err == ENOSPC || err == EDQUOT || err == EFBIG) {
        block.no_room = true;
        return 0;
    }
    s.messages.error(with_reason(choose(s.Langue, "Impossible to write in the file ", "Impossible d'écrire dans le fichier."),
                                 written));
    return 1;
}

int Write_file_buffered_close(const FileContext& s, BufferedWrite& block)
{
    if (!block.file.is_open()) return 0;
    // After a failed write the earlier file stays: the unfinished content is dropped.
    if (block.failed) {
        // Returns 0 although nothing is replaced: the write that failed has already told the
        // caller, by its status or by no_room.
        block.file.abandon();
        return 0;
    }
    Outcome finished = block.file.finish();
    if (finished) return 0;
    closing_after_writing_failed(s, finished);
    return 1;
}

// Status 0 with no_room set means that the earlier file is still in place, so the caller must look
// at both.
int Write_file_buffered(const FileContext& s, const std::string& name, std::string_view text, bool& no_room)
{
    BufferedWrite block;
    no_room = false;
    if (Write_file_buffered_open(s, block, name) != 0) return 1;
    int status = Write_file_buffered_write(s, block, text);
    status |= Write_file_buffered_close(s, block);
    no_room = block.no_room;
    return status;
}

namespace {
// Read_whole_file of a file at `path`, named `shown_name` (UTF-8) in its messages.
int read_whole_file_at(const FileContext& s, const std::filesystem::path& path, const std::string& shown_name, std::string& text,
                       int32_t& count)
{
    text.clear();
    count = 0;
    std::vector<char> buffer(Read_limit + 1);
    FileReader file(s, path);
    const auto why = [&] { return Outcome::failure(file.error(), shown_path(path)); };
    if (!file.open()) {
        s.messages.error(with_reason(s.Langue == kEnglish ? "Impossible to open the file " + shown_name + " in reading mode."
                                                          : "Impossible d'ouvrir le fichier " + shown_name + " en lecture.",
                                     why()));
        return 1;
    }
    int failed = 0;
    size_t got = 0;
    // One read may give less than was asked, so it goes on to the end of the file or to Read_limit
    // bytes, whichever comes first.
    while (got < static_cast<size_t>(Read_limit)) {
        ssize_t r = file.read(buffer.data() + got, Read_limit - got);
        if (r < 0) {
            s.messages.error(with_reason(s.Langue == kEnglish ? "Error when reading the file " + shown_name + "."
                                                              : "Erreur lors de la lecture du fichier " + shown_name + ".",
                                         why()));
            failed = 1;
            // What came in before the error is dropped, so the caller gets an empty text and a
            // count of 0 with the failure.
            got = 0;
            break;
        }
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    // The count is of bytes read, while the text ends at the first zero byte: five bytes with a
    // zero in third place give a count of 5 and a text of 2.
    count = static_cast<int32_t>(got);
    text = std::string(up_to_nul(std::string_view(buffer.data(), got)));
    if (unsigned code = file.close()) {
        s.messages.error(choose(s.Langue, "Error when closing the file in reading mode n°",
                                "Erreur lors de fermeture de fichier en lecture n°") + std::to_string(code));
        failed = 1;
    }
    return failed;
}
}  // namespace

int Read_whole_file(const FileContext& s, const std::string& name, std::string& text, int32_t& count)
{
    return read_whole_file_at(s, data_path(s, name), shown(name), text, count);
}

// Takes the path as it stands, not under the data folder, and shows it without conversion.
int read_text_file(const FileContext& s, const std::filesystem::path& path, std::string& text, int32_t& count)
{
    return read_whole_file_at(s, path, path.string(), text, count);
}

namespace {
// Writes the pieces in the order given and stops at the first failure; earlier pieces stay
// changed, as nothing is rolled back. `written` tells the caller how many went in whole.
int in_place_errno(const FilePlace& s, const std::string& name, const std::vector<InPlacePiece>& pieces, size_t& written)
{
    written = 0;
    std::filesystem::path p = data_path(s, name);
    int fd = open_for_writing(p, 0);
    if (fd < 0) return errno;
    struct stat st {};
    int err = ::fstat(fd, &st) == 0 ? 0 : errno;
    for (const InPlacePiece& piece : pieces) {
        if (err != 0) break;
        // A piece must lie within the file as it was on opening, so this never makes it longer: 20
        // bytes at offset 90 of a 100-byte file end at 110 and are refused before any of them is
        // written.
        if (piece.offset < 0 || piece.offset + static_cast<int64_t>(piece.bytes.size()) > st.st_size) {
            err = EINVAL;
            break;
        }
        std::string_view rest = piece.bytes;
        int64_t at = piece.offset;
        while (!rest.empty()) {
            if (s.files.write_allowed && !s.files.write_allowed(p)) {
                err = ENOSPC;
                break;
            }
            ssize_t w = ::pwrite(fd, rest.data(), rest.size(), static_cast<off_t>(at));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                err = w < 0 ? errno : ENOSPC;
                break;
            }
            rest.remove_prefix(static_cast<size_t>(w));
            at += w;
        }
        // A piece that stopped half way is not counted, though some of its bytes may be in the
        // file.
        if (err == 0) ++written;
    }
    // Runs after a failed piece too, so that the pieces already written are sent to the disk.
    if (const int synced = sync_file(s, fd); synced != 0 && err == 0) {
        err = synced;
        written = 0;  // none of it is known to be on the disk
    }
    if (close_code(fd) != 0 && err == 0) err = EIO;
    return err;
}

int truncation_errno(const FilePlace& s, const std::string& name, int64_t size)
{
    int fd = open_for_writing(data_path(s, name), 0);
    if (fd < 0) return errno;
    // The new length is synced like any other change, so success means it has reached the disk.
    int err = ::ftruncate(fd, static_cast<off_t>(size)) == 0 ? sync_file(s, fd) : errno;
    if (close_code(fd) != 0 && err == 0) err = EIO;
    return err;
}
}  // namespace

Outcome write_in_place(const FilePlace& s, const std::string& name, const std::vector<InPlacePiece>& pieces,
                       size_t& written)
{
    const int err = in_place_errno(s, name, pieces, written);
    return err == 0 ? Outcome{} : failure_of(s, name, err);
}

Outcome truncate_file(const FilePlace& s, const std::string& name, int64_t size)
{
    const int err = truncation_errno(s, name, size);
    return err == 0 ? Outcome{} : failure_of(s, name, err);
}

// The new file lies in the target's own folder because a rename cannot cross file systems. temp_
// is built from target_, so target_ must stay declared before it.
FileReplacement::FileReplacement(const FilePlace& place, const std::string& name, mode_t new_file_mode,
                                 NewFileName new_name)
    : place_(place), target_(resolved_data_path(place, name)), temp_(target_.string() + ".NEW"), new_file_mode_(new_file_mode),
      new_name_(new_name)
{
}

FileReplacement::~FileReplacement()
{
    if (fd_ >= 0) ::close(fd_);
    // An uncommitted new file goes with the object. An empty temp_ says that there is none to
    // remove, which is why the failure paths that have dealt with it clear the name.
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

bool FileReplacement::open()
{
    struct stat st {};
    // The links were followed in the constructor, so a link found here is one that could not be
    // resolved, a loop for instance, and is refused.
    const bool present = ::lstat(target_.c_str(), &st) == 0;
    if (!present && errno != ENOENT) {
        error_ = errno;
        return false;
    }
    if (present && !S_ISREG(st.st_mode)) {
        error_ = S_ISLNK(st.st_mode) ? ELOOP : EINVAL;
        return false;
    }
    // A killed run may have left its new file behind, read-only perhaps: it is ours to drop.
    if (new_name_ == NewFileName::Fixed) ::unlink(temp_.c_str());
    if (place_.files.create_allowed && !place_.files.create_allowed(temp_)) {
        error_ = ENOSPC;
        temp_.clear();
        return false;
    }
    if (new_name_ == NewFileName::OwnName) {
        std::string name;
        // The writer's lock tells a cleanup that this new file is no killed run's; one that took
        // the file between its making and the lock leaves it unlinked, and a new one is made.
        for (int attempt = 0; attempt < 3 && fd_ < 0; ++attempt) {
            // mkostemp puts its letters over the X's in this very string, so each attempt needs a
            // fresh one.
            name = target_.string() + ".NEW-XXXXXX";
            fd_ = ::mkostemp(name.data(), O_CLOEXEC);
            if (fd_ < 0) break;
            struct stat made {};
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd_, &made) == 0 && made.st_nlink > 0) break;
            ::close(fd_);
            fd_ = -1;
            // The error the caller gets when the last attempt is lost as well.
            errno = EEXIST;
        }
        if (fd_ < 0) {
            error_ = errno;
            temp_.clear();
            return false;
        }
        temp_ = name;
        // The mask can only be read by setting it, so it is put back at once. mkostemp makes its
        // file 0600, so a new target's mode is worked out by hand: 0666 under a mask of 022 gives
        // 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return take_mode(present ? st.st_mode & 07777 : new_file_mode_ & ~mask);
    }
    // O_EXCL makes the open fail if the name has been taken again since the unlink, instead of
    // writing into someone else's file.
    fd_ = open_for_writing(temp_, O_CREAT | O_EXCL, new_file_mode_);
    if (fd_ < 0) {
        error_ = errno;
        return false;
    }
    // The system has already applied the mask to a file made by open, so a mode is set only when
    // there is an earlier file to take it from.
    return !present || take_mode(st.st_mode & 07777);
}

// A new file that cannot have the old one's mode would put a read-only file back writable, or a
// private one readable by all: the replacement fails instead.
bool FileReplacement::take_mode(mode_t mode)
{
    const bool allowed = !place_.files.mode_allowed || place_.files.mode_allowed(temp_);
    if (allowed && ::fchmod(fd_, mode) == 0) return true;
    // Noted before the close and the unlink, which may change errno.
    error_ = allowed ? errno : EPERM;
    ::close(fd_);
    fd_ = -1;
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
}

// Names the target, not the new file beside it, since that is the file the operator knows.
Outcome FileReplacement::outcome() const
{
    return error_ == 0 ? Outcome{} : Outcome::failure(error_, shown_path(target_));
}

// May be called many times, each text following the last. After a false the new file may hold part
// of the text, and commit does not look back at that: the caller must stop there, as GatheredWrite
// does with failed_ and BufferedWrite with its own flag.
bool FileReplacement::write(std::string_view text)
{
    if (fd_ < 0) return false;
    error_ = write_all(place_, fd_, temp_, text);
    return error_ == 0;
}

// The order is what protects the earlier file: content on disk first, then the mode, then the
// rename. Renamed before the sync, the target could be found empty or short after a power cut.
// Whatever the result, the descriptor is closed and the object cannot be written to again.
bool FileReplacement::commit(bool read_only)
{
    if (fd_ < 0) return false;
    error_ = sync_file(place_, fd_);
    if (::close(fd_) != 0 && error_ == 0) error_ = errno;
    fd_ = -1;
    if (error_ != 0) return false;
    if (read_only) {
        std::error_code ec;
        if (place_.files.mode_allowed && !place_.files.mode_allowed(temp_)) ec = std::make_error_code(std::errc::operation_not_permitted);
        else std::filesystem::permissions(temp_, kAllWrite, std::filesystem::perm_options::remove, ec);
        // Put in place writable, it would be reported read-only and stay open to every writer.
        if (ec) {
            error_ = ec.value();
            return false;
        }
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        error_ = errno;
        return false;
    }
    // The new file now bears the target's name, so the destructor has nothing to remove, and the
    // folder sync that follows can no longer make the commit fail.
    committed_ = true;
    sync_folder(place_, target_);
    return true;
}

namespace {
constexpr size_t kGathered = size_t{1} << 20;  // bytes gathered before each write
}  // namespace

// The extra block leaves room for the text that carries it past the threshold, so that an overrun
// of up to 64 KiB needs no new allocation.
GatheredWrite::GatheredWrite(FileReplacement& out) : out_(out) { text_.reserve(kGathered + kWriteBlock); }

// Below 1 MiB it returns true with nothing written yet, so true means only that no failure is
// known so far. Once a write fails, failed_ stays set and later calls write nothing.
bool GatheredWrite::written()
{
    if (failed_) return false;
    if (text_.size() < kGathered) return true;
    failed_ = !out_.write(text_);
    text_.clear();
    return !failed_;
}

// The remainder below the threshold goes out here, so without this call the tail is lost and the
// target is not replaced. After an earlier failure commit is never reached.
bool GatheredWrite::finish(bool read_only) { return !failed_ && out_.write(text_) && out_.commit(read_only); }

// The fixed name carries no lock that would tell a killed run's file from one being written, so
// call this only when no replacement of the same file can be under way. A link of that name is
// left alone.
void remove_replacement_left_behind(const FilePlace& s, const std::string& name)
{
    const std::filesystem::path left = resolved_data_path(s, name).string() + ".NEW";
    std::error_code ec;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(left, ec))) ::unlink(left.c_str());
}

namespace {

constexpr std::string_view kOwnNewMark = ".NEW-";
constexpr size_t kOwnNewRandom = 6;  // characters mkostemp puts after the mark

// "NAME.NEW-" and the six letters or digits mkostemp makes, after the file name `base`.
bool is_own_new_name(std::string_view file, std::string_view base)
{
    // For the base "log.adi" the name must have 7 + 5 + 6 = 18 characters, as "log.adi.NEW-a1B2c3"
    // has. Testing the length first also ensures that the prefixes cut off below are there.
    if (file.size() != base.size() + kOwnNewMark.size() + kOwnNewRandom || !file.starts_with(base)) return false;
    file.remove_prefix(base.size());
    if (!file.starts_with(kOwnNewMark)) return false;
    file.remove_prefix(kOwnNewMark.size());
    return std::all_of(file.begin(), file.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

// A new file of this user that no writer holds any more: its writer was killed.
void remove_if_left_behind(const std::filesystem::path& p)
{
    struct stat st {};
    // Another user's file, a link or a folder is passed over, whatever its name.
    if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return;
    // O_NOFOLLOW refuses a link put there since the lstat. The lock tried next fails while a
    // writer holds its own, and a killed process holds none, since its descriptors are closed with
    // it.
    const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    // Removed while locked, so that no writer can take it up meanwhile.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(p.c_str());
    ::close(fd);
}

// The new files of own naming in `folder` whose base name `keep` accepts.
void remove_own_new_files(const std::filesystem::path& folder, const std::function<bool(std::string_view)>& of)
{
    std::error_code ec;
    // An error ends the walk quietly; what is left can go at a later cleanup.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        // The last mark is the one that counts, so a base name that contains ".NEW-" itself is
        // still split in the right place.
        const size_t mark = file.rfind(kOwnNewMark);
        if (mark == std::string::npos || !of(std::string_view(file).substr(0, mark))) continue;
        if (is_own_new_name(file, std::string_view(file).substr(0, mark))) remove_if_left_behind(it->path());
    }
}

}  // namespace

void remove_own_new_files_left_behind(const FilePlace& s, const std::string& name)
{
    // Links are followed as FileReplacement follows them, because the new files lie beside the
    // real target, which may be in another folder.
    const std::filesystem::path target = resolved_data_path(s, name);
    const std::string base = target.filename().string();
    remove_own_new_files(target.parent_path(), [&](std::string_view of) { return of == base; });
}

// Goes by extension, not by one name, and looks in the data folder itself only. A base that is
// nothing but the extension does not count.
void remove_export_files_left_behind(const FilePlace& s)
{
    remove_own_new_files(s.directory, [](std::string_view of) {
        for (const std::string_view extension : kOwnNewFileExtensions)
            if (of.ends_with(extension) && of.size() > extension.size()) return true;
        return false;
    });
}

}  // namespace kavolin
