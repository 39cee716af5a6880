// `kavolin rig`: what the rig of the station setup (or of --rig) says: its frequency and mode.
#include <cstdio>
#include <string>

#include "cli/command_line.h"
#include "cli/command_options.h"
#include "cli/command_station.h"
#include "cli/live_station.h"
#include "rig/hamlib_rig.h"
#include "rig/rig_frequency.h"
#include "station/station.h"

namespace kavolin {

// Returns 2 for wrong options and 1 when no rig is set or it does not answer.
int run_rig_command(const CommandContext& context, const CommandArgs& args)
{
    CommandOptions o;
    if (!parse_command_options(args, 0, command_usage("rig"), o)) return 2;
    CommandStation command(context);
    Station& s = command.station;
    command.use_station_settings();
    // The settings have been applied by now, so a null rig means that neither they nor the options
    // gave one.
    if (!s.rig) {
        std::fprintf(stderr, "kavolin: no rig is set: choose one in the station setup window, or give "
                             "--rig MODEL --rig-port PORT ('rigctl -l' lists the models)\n");
        return 1;
    }
    RigReading r;
    std::string error;
    if (!s.rig->read(r, error)) {
        std::fprintf(stderr, "kavolin: %s\n", error.c_str());
        print_rig_hint(s.station, error);
        return 1;
    }
    // The reading alone goes to standard output, the complaints to standard error, so that a
    // script can take the line as it is.
    std::printf("%s kHz %s\n", khz_text(r.dial_hz).c_str(), r.mode.c_str());
    return 0;
}

}  // namespace kavolin
