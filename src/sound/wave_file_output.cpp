#include "sound/wave_file_output.h"

#include "station/outcome.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace kavolin {

namespace {

bool to_stdout(const std::string& path) { return path == "-"; }

// A regular file (or none yet) is written beside its name and put in its place once complete,
// so that a failed recording never costs the one it would have replaced. Devices, pipes and
// links are written where they are.
bool write_beside(const std::string& path)
{
    struct stat st {};
    if (path.empty()) return false;
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

// The mode a new file gets from open(0666), or the mode of the file replaced.
mode_t mode_for(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// 0 when the file can be written (or made), else the errno that writing it would meet.
int writable(const std::string& path)
{
    if (to_stdout(path)) return 0;
    if (::access(path.c_str(), F_OK) == 0) return ::access(path.c_str(), W_OK) == 0 ? 0 : errno;
    if (errno != ENOENT) return errno;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

// Copies the finished spool to standard output; 0 or the errno of the failure.
int copy_to_stdout(int from)
{
    if (lseek(from, 0, SEEK_SET) < 0) return errno;
    char buffer[65536];
    for (;;) {
        ssize_t got = read(from, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) return 0;
        for (ssize_t done = 0; done < got;) {
            ssize_t put = write(STDOUT_FILENO, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            done += put;
        }
    }
}

bool same_format(const WaveFormat& a, const WaveFormat& b)
{
    return a.channels == b.channels && a.samples_per_second == b.samples_per_second &&
           a.bits_per_sample == b.bits_per_sample;
}

}  // namespace

WaveFileOutputDevice::WaveFileOutputDevice(std::string path, std::size_t samples_per_poll)
    : path_(std::move(path)), samples_per_poll_(samples_per_poll ? samples_per_poll : 1)
{
}

WaveFileOutputDevice::~WaveFileOutputDevice() { discard(); }

int WaveFileOutputDevice::capabilities(WaveCapabilities& out)
{
    out.device_count = 1;
    out.formats = kFormat11025Mono8 | kFormat22050Mono8;
    return 0;
}

std::string WaveFileOutputDevice::failure_reason() const
{
    return error_ == 0 ? std::string() : Outcome::failure(error_, path_).reason();
}

void WaveFileOutputDevice::fail(int code)
{
    if (error_ == 0) error_ = code ? code : EIO;
}

void WaveFileOutputDevice::discard()
{
    kept_ = false;
    if (file_) sf_close(file_);
    file_ = nullptr;
    if (spool_) std::fclose(spool_);
    else if (fd_ >= 0) ::close(fd_);
    spool_ = nullptr;
    fd_ = -1;
    if (!partial_.empty()) ::unlink(partial_.c_str());
    partial_.clear();
    remove_truncated();
}

void WaveFileOutputDevice::remove_truncated()
{
    // Its earlier content went with the truncation; what is left is only a partial recording.
    if (truncated_in_place_) ::unlink(path_.c_str());
    truncated_in_place_ = false;
}

int WaveFileOutputDevice::open_stream(const WaveFormat& format)
{
    // The next transmission of the run goes on in the same file, after the one before.
    if (kept_ && same_format(format, format_)) {
        error_ = 0;
        opened_ = true;
        taken_frames_ = 0;
        if (clock_) opened_ms_ = clock_->milliseconds();
        return 0;
    }
    discard();
    error_ = 0;
    opened_ = false;
    if (format.bits_per_sample != 8 && format.bits_per_sample != 16) return EINVAL;
    // The file itself is made at the first sample: an open and close with nothing played in
    // between (the sound check's trial) must leave an earlier recording as it was.
    if (int code = writable(path_)) {
        fail(code);
        return code;
    }
    format_ = format;
    opened_ = true;
    taken_frames_ = 0;
    if (clock_) opened_ms_ = clock_->milliseconds();
    // A device or a pipe holds no recording to keep: it is opened at once, so that a failure
    // shows at the open.
    if (!to_stdout(path_) && !write_beside(path_)) {
        if (int code = open_file(format)) {
            discard();
            opened_ = false;
            fail(code);
            return code;
        }
    }
    return 0;
}

int WaveFileOutputDevice::open_file(const WaveFormat& format)
{
    if (format.bits_per_sample != 8 && format.bits_per_sample != 16) return EINVAL;
    if (to_stdout(path_)) {
        // A pipe cannot be rewound to write the final lengths into the header: the stream is
        // spooled and copied out once it is complete.
        spool_ = std::tmpfile();
        if (!spool_) return errno ? errno : EIO;
        fd_ = fileno(spool_);
    } else {
        if (write_beside(path_)) {
            // A file its owner made read-only is refused, as writing it in place would be.
            if (::access(path_.c_str(), F_OK) == 0 && ::access(path_.c_str(), W_OK) != 0) return errno;
            std::string name = path_ + ".XXXXXX";
            fd_ = ::mkostemp(name.data(), O_CLOEXEC);
            // A directory that takes no new file still lets an existing one be written in place.
            if (fd_ >= 0) {
                partial_ = name;
                if (::fchmod(fd_, mode_for(path_)) != 0) return errno;
            }
        }
        if (fd_ < 0) {
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (fd_ < 0) return errno;
            struct stat st {};
            truncated_in_place_ = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
        }
    }
    // A regular file is kept open after each transmission for the next one; a stream is one.
    appendable_ = !spool_ && write_beside(path_);
    SF_INFO info{};
    info.samplerate = static_cast<int>(format.samples_per_second);
    info.channels = format.channels;
    info.format = SF_FORMAT_WAV | (format.bits_per_sample == 8 ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_16);
    errno = 0;
    file_ = sf_open_fd(fd_, SFM_WRITE, &info, SF_FALSE);
    if (!file_) return errno ? errno : EIO;
    frame_bytes_ = static_cast<std::size_t>(format.channels) * (format.bits_per_sample / 8);
    return 0;
}

bool WaveFileOutputDevice::keep_for_next()
{
    // The lengths so far go into the header now, so that the file is whole between transmissions.
    sf_command(file_, SFC_UPDATE_HEADER_NOW, nullptr, 0);
    if (sf_error(file_) != SF_ERR_NO_ERROR) fail(EIO);
    if (error_ == 0 && fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) fail(errno);
    if (error_ == 0 && !partial_.empty()) {
        if (::rename(partial_.c_str(), path_.c_str()) != 0) fail(errno);
        else partial_.clear();
    }
    if (error_ != 0) return false;
    truncated_in_place_ = false;
    kept_ = true;
    return true;
}

long WaveFileOutputDevice::write_some(const uint8_t* from, std::size_t count)
{
    if (!opened_ || error_ != 0) return -1;
    if (!file_) {
        if (int code = open_file(format_)) {
            discard();
            fail(code);
            return -1;
        }
    }
    std::size_t n = std::min(count, samples_per_poll_ * frame_bytes_);
    if (clock_) {
        const uint64_t due = uint64_t{clock_->milliseconds() - opened_ms_} * format_.samples_per_second / 1000;
        if (due <= taken_frames_) return 0;
        n = std::min<std::size_t>(n, static_cast<std::size_t>(due - taken_frames_) * frame_bytes_);
    }
    errno = 0;
    sf_count_t put = sf_write_raw(file_, from, static_cast<sf_count_t>(n));
    if (put != static_cast<sf_count_t>(n)) {
        fail(errno);
        return -1;
    }
    taken_frames_ += n / frame_bytes_;
    return static_cast<long>(n);
}

int WaveFileOutputDevice::close_stream()
{
    if (!opened_) return error_ ? error_ : EBADF;
    opened_ = false;
    if (!file_) return error_;  // nothing was played: nothing is written
    if (appendable_ && error_ == 0 && keep_for_next()) return 0;
    kept_ = false;
    // sf_close writes the final lengths into the header.
    errno = 0;
    if (sf_close(file_) != 0) fail(errno);
    file_ = nullptr;
    if (error_ == 0 && fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) fail(errno);
    if (error_ == 0 && spool_) {
        if (int code = copy_to_stdout(fd_)) fail(code);
    }
    if (spool_) {
        std::fclose(spool_);
        spool_ = nullptr;
    } else if (::close(fd_) != 0) {
        fail(errno);
    }
    fd_ = -1;
    if (!partial_.empty()) {
        if (error_ == 0 && ::rename(partial_.c_str(), path_.c_str()) != 0) fail(errno);
        if (error_ != 0) ::unlink(partial_.c_str());
        partial_.clear();
    }
    if (error_ != 0) remove_truncated();
    truncated_in_place_ = false;
    return error_;
}

}  // namespace kavolin
