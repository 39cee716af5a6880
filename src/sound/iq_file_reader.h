#pragma once
// A wideband receiver's recording: two channels, I then Q, at the rate it was made, read as
// float frames a block at a time (a file or a WAV stream on standard input).
#include <cstddef>
#include <string>

struct sf_private_tag;

namespace kavolin {

class IqFileReader {
public:
    // "-" reads standard input. On failure error() says what is wrong with the file.
    explicit IqFileReader(const std::string& path);
    ~IqFileReader();
    IqFileReader(const IqFileReader&) = delete;
    IqFileReader& operator=(const IqFileReader&) = delete;

    bool ok() const { return file_ != nullptr; }
    const std::string& error() const { return error_; }
    int rate() const { return rate_; }
    // Up to `frames` frames, interleaved, into `to`; fewer only at the end or on a read error.
    std::size_t read(float* to, std::size_t frames);
    bool failed() const { return failed_; }

private:
    sf_private_tag* file_ = nullptr;
    std::string error_;
    int rate_ = 0;
    bool failed_ = false;
};

}  // namespace kavolin
