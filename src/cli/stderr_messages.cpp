/*
 * Writes the station's messages to standard error, flushed one by one, for commands without
 * windows; a question is printed too, but its answer is fixed beforehand.
 */
#include "station/messages.h"

#include <cstdio>

namespace kavolin {

namespace {
void print(const char* prefix, const std::string& text)
{
    std::fprintf(stderr, "kavolin: %s%s\n", prefix, text.c_str());
    std::fflush(stderr);
}
}  // namespace

void StderrMessages::error(const std::string& text) { print("", text); }
void StderrMessages::warning(const std::string& text) { print("", text); }
void StderrMessages::information(const std::string& text) { print("", text); }

// Waits for no input: the caller gets answer_ whatever was asked.
bool StderrMessages::confirm(const std::string& text, bool)
{
    print("", text);
    return answer_;
}

}  // namespace kavolin
