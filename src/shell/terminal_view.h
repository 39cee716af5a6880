#pragma once
// The receive pane on a terminal: decoded characters on standard output as UTF-8, a carriage
// return as a new line. Nothing else is shown.
#include <cstddef>
#include <cstdio>

#include "console/rxtx_view.h"

namespace kavolin {

class TerminalView final : public RxTxView {
public:
    explicit TerminalView(std::FILE* to = stdout) : to_(to) {}
    void received_character(uint8_t ch) override;

    bool muted = false;  // characters are dropped while set
    std::size_t shown = 0;  // characters written

private:
    std::FILE* to_;
};

}  // namespace kavolin
