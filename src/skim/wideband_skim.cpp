/*
 * Runs wideband I/Q through the channeliser and passes a channel's audio to the scan with the same
 * index, whose signals then go to the one shared skimmer. The order of scans_ therefore has to
 * match the channel numbers.
 */
#include "skim/wideband_skim.h"

namespace kavolin {

WidebandSkim::WidebandSkim(double rate, double centre_khz, bool swap_iq, const BandOptions& options)
    : channeliser_(rate), centre_khz_(centre_khz), swap_(swap_iq)
{
    BandOptions o = options;
    o.rate = Channeliser::kChannelRate;
    o.keep_copies = false;
    for (std::size_t c = 0; c < channeliser_.channels(); ++c) {
        scans_.push_back(std::make_unique<BandScan>());
        scans_.back()->set_up(o);
    }
}

void WidebandSkim::push(const float* iq, std::size_t frames, int64_t utc_seconds, std::vector<Spot>& spots)
{
    if (swap_) {
        swapped_.resize(2 * frames);
        for (std::size_t i = 0; i < frames; ++i) {
            swapped_[2 * i] = iq[2 * i + 1];
            swapped_[2 * i + 1] = iq[2 * i];
        }
        iq = swapped_.data();
    }
    channeliser_.push(iq, frames, [&](std::size_t c, const float* audio, std::size_t n) {
        BandScan& scan = *scans_[c];
        scan.push(audio, n);
        // The shared skimmer holds one dial, so it must be set before look: with a centre of 14080
        // kHz and zero_hz at 3000, an audio tone of 1000 Hz lies at 14084 kHz.
        skimmer_.set_dial({centre_khz_ + channeliser_.zero_hz(c) / 1000, false});
        for (Spot& s : skimmer_.look(scan.on_air(), utc_seconds, static_cast<uint32_t>(c))) spots.push_back(std::move(s));
    });
}

std::size_t WidebandSkim::signals_on_air() const
{
    std::size_t n = 0;
    for (const auto& scan : scans_) n += scan->on_air().size();
    return n;
}

}  // namespace kavolin
