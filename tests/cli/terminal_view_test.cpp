// The terminal's receive pane holding a copy until it reads, then showing it as decoded.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "cli/terminal_view.h"

namespace kavolin {
namespace {

std::string written(std::FILE* f)
{
    std::fflush(f);
    std::string text(static_cast<std::size_t>(std::ftell(f)), '\0');
    std::rewind(f);
    text.resize(std::fread(text.data(), 1, text.size(), f));
    std::fseek(f, 0, SEEK_END);
    return text;
}

TEST(TerminalView, HeldCharactersAreWrittenOnceReleasedAndTheRestAsTheyCome)
{
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    TerminalView view(f);
    std::string copy;
    view.held = &copy;
    view.release = [](std::string_view held) { return held.size() == 3; };
    view.received_character('C');
    view.received_character(13);
    view.end_text();  // nothing is written while held, not even the line's end
    EXPECT_EQ(written(f), "");
    view.received_character('Q');
    EXPECT_EQ(written(f), "C\nQ");
    EXPECT_EQ(view.held, nullptr);
    view.received_character(0xC9);  // É, as UTF-8
    view.end_text();                // a file gets its last line ended
    EXPECT_EQ(written(f), "C\nQ\xC3\x89\n");
    EXPECT_EQ(view.shown, 4u);
    std::fclose(f);
}

}  // namespace
}  // namespace kavolin
