/*
 * Opens a recording through libsndfile, keeps the handle only when it has two channels, and hands
 * out float frames until the end or an error.
 */
#include "sound/iq_file_reader.h"

#include <sndfile.h>
#include <unistd.h>

namespace kavolin {

IqFileReader::IqFileReader(const std::string& path)
{
    SF_INFO info{};
    // The final 0 leaves standard input open when the handle is closed.
    SNDFILE* f = path == "-" ? sf_open_fd(STDIN_FILENO, SFM_READ, &info, 0) : sf_open(path.c_str(), SFM_READ, &info);
    const std::string name = path == "-" ? "standard input" : path;
    if (!f) {
        // Without a handle, libsndfile reports the last failed open.
        error_ = name + ": " + sf_strerror(nullptr);
        return;
    }
    if (info.channels != 2) {
        error_ = name + ": an I/Q recording has two channels, I and Q; this one has " + std::to_string(info.channels);
        sf_close(f);
        return;
    }
    file_ = f;
    rate_ = info.samplerate;
}

IqFileReader::~IqFileReader()
{
    if (file_) sf_close(file_);
}

// Needs ok(), and room for two floats per frame in `to`.
std::size_t IqFileReader::read(float* to, std::size_t frames)
{
    const sf_count_t n = sf_readf_float(file_, to, static_cast<sf_count_t>(frames));
    // A short count alone may just be the end.
    if (n < static_cast<sf_count_t>(frames) && sf_error(file_) != SF_ERR_NO_ERROR) failed_ = true;
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

}  // namespace kavolin
