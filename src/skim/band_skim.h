#pragma once
// The skimmer beside the window's band scan: the call each signal is spotted as, for the Band
// pane, and the spots served to cluster clients while the operator has the server on. The
// frequencies come from the rig; without its reading the calls are shown and nothing is served.
#include <cstdint>
#include <string>

#include "skim/skimmer.h"
#include "skim/spot_server.h"

namespace kavolin {

struct Station;

constexpr const char* kDefaultSpotAddress = "127.0.0.1:7300";

struct BandSkim {
    Skimmer skimmer;
    SpotServer server;
    bool serve = false;                        // the operator's choice, kept in kavolin.conf
    std::string address = kDefaultSpotAddress;
    std::string failure;                       // why the server does not listen, as the system says
    uint64_t served = 0;                       // spots sent since it started
};

// After each block the band scan took: the signals read for calls, new spots served.
void skim_band(Station& s);
// The band scan has started afresh, or stopped: the skimmer starts afresh, the server follows
// the operator's choice while the scan runs.
void restart_band_skim(Station& s);
// The operator's choice; written to kavolin.conf. A server that cannot listen is told by
// spot_serving_text.
void set_spot_serving(Station& s, bool on);
// The call a signal of the band scan is spotted as; empty when none.
std::string band_signal_call(const Station& s, uint32_t signal_id);
// What the Band pane says beside the choice, UTF-8: where the spots are served, how many
// clients, or why they are not.
std::string spot_serving_text(Station& s, uint8_t langue);

}  // namespace kavolin
