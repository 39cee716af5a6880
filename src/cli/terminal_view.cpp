/*
 * Writes decoded bytes to the output stream as UTF-8, or collects them in the caller's string
 * while `held` is set. Once `release` accepts the collected text, it is written in one go and
 * later bytes go straight out. The line state noted for each byte tells end_text whether a closing
 * newline is needed.
 */
#include "cli/terminal_view.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "station/cp1252.h"

namespace kavolin {

void TerminalView::received_character(uint8_t ch)
{
    if (muted) return;
    ++shown;
    mid_line_ = ch != 13;
    if (!held) {
        write(ch);
        return;
    }
    held->push_back(static_cast<char>(ch));
    if (!release || !release(*held)) return;
    // Taken out before `held` is dropped: the string is the caller's, and is left empty.
    const std::string text = std::move(*held);
    held->clear();
    held = nullptr;
    for (const char c : text) write(static_cast<uint8_t>(c));
}

void TerminalView::write(uint8_t ch)
{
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

void TerminalView::end_text(bool interrupted)
{
    if (held) return;
    const int fd = ::fileno(to_);
    const bool terminal = ::isatty(fd);
    struct stat st {};
    const bool file = !terminal && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!(mid_line_ && (terminal || file)) && !(interrupted && terminal)) return;
    std::fputc('\n', to_);
    std::fflush(to_);
    mid_line_ = false;
}

}  // namespace kavolin
