#pragma once
// Messages a benchmark discards, so that no output stands in its timing.
#include <string>

#include "station/messages.h"

namespace kavolin::bench {

class QuietMessages final : public Messages {
public:
    void error(const std::string&) override {}
    void warning(const std::string&) override {}
    void information(const std::string&) override {}
    bool confirm(const std::string&, bool) override { return true; }
};

}  // namespace kavolin::bench
