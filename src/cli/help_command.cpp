// `kavolin help [--markdown] [en|fr]`: the help text the windows show, on the terminal.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "cli/command_line.h"
#include "cli/command_options.h"
#include "cli/help_text.h"
#include "settings/data_files.h"
#include "station/language.h"

namespace kavolin {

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
    const bool plain = !markdown && ::isatty(STDOUT_FILENO);
    std::fputs(plain ? markdown_as_plain_text(text.str()).c_str() : text.str().c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace kavolin
