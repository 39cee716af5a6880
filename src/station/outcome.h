#pragma once
// What an operation on a file, the log or the rig gives back: success, or the failure with the
// system's own reason and what it concerned. The caller must look at it ([[nodiscard]]); the
// operator's message comes first as the system words it, our line with reason() after it.
#include <string>
#include <utility>

namespace kavolin {

class [[nodiscard]] Outcome {
public:
    Outcome() = default;  // success

    // A failure the system names by its error number (errno), about `subject` (a path, a port).
    static Outcome failure(int error_number, std::string subject = {});
    // A failure that only words describe (a rig library's answer, a refused header).
    static Outcome failure_because(std::string reason, std::string subject = {});

    bool ok() const { return error_number_ == 0 && words_.empty(); }
    explicit operator bool() const { return ok(); }
    int error_number() const { return error_number_; }
    const std::string& subject() const { return subject_; }
    // "No such file or directory: /home/op/rtty/x.adi"; empty on success.
    std::string reason() const;

private:
    int error_number_ = 0;
    std::string words_;
    std::string subject_;
};

}  // namespace kavolin
