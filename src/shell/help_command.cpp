// `kavolin help [en|fr]`: the help text the windows show, on the terminal.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "shell/command_line.h"
#include "shell/command_options.h"
#include "shell/data_files.h"
#include "shell/language.h"

namespace kavolin {

// Without an argument the help is in English. Returns 2 for a wrong argument and 1 when the text
// cannot be read or written out.
int run_help_command(const CommandContext&, const CommandArgs& args)
{
    uint8_t langue = kEnglish;
    if (args.size() == 1 && args[0] == "fr") langue = kFrench;
    else if (args.size() > 1 || (args.size() == 1 && args[0] != "en")) {
        print_usage_error("help takes en or fr", command_usage("help"));
        return 2;
    }
    const std::filesystem::path file = help_file(langue);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that did not open fails the stream; an empty one is caught by the text's length.
    if (!in || text.str().empty()) {
        std::fprintf(stderr, "kavolin: cannot read the help file %s\n", file.c_str());
        return 1;
    }
    std::fputs(text.str().c_str(), stdout);
    // Output is buffered, so a full disk may show only at the flush.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace kavolin
