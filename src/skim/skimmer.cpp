/*
 * Turns the text of received signals into spots and remembers what it has spotted and heard. A
 * look first drops expired spots, then searches changed text for calling stations and reports
 * those that spotted_lately does not find in recent_. The call last found on a signal is kept in
 * read_, from where it reaches heard_ through note_heard and callers through call_of. read_ is
 * rebuilt on every look, so a signal that has left its channel is forgotten there.
 */
#include "skim/skimmer.h"

#include <algorithm>
#include <cmath>

#include "skim/calling_station.h"

namespace kavolin {

bool Skimmer::spotted_lately(const Spot& s) const
{
    // Age is not tested here: look must have dropped expired spots first. For the same call,
    // 14083.00 and 14083.06 kHz are 60 Hz apart and match.
    return std::any_of(recent_.begin(), recent_.end(), [&](const Spot& r) {
        return r.call == s.call && std::abs(r.rf_khz - s.rf_khz) * 1000 < kSameStationHz;
    });
}

void Skimmer::note_heard(const BandSignal& signal, const std::string& call)
{
    constexpr double kSameSignalKhz = 0.05;
    constexpr std::size_t kMostHeard = 1000;
    const double rf = dial_.rf_khz(signal.mark_hz);
    auto same = std::find_if(heard_.begin(), heard_.end(), [&](const Heard& h) {
        return h.speed.speed == signal.speed.speed && std::abs(h.rf_khz - rf) < kSameSignalKhz;
    });
    if (same == heard_.end()) {
        if (heard_.size() == kMostHeard) heard_.erase(heard_.begin());
        heard_.push_back({rf, signal.speed, signal.snr_db, call});
        return;
    }
    // The entry keeps the frequency first heard, so a drifting signal gets a new entry once it is
    // 50 Hz off.
    same->snr_db = std::max(same->snr_db, signal.snr_db);
    if (!call.empty()) same->call = call;
}

std::vector<Spot> Skimmer::look(const std::vector<const BandSignal*>& on_air, int64_t utc_seconds, uint32_t channel)
{
    std::vector<Spot> found;
    std::erase_if(recent_, [&](const Spot& s) { return utc_seconds - s.utc_seconds >= kRespotSeconds; });
    std::vector<Read> still;
    for (const BandSignal* signal : on_air) {
        auto was = std::find_if(read_.begin(), read_.end(), [&](const Read& r) { return r.channel == channel && r.id == signal->id; });
        Read r = was != read_.end() ? *was : Read{channel, signal->id, 0, {}, {}};
        const std::string& text = signal->text;
        const std::string tail = text.substr(text.size() - std::min<std::size_t>(text.size(), 16));
        // Until its SNR is known, its text is left as unread.
        const bool measured = signal->snr_seconds >= kSnrSeconds;
        // Size alone misses a change when as many characters are cut from the front as arrive at
        // the end; the tail can still show it.
        if (measured && (was == read_.end() || r.size != text.size() || r.tail != tail)) {
            r.size = text.size();
            r.tail = tail;
            const std::string_view recent = std::string_view(text).substr(text.size() - std::min(text.size(), kTextRead));
            for (const std::string& call : calling_stations(recent)) {
                Spot s{call, dial_.rf_khz(signal->mark_hz), signal->snr_db, signal->speed, utc_seconds, signal->id};
                if (!spotted_lately(s)) {
                    recent_.push_back(s);
                    found.push_back(s);
                    ++spots_made_;
                }
                // Kept even when the spot is held back as a repeat, so call_of still answers.
                r.call = call;
            }
            note_heard(*signal, r.call);
        }
        still.push_back(std::move(r));
    }
    // The other channels' signals stay as they were.
    for (Read& r : read_)
        if (r.channel != channel) still.push_back(std::move(r));
    read_ = std::move(still);
    return found;
}

std::string Skimmer::call_of(uint32_t signal_id, uint32_t channel) const
{
    for (const Read& r : read_)
        if (r.channel == channel && r.id == signal_id) return r.call;
    return {};
}

}  // namespace kavolin
