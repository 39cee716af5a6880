// kavolin_man_page SOURCE.md VERSION OUT.1: writes the manual page of the command-line reference.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "cli/man_page.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: kavolin_man_page SOURCE.md VERSION OUT.1\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream source;
    source << in.rdbuf();
    // A failed open shows here, since in keeps its fail state. An empty source passes: the copy
    // runs through the buffer, and a copy of nothing marks source as failed, not in.
    if (!in) {
        std::fprintf(stderr, "kavolin_man_page: cannot read %s\n", argv[1]);
        return 1;
    }
    const kavolin::ManPageTitle title{"kavolin", "1", std::string("kavolin ") + argv[2],
                                      "amateur-radio RTTY terminal"};
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << kavolin::markdown_as_man_page(source.str(), title);
    // Closing writes out what is still buffered, so a full disk shows in the test below and the
    // partial page is removed.
    out.close();
    if (!out) {
        std::fprintf(stderr, "kavolin_man_page: cannot write %s\n", argv[3]);
        std::remove(argv[3]);
        return 1;
    }
    return 0;
}
