/*
 * Lets the command line run first; a status of zero or more ends the program, and a negative one
 * goes on to the windows.
 */
#include <cstdio>

#include "cli/command_line.h"
#if KAVOLIN_HAS_UI
#include "app/windowed_program_qt.h"
#endif

int main(int argc, char** argv)
{
    kavolin::CommandContext context;
    const int status = kavolin::run_command_line(argc, argv, &context);
    if (status >= 0) return status;
#if KAVOLIN_HAS_UI
    return kavolin::run_windowed_program(argc, argv, context);
#else
    std::fprintf(stderr, "kavolin: built without the windows; try 'kavolin --help'\n");
    return 1;
#endif
}
