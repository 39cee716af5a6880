#include "shell/terminal_view.h"

#include <string>

#include "shell/cp1252.h"

namespace kavolin {

void TerminalView::received_character(uint8_t ch)
{
    if (muted) return;
    ++shown;
    if (ch == 13) {
        std::fputc('\n', to_);
    } else {
        const char byte = static_cast<char>(ch);
        const std::string text = cp1252_to_utf8(std::string_view(&byte, 1));
        std::fwrite(text.data(), 1, text.size(), to_);
    }
    // Shown as it is decoded, also when standard output is a pipe.
    std::fflush(to_);
}

}  // namespace kavolin
