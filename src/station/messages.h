#pragma once
// Message boxes. Texts are UTF-8; data shown inside them is converted before the call.
#include <string>

namespace kavolin {

class Messages {
public:
    virtual ~Messages() = default;
    // Modal box with the error icon and one OK button.
    virtual void error(const std::string& text) = 0;
    // Modal box with the warning icon and one OK button.
    virtual void warning(const std::string& text) = 0;
    // Modal box with the information icon and one OK button.
    virtual void information(const std::string& text) = 0;
    // OK / Cancel; true only for OK. `error_icon` picks the error icon over the question one.
    virtual bool confirm(const std::string& text, bool error_icon = false) = 0;
};

// The command line's boxes: every text on standard error, confirmations answered by `answer`.
class StderrMessages final : public Messages {
public:
    explicit StderrMessages(bool answer = false) : answer_(answer) {}
    void error(const std::string& text) override;
    void warning(const std::string& text) override;
    void information(const std::string& text) override;
    bool confirm(const std::string& text, bool error_icon) override;

private:
    bool answer_;
};

}  // namespace kavolin
