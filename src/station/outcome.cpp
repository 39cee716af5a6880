#include "station/outcome.h"

#include <cerrno>
#include <system_error>

namespace kavolin {

Outcome Outcome::failure(int error_number, std::string subject)
{
    Outcome o;
    // A failure must never read as success, whatever number the caller had at hand.
    o.error_number_ = error_number != 0 ? error_number : EIO;
    o.subject_ = std::move(subject);
    return o;
}

Outcome Outcome::failure_because(std::string reason, std::string subject)
{
    Outcome o;
    o.words_ = reason.empty() ? std::string("failed") : std::move(reason);
    o.subject_ = std::move(subject);
    return o;
}

std::string Outcome::reason() const
{
    if (ok()) return {};
    // std::system_category's message is the thread-safe strerror.
    std::string text = !words_.empty() ? words_ : std::system_category().message(error_number_);
    if (!subject_.empty()) text += ": " + subject_;
    return text;
}

}  // namespace kavolin
