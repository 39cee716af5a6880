#pragma once
// The receive pane on a terminal: decoded characters on standard output as UTF-8, a carriage
// return as a new line. Nothing else is shown.
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "console/rxtx_view.h"

namespace kavolin {

class TerminalView final : public RxTxView {
public:
    explicit TerminalView(std::FILE* to = stdout) : to_(to) {}
    void received_character(uint8_t ch) override;
    // Ends a last line left open, so that the shell's prompt starts a line of its own: on a
    // terminal or in a file, never into a pipe, whose reader takes the text exactly as decoded.
    // A terminal's echo of Ctrl-C leaves its line open too.
    void end_text(bool interrupted = false);

    bool muted = false;  // characters are dropped while set
    // While set, characters are kept there instead of written; once `release` says the text
    // held is enough, it is written and the rest follows as decoded.
    std::string* held = nullptr;
    std::function<bool(std::string_view)> release;
    std::size_t shown = 0;  // characters written

private:
    void write(uint8_t ch);

    std::FILE* to_;
    bool mid_line_ = false;
};

}  // namespace kavolin
