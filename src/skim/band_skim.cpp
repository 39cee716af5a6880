/*
 * Runs the skimmer over the signals of the band scan and publishes the spots it finds through a
 * server. One helper starts or stops that server from the operator's choice and the presence of a
 * band scan; it runs when the choice changes and when the scan restarts, not on each block. The
 * rig's reading gives the dial, without which no spot is published.
 */
#include "skim/band_skim.h"

#include <chrono>

#include "rig/rig_frequency.h"
#include "settings/own_settings.h"
#include "skim/spot_line.h"
#include "station/callsign.h"
#include "station/language.h"
#include "station/station.h"

namespace kavolin {

namespace {

// Where the audio's tones are on the air, from the rig's last reading.
bool rig_dial(const Station& s, Dial& dial)
{
    // Each early return leaves the caller's dial as it was; a mode for which sideband_of gives 0
    // counts as no reading.
    if (!s.rig) return false;
    const RigControl::Snapshot r = s.rig->latest();
    if (!r.valid) return false;
    const int side = sideband_of(r.reading.mode);
    if (side == 0) return false;
    dial = {r.reading.dial_hz / 1000, side < 0};
    return true;
}

std::string spotter(const Station& s)
{
    const std::string& call = s.personal.fields[kMyCall];
    return is_callsign(call) ? upper_callsign(call) : "NOCALL";
}

// A server already running is left alone, so a changed address or callsign in its options takes
// effect only after a stop and a new start.
void follow_choice(Station& s)
{
    BandSkim& k = s.band_skim;
    const bool wanted = k.serve && s.band;
    if (!wanted) {
        k.server.stop();
        k.failure.clear();
        return;
    }
    if (k.server.running()) return;
    SpotServerOptions o;
    std::string problem;
    if (!parse_serve_address(k.address, o.host, o.port, problem)) {
        k.failure = problem;
        return;
    }
    o.node_call = spotter(s);
    const Outcome started = k.server.start(o);
    k.failure = started ? std::string() : started.reason();
    k.served = 0;
}

}  // namespace

void skim_band(Station& s)
{
    if (!s.band) return;
    BandSkim& k = s.band_skim;
    Dial dial;
    const bool on_air = rig_dial(s, dial);
    // Set before look on each block, so the skimmer works with the current reading, or with a
    // default Dial when there is none.
    k.skimmer.set_dial(dial);
    const auto utc = std::chrono::duration_cast<std::chrono::seconds>(s.clock.utc_now().time_since_epoch()).count();
    // The look is made even when nothing can be served, because band_signal_call reads its calls
    // from the skimmer. Spots returned on such a block are dropped here, not queued.
    const std::vector<Spot> spots = k.skimmer.look(s.band->on_air(), utc);
    // Without the rig's frequency a spot would name a wrong one: the calls are shown, no more.
    if (!on_air || !k.server.running()) return;
    for (const Spot& spot : spots) {
        k.server.publish(spot_line(spotter(s), spot));
        ++k.served;
    }
}

void restart_band_skim(Station& s)
{
    s.band_skim.skimmer = Skimmer();
    follow_choice(s);
}

void set_spot_serving(Station& s, bool on)
{
    // Set first, since follow_choice reads it to decide between starting and stopping.
    s.band_skim.serve = on;
    (void)write_own_setting(s, "spot_server");
    follow_choice(s);
}

std::string band_signal_call(const Station& s, uint32_t signal_id) { return s.band_skim.skimmer.call_of(signal_id); }

// The order of the tests decides the text: nothing when the choice is off, then a failure's
// reason, then nothing while no server runs.
std::string spot_serving_text(Station& s, uint8_t langue)
{
    const BandSkim& k = s.band_skim;
    if (!k.serve) return {};
    if (!k.failure.empty()) return std::string(choose(langue, "Not served: ", "Non servis : ")) + k.failure;
    if (!k.server.running()) return {};
    Dial dial;
    const std::string where = k.server.address();
    const std::string clients = std::to_string(k.server.clients());
    if (!rig_dial(s, dial))
        return choose(langue, "On ", "Sur ") + where + choose(langue, ", waiting for the rig's frequency", ", en attente de la fréquence du poste");
    return choose(langue, "On ", "Sur ") + where + ", " + clients + " client(s)";
}

}  // namespace kavolin
