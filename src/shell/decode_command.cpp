#include "shell/command_line.h"

#include <cstdio>

namespace kavolin {

int run_decode_command(const CommandContext&, const CommandArgs&)
{
    std::fprintf(stderr, "kavolin: decode is not built yet\n");
    return 1;
}

}  // namespace kavolin
