/*
 * Runs the command line and returns its status; a negative status instead prints a hint and exits
 * with 1.
 */
#include <cstdio>

#include "shell/command_line.h"

int main(int argc, char** argv)
{
    int status = kavolin::run_command_line(argc, argv);
    if (status >= 0) return status;
    std::fprintf(stderr, "kavolin: the windowed program is not built yet; try 'kavolin --help'\n");
    return 1;
}
