#pragma once
// The station a command runs on: boxes on standard error, the system clock, the --dir folder.
#include <cstdint>
#include <string>

#include "cli/command_line.h"
#include "settings/own_settings.h"
#include "station/clock.h"
#include "station/language.h"
#include "station/messages.h"
#include "station/station.h"

namespace kavolin {

struct CommandStation {
    // `langue` 0 leaves the language to the configuration, as at start-up.
    explicit CommandStation(const CommandContext& context, uint8_t langue = kEnglish) : station(messages, clock)
    {
        station.directory = context.directory;
        station.Langue = langue;
        station.station_overrides = context.station;
        station.contest.overrides = context.contest;
        apply_contest_overrides(station.contest);
    }
    // kavolin.conf's station setup with the command line's options over it: keying, rig, ports.
    void use_station_settings()
    {
        use_own_settings();
        apply_station_settings(station);
    }
    // kavolin.conf alone (the contest in force, the decoder), the command line's options over it.
    void use_own_settings()
    {
        if (const std::string notice = read_own_settings(station); !notice.empty()) messages.warning(notice);
    }
    CommandStation(const CommandStation&) = delete;
    CommandStation& operator=(const CommandStation&) = delete;

    StderrMessages messages;
    SystemClock clock;
    Station station;
};

}  // namespace kavolin
