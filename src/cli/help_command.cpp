// `kavolin help [--markdown] [en|fr]`: the help text the windows show, on the terminal.
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "cli/command_line.h"
#include "cli/command_options.h"
#include "cli/help_text.h"
#include "settings/data_files.h"
#include "station/language.h"

namespace kavolin {

namespace {

// The terminal's height in lines, 0 when it does not say.
std::size_t terminal_rows()
{
    winsize size{};
    return ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_row : 0;
}

// A text longer than the screen goes through the reader's pager, as man does; false when the
// pager could not be started, for the text to go to the terminal itself.
bool page(const std::string& text)
{
    const char* pager = std::getenv("PAGER");
    const std::string command = pager && *pager ? pager : "less -R";
    // A PAGER=less of the reader's would show the bold marks as text; man leaves LESS alone
    // when the reader set it, and so does this.
    ::setenv("LESS", "R", 0);
    std::FILE* pipe = ::popen(command.c_str(), "w");
    if (!pipe) return false;
    // A pager left before the end must not end this program by SIGPIPE.
    void (*previous)(int) = std::signal(SIGPIPE, SIG_IGN);
    std::fwrite(text.data(), 1, text.size(), pipe);
    const int status = ::pclose(pipe);
    std::signal(SIGPIPE, previous);
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
}

}  // namespace

int run_help_command(const CommandContext&, const CommandArgs& args)
{
    const char* usage = command_usage("help");
    bool markdown = false;
    const auto take_markdown = [&markdown](const CommandArgs& a, std::size_t& i, std::string&) {
        if (a[i] != "--markdown") return false;
        markdown = true;
        return true;
    };
    CommandOptions o;
    if (!parse_command_options(args, kOperands, usage, o, take_markdown)) return 2;
    uint8_t langue = kEnglish;
    if (o.operands.size() == 1 && o.operands[0] == "fr") langue = kFrench;
    else if (o.operands.size() > 1 || (o.operands.size() == 1 && o.operands[0] != "en")) {
        print_usage_error("help takes en or fr", usage);
        return 2;
    }
    const std::filesystem::path file = help_file(langue);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in || text.str().empty()) {
        std::fprintf(stderr, "kavolin: cannot read the help file %s\n", file.c_str());
        return 1;
    }
    // Markdown is for a file or another program; a reader at a terminal gets the text.
    if (markdown || !::isatty(STDOUT_FILENO)) {
        std::fputs(text.str().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    const char* term = std::getenv("TERM");
    const bool dumb = !term || std::string(term) == "dumb";
    const std::string shown =
        markdown_as_plain_text(text.str(), dumb ? TerminalStyle::plain : TerminalStyle::bold_and_underline);
    const std::size_t rows = terminal_rows();
    if (rows > 0 && static_cast<std::size_t>(std::count(shown.begin(), shown.end(), '\n')) >= rows && page(shown))
        return 0;
    std::fputs(shown.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace kavolin
