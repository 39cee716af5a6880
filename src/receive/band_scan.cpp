#include "receive/band_scan.h"

#include <algorithm>
#include <cmath>

#include "receive/band_filter.h"
#include "receive/deep_decoder.h"

namespace kavolin {

namespace {

constexpr double kShifts[] = {170, 200, 425, 850};  // Hz
constexpr double kShiftTolerance = 12;              // Hz either way, the two peaks measured
constexpr double kLowestHz = 200, kHighestHz = 2500;

constexpr double kPeakOverFloor = 6;     // a tone's power over the band's floor
constexpr double kToneImbalance = 100;   // the two tones' powers at most 20 dB apart
constexpr double kPresentOverFloor = 4;  // a followed signal's tone is still there,
constexpr float kOwnLevelShare = 0.05f;  // and within 13 dB of the signal's level: a fade of one tone leaves the other
constexpr float kLevelWeight = 0.05f;    // a signal's level follows it over a couple of seconds
constexpr double kFloorQuantile = 0.25;  // the band's floor: most of it is noise

constexpr std::size_t kHistory = std::size_t{1} << 17;  // samples kept, about six seconds
constexpr double kAnalysisSeconds = 1.2;  // the stretch whose keying tells a signal
constexpr double kBackContrast = 2.5;     // the tone on over the one off where a pair shows (noise: about 1.9)
constexpr double kLeadSeconds = 0.15;     // a new decoder starts this far before its signal's keying
constexpr double kShadowNearBits = 0.25; // a product's edges lie this close to its signal's
constexpr double kShadowReachHz = 800;    // splatter and products lie this close to their signal
constexpr double kShadowShare = 0.5;      // of a pair's edges at another signal's
constexpr double kShadowOverChance = 0.3;
constexpr float kShadowWeaker = 2;        // a product is weaker than its signal, by this at least
constexpr double kSilenceSeconds = 6;     // a signal gone this long is dropped
constexpr double kFlushSeconds = 1;       // the tones gone this long, what a decoder holds is shown
constexpr double kAfterHeardSeconds = 1.5; // characters still come this long after it was last heard
constexpr double kMuteSeconds = 4;        // on the air but copying nothing: its keying is looked at again
constexpr int kSureOfSense = 4;           // runs that must tell the other sense before it is taken
constexpr double kRetrySeconds = 0.7;     // a pair found not keyed is looked at again after this,
constexpr double kRejectSeconds = 4;      // twice as long each time it is still not, up to this
constexpr double kWanderHz = 30;          // a decoder's tuning this far from the scan's has lost its signal
constexpr double kRetuneSeconds = 2;      // a decoder set up again is left this long to find it
constexpr double kClaimHz = 30;           // around a followed signal's tones, no other is looked for
constexpr double kSameSignalHz = 15;      // copies this close, at the same speed, are one signal
constexpr int kFramesBetweenSearches = 4; // about a third of a second
constexpr int kCandidatesPerSearch = 3;
// A decoder hears its two tones and this many bauds beyond each: their keying, little of a
// neighbour.
constexpr double kBandMarginBauds = 1.5;
constexpr std::size_t kMostSignals = 16;
constexpr std::size_t kTextKept = 1000;
constexpr double kNoiseBandHz = 2500;     // the SNR's noise is counted in an SSB channel's width
constexpr double kNoiseQuantile = 0.1;
constexpr double kNoiseOverQuantile = 1.26;  // the noise's mean over that quantile, on the spectrum's average
constexpr int kSnrSettlingFrames = 6;     // the spectrum's averaging length   // characters of each signal when copies are not kept

}  // namespace

struct BandScan::Followed {
    BandSignal signal;
    double told_mark = 0, told_space = 0;  // Hz, before the decoder's tuning
    BandFilter filter;
    std::unique_ptr<DeepDecoder> decoder;
    int64_t last_heard = 0;      // sample position: a tone of it last stood out
    float level = 0;             // power of its stronger tone while it is heard
    double over_noise = 0;       // power ratio, averaged over the frames it is heard in
    int heard_frames = 0;
    bool flushed = false;        // what the decoder held has been shown since it went
    int64_t last_character = 0;
    int64_t looked_again = 0;
    int64_t retuned = 0;         // when its decoder was last set up
};

const char* band_speed_name(const BandSpeed& s)
{
    switch (s.speed) {
    case 50: return "50";
    case 75: return "75";
    case 100: return "100";
    default: return "45.45";
    }
}

BandScan::BandScan() : history_(kHistory), history_mask_(kHistory - 1) {}
BandScan::~BandScan() = default;

void BandScan::set_up(const BandOptions& options)
{
    options_ = options;
    spectrum_ = BandSpectrum(options.rate);
    std::fill(history_.begin(), history_.end(), 0.0f);
    pushed_ = 0;
    floor_ = 0;
    frames_ = 0;
    rejected_.clear();
    for (auto& f : followed_) spare_.push_back(std::move(f->decoder));
    followed_.clear();
    finished_.clear();
    shown_.clear();
    next_id_ = 1;
    ++changes_;
}

void BandScan::push(const uint8_t* samples, std::size_t n)
{
    // Centred on 128, so that the silence a card delivers is exactly zero.
    for (std::size_t i = 0; i < n; ++i) push_sample(static_cast<float>(samples[i]) - 128.0f);
}

void BandScan::push(const float* samples, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) push_sample(samples[i]);
}

void BandScan::push_sample(float x)
{
    history_[static_cast<std::size_t>(pushed_) & history_mask_] = x;
    ++pushed_;
    for (auto& f : followed_) {
        if (f->decoder->push(f->filter.push(x))) take_characters(*f);
    }
    if (spectrum_.push(x)) scan();
}

void BandScan::take_characters(Followed& f)
{
    uint8_t ch;
    while (f.decoder->take_character(ch)) {
        // A decoder whose signal has gone may still find frames in what a neighbour leaves in
        // its band: it copies only while its signal is heard, and the moment after.
        if (pushed_ - f.last_heard > static_cast<int64_t>(kAfterHeardSeconds * options_.rate)) continue;
        f.signal.text += static_cast<char>(ch);
        if (!options_.keep_copies && f.signal.text.size() > 2 * kTextKept) f.signal.text.erase(0, f.signal.text.size() - kTextKept);
        f.last_character = pushed_;
        ++changes_;
        // Where the signal was when it last copied: after it ends the tuning wanders in the noise.
        const double offset = f.decoder->tuning_offset();
        f.signal.mark_hz = f.told_mark + offset;
        f.signal.space_hz = f.told_space + offset;
    }
}

void BandScan::finish()
{
    for (auto& f : followed_) {
        f->decoder->flush();
        take_characters(*f);
    }
    update_shown();
}

const float* BandScan::stretch(int64_t first, std::size_t n)
{
    scratch_.resize(n);
    for (std::size_t i = 0; i < n; ++i) scratch_[i] = history_[(static_cast<std::size_t>(first) + i) & history_mask_];
    return scratch_.data();
}

const float* BandScan::recent(std::size_t n) { return stretch(pushed_ - static_cast<int64_t>(n), n); }

float BandScan::tone_power(const std::vector<float>& p, double hz) const
{
    const auto centre = static_cast<long>(std::lround(hz / spectrum_.bin_hz()));
    float strongest = 0;
    for (long k = centre - 2; k <= centre + 2; ++k)
        if (k > 0 && k < static_cast<long>(p.size())) strongest = std::max(strongest, p[static_cast<std::size_t>(k)]);
    return strongest;
}

bool BandScan::heard(const Followed& f, double hz) const
{
    // Out of the noise, and not a mere fraction of the signal's own level: what a stronger
    // neighbour leaves at a tone of a signal that has gone does not keep it on the air.
    return tone_power(spectrum_.recent_power(), hz) > std::max(kPresentOverFloor * floor_, static_cast<double>(kOwnLevelShare * f.level));
}

double BandScan::power_over_noise(const Followed& f) const
{
    const std::vector<float>& p = spectrum_.power();
    const double bin = spectrum_.bin_hz();
    const double offset = f.decoder->tuning_offset();
    const double margin = kBandMarginBauds * f.signal.speed.baud;
    const double low = std::min(f.told_mark, f.told_space) + offset - margin;
    const double high = std::max(f.told_mark, f.told_space) + offset + margin;
    const auto first = static_cast<std::size_t>(std::max(1.0, std::floor(low / bin)));
    const auto last = std::min(static_cast<std::size_t>(std::ceil(high / bin)), p.size() - 1);
    const double noise = noise_;
    double signal = 0;
    for (std::size_t k = first; k <= last; ++k) signal += p[k] - noise;
    return std::max(signal, 0.0) / (noise * kNoiseBandHz / bin);
}

void BandScan::scan()
{
    const std::vector<float>& p = spectrum_.power();
    const auto first = static_cast<std::size_t>(kLowestHz / spectrum_.bin_hz());
    const auto last = static_cast<std::size_t>(kHighestHz / spectrum_.bin_hz());
    sorted_.assign(p.begin() + static_cast<std::ptrdiff_t>(first), p.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    const auto at = sorted_.begin() + static_cast<std::ptrdiff_t>(kFloorQuantile * static_cast<double>(sorted_.size()));
    std::nth_element(sorted_.begin(), at, sorted_.end());
    floor_ = std::max(*at, 1e-12f);
    // The noise under a busy band: its quietest bins, the signals' keying spread over the rest.
    const auto quiet = sorted_.begin() + static_cast<std::ptrdiff_t>(kNoiseQuantile * static_cast<double>(sorted_.size()));
    std::nth_element(sorted_.begin(), quiet, at);
    noise_ = std::max(*quiet, 1e-12f) * kNoiseOverQuantile;

    for (auto& f : followed_) {
        const double offset = f->decoder->tuning_offset();
        if (heard(*f, f->told_mark + offset) || heard(*f, f->told_space + offset)) {
            const std::vector<float>& recent = spectrum_.recent_power();
            const float stronger = std::max(tone_power(recent, f->told_mark + offset), tone_power(recent, f->told_space + offset));
            f->level = f->level == 0 ? stronger : f->level + kLevelWeight * (stronger - f->level);
            // Once the spectrum's average holds it whole: the mean of what follows, then a slow average.
            if (++f->heard_frames > kSnrSettlingFrames) {
                const double r = power_over_noise(*f);
                const double weight = std::max(static_cast<double>(kLevelWeight), 1.0 / (f->heard_frames - kSnrSettlingFrames));
                f->over_noise += weight * (r - f->over_noise);
                f->signal.snr_db = 10 * std::log10(std::max(f->over_noise, 1e-3));
                f->signal.snr_seconds += static_cast<double>(BandSpectrum::kHop) / options_.rate;
            }
            f->last_heard = pushed_;
            f->flushed = false;
        } else if (!f->flushed && pushed_ - f->last_heard > static_cast<int64_t>(kFlushSeconds * options_.rate)) {
            // The sender has stopped: the characters the decoder holds back for their case come now.
            f->decoder->flush();
            take_characters(*f);
            f->flushed = true;
        }
        // A decoder that has gone away from the tones the scan found (to something in the noise
        // before its signal began, or pulled by a stronger neighbour) while both stand there,
        // starts again on them. A fading signal's may be a few tens of hertz off what the scan
        // found, and then nothing stands at the scan's tones.
        if (std::abs(offset) > kWanderHz && pushed_ - f->retuned > static_cast<int64_t>(kRetuneSeconds * options_.rate) &&
            heard(*f, f->told_mark) && heard(*f, f->told_space)) {
            tune(*f);
            f->retuned = pushed_;
        }
        if (pushed_ - f->last_heard < static_cast<int64_t>(options_.rate)) {
            const auto mute = static_cast<int64_t>(kMuteSeconds * options_.rate);
            if (pushed_ - f->last_character > mute && pushed_ - f->looked_again > mute) look_again(*f);
        }
    }
    drop_silent();
    for (const Replacement& r : replacements_) start_following(r.low_hz, r.high_hz, r.verdict, r.first_seen);
    replacements_.clear();
    if (++frames_ % kFramesBetweenSearches == 0 && spectrum_.frames() >= 3) find_signals();
    for (auto& f : followed_) f->filter.move_to(0.5 * (f->told_mark + f->told_space) + f->decoder->tuning_offset());
    update_shown();
}

bool BandScan::claimed(double low_hz, double high_hz) const
{
    for (const auto& f : followed_) {
        const double lo = f->signal.low_hz(), hi = std::max(f->signal.mark_hz, f->signal.space_hz);
        for (double hz : {low_hz, high_hz})
            if (hz > lo - kClaimHz && hz < hi + kClaimHz) return true;
    }
    return false;
}

void BandScan::find_signals()
{
    if (followed_.size() >= kMostSignals) return;
    find_peaks();
    pair_peaks();
    try_candidates();
}

void BandScan::find_peaks()
{
    const std::vector<float>& p = spectrum_.power();
    const double bin = spectrum_.bin_hz();
    const auto first = static_cast<std::size_t>(kLowestHz / bin), last = static_cast<std::size_t>(kHighestHz / bin);
    std::vector<Peak>& peaks = peaks_;
    peaks.clear();
    for (std::size_t k = first + 3; k + 3 <= last; ++k) {
        if (p[k] <= kPeakOverFloor * floor_) continue;
        bool highest = true;
        for (std::size_t j = k - 3; j <= k + 3 && highest; ++j) highest = j == k || p[j] < p[k] || (p[j] == p[k] && j > k);
        if (!highest) continue;
        // Between bins, from the curvature of the logarithm.
        const double a = std::log(p[k - 1] + 1e-12), b = std::log(p[k]), c = std::log(p[k + 1] + 1e-12);
        const double d = a - 2 * b + c;
        const double delta = d < 0 ? std::clamp(0.5 * (a - c) / d, -0.5, 0.5) : 0;
        peaks.push_back({(static_cast<double>(k) + delta) * bin, p[k]});
    }
}

void BandScan::pair_peaks()
{
    const std::vector<Peak>& peaks = peaks_;
    std::vector<Candidate>& candidates = candidates_;
    candidates.clear();
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        for (std::size_t j = i + 1; j < peaks.size(); ++j) {
            const double apart = peaks[j].hz - peaks[i].hz;
            for (double shift : kShifts) {
                if (std::abs(apart - shift) > kShiftTolerance) continue;
                const float weaker = std::min(peaks[i].power, peaks[j].power);
                if (std::max(peaks[i].power, peaks[j].power) > kToneImbalance * weaker) continue;
                // The pair keeps the standard shift, centred between the peaks.
                const double centre = 0.5 * (peaks[i].hz + peaks[j].hz);
                candidates.push_back({centre - shift / 2, centre + shift / 2, weaker});
            }
        }
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.weaker > b.weaker; });
}

void BandScan::try_candidates()
{
    std::erase_if(rejected_, [this](const Rejected& r) { return r.forget <= pushed_; });
    const auto span = static_cast<std::size_t>(kAnalysisSeconds * options_.rate);
    if (pushed_ < static_cast<int64_t>(span)) return;
    int looked = 0;
    for (const Candidate& c : candidates_) {
        if (looked == kCandidatesPerSearch || followed_.size() >= kMostSignals) break;
        if (claimed(c.low_hz, c.high_hz)) continue;
        auto refused = std::find_if(rejected_.begin(), rejected_.end(), [&](const Rejected& r) {
            return std::abs(r.low_hz - c.low_hz) < kShiftTolerance && std::abs(r.high_hz - c.high_hz) < kShiftTolerance;
        });
        if (refused != rejected_.end() && refused->until > pushed_) continue;
        ++looked;
        const KeyingVerdict v = analysis_.analyse(recent(span), span, options_.rate, c.low_hz, c.high_hz);
        if (v.keyed && !shadow(span, c.low_hz, c.high_hz, nullptr)) {
            start_following(c.low_hz, c.high_hz, v, pushed_ - static_cast<int64_t>(span) + std::llround(v.first_edge));
        } else {
            // Looked at again soon, as a sender idling before the text or a signal that has just
            // begun; less and less often while it stays what it is, a carrier, tones of two
            // signals, another signal's product.
            if (refused == rejected_.end()) refused = rejected_.insert(rejected_.end(), {c.low_hz, c.high_hz, 0, 0, -1});
            refused->times = std::min(refused->times + 1, 8);
            const double wait = std::min(kRejectSeconds, kRetrySeconds * std::ldexp(1.0, refused->times));
            refused->until = pushed_ + static_cast<int64_t>(wait * options_.rate);
            refused->forget = refused->until + static_cast<int64_t>(kRejectSeconds * options_.rate);
        }
    }
}

bool BandScan::shadow(std::size_t span, double low_hz, double high_hz, const Followed* itself)
{
    // A neighbour keys on its own; splatter and mixing products of a signal change tone when
    // it does, within a fraction of its bit either side.
    candidate_edges_ = analysis_.edges();
    if (candidate_edges_.empty()) return false;
    const double centre = 0.5 * (low_hz + high_hz);
    const std::vector<float>& p = spectrum_.power();
    const float weaker = std::min(tone_power(p, low_hz), tone_power(p, high_hz));
    for (const auto& f : followed_) {
        const double lo = std::min(f->signal.mark_hz, f->signal.space_hz), hi = std::max(f->signal.mark_hz, f->signal.space_hz);
        if (f.get() == itself || std::abs(0.5 * (lo + hi) - centre) > kShadowReachHz) continue;
        // Only a signal on the air, and stronger than what it would have made: one that has
        // gone would be measured on what the pair itself leaves at its tones.
        const bool on_air = pushed_ - f->last_heard < static_cast<int64_t>(options_.rate);
        if (!on_air || std::min(tone_power(p, lo), tone_power(p, hi)) < kShadowWeaker * weaker) continue;
        analysis_.analyse(recent(span), span, options_.rate, lo, hi);
        const std::vector<double>& theirs = analysis_.edges();
        if (theirs.empty()) continue;
        const double near = kShadowNearBits * options_.rate / f->signal.speed.baud;
        int together = 0;
        for (double e : candidate_edges_) {
            const auto it = std::lower_bound(theirs.begin(), theirs.end(), e - near);
            if (it != theirs.end() && *it <= e + near) ++together;
        }
        const double share = together / static_cast<double>(candidate_edges_.size());
        const double chance = std::min(1.0, static_cast<double>(theirs.size()) * 2 * near / static_cast<double>(span));
        if (share > kShadowShare && share > chance + kShadowOverChance) return true;
    }
    return false;
}

void BandScan::start_following(double low_hz, double high_hz, const KeyingVerdict& v, int64_t first_seen)
{
    auto f = std::make_unique<Followed>();
    f->signal.id = next_id_++;
    f->signal.speed = v.speed;
    f->told_mark = v.mark_is_higher ? high_hz : low_hz;
    f->told_space = v.mark_is_higher ? low_hz : high_hz;
    f->signal.mark_hz = f->told_mark;
    f->signal.space_hz = f->told_space;
    if (!spare_.empty()) {
        f->decoder = std::move(spare_.back());
        spare_.pop_back();
    } else {
        f->decoder = std::make_unique<DeepDecoder>();
    }
    tune(*f);
    f->last_heard = f->last_character = f->looked_again = f->retuned = pushed_;

    // The decoder starts a little before the keying was first seen, so that the signal's first
    // characters are copied too. (Not long before: on the noise of its band alone, it may take
    // something there for its pair.) Keyed all through the stretch, the signal began earlier: a
    // weak one may take seconds to be told from the noise, though its tones show against each
    // other all along. It began in the first stretch back where they do not.
    const int64_t lead = std::llround(kLeadSeconds * options_.rate);
    const auto span = static_cast<int64_t>(kAnalysisSeconds * options_.rate);
    const int64_t oldest = std::max<int64_t>(0, pushed_ - static_cast<int64_t>(kHistory) + 1);
    const double low = std::min(f->told_mark, f->told_space), high = std::max(f->told_mark, f->told_space);
    int64_t start = pushed_ - span;
    int64_t from = first_seen - lead;
    // The audio kept may begin less than a stretch back (a recording started in the keying):
    // the last stretch is what is left, and too short a one to tell is taken as keyed.
    while (from < start && start > oldest) {
        const int64_t length = std::min(span, start - oldest);
        start -= length;
        if (length < span / 3) {
            from = start;
            break;
        }
        const KeyingVerdict before = analysis_.analyse(stretch(start, static_cast<std::size_t>(length)),
                                                       static_cast<std::size_t>(length), options_.rate, low, high);
        if (before.contrast < kBackContrast) {
            from = start + length / 2;  // it began within this stretch
            break;
        }
        from = start + std::llround(before.first_edge) - lead;
    }
    from = std::max(from, oldest);
    const auto back = static_cast<std::size_t>(std::clamp<int64_t>(pushed_ - from, 0, std::min<int64_t>(pushed_, kHistory - 1)));
    const float* x = recent(back);
    for (std::size_t i = 0; i < back; ++i)
        if (f->decoder->push(f->filter.push(x[i]))) take_characters(*f);
    followed_.push_back(std::move(f));
    ++changes_;
}

void BandScan::tune(Followed& f)
{
    const double low = std::min(f.told_mark, f.told_space), high = std::max(f.told_mark, f.told_space);
    f.filter.set_up(options_.rate, 0.5 * (low + high), 0.5 * (high - low) + kBandMarginBauds * f.signal.speed.baud);
    DeepSetup setup;
    setup.rate = options_.rate;
    setup.baud = f.signal.speed.baud;
    setup.mark_hz = f.told_mark;
    setup.space_hz = f.told_space;
    setup.afc = options_.afc;
    setup.unshift = options_.unshift;
    f.decoder->set_up(setup);
}

void BandScan::look_again(Followed& f)
{
    f.looked_again = pushed_;
    const auto span = static_cast<std::size_t>(kAnalysisSeconds * options_.rate);
    if (pushed_ < static_cast<int64_t>(span)) return;
    const double low = std::min(f.told_mark, f.told_space), high = std::max(f.told_mark, f.told_space);
    const double offset = f.decoder->tuning_offset();
    const KeyingVerdict v = analysis_.analyse(recent(span), span, options_.rate, low + offset, high + offset);
    // Idle on one tone, too weak to tell, or what a neighbour leaves in its band: it stays as it is.
    if (!v.keyed || shadow(span, low + offset, high + offset, &f)) return;
    const bool mark_higher = f.told_mark > f.told_space;
    const bool other_sense = v.mark_is_higher != mark_higher && v.sense_margin >= kSureOfSense;
    if (v.speed.speed == f.signal.speed.speed && !other_sense) return;
    // Another sender on the same tones, at another speed or in the other sense: it takes the
    // place of the one that went.
    f.last_heard = pushed_ - static_cast<int64_t>(kSilenceSeconds * options_.rate) - 1;
    replacements_.push_back({low + offset, high + offset, v, pushed_ - static_cast<int64_t>(span) + std::llround(v.first_edge)});
}

void BandScan::drop_silent()
{
    const auto silence = static_cast<int64_t>(kSilenceSeconds * options_.rate);
    for (auto it = followed_.begin(); it != followed_.end();) {
        Followed& f = **it;
        if (pushed_ - f.last_heard <= silence) {
            ++it;
            continue;
        }
        if (options_.keep_copies && !f.signal.text.empty()) finished_.push_back(f.signal);
        spare_.push_back(std::move(f.decoder));
        it = followed_.erase(it);
        ++changes_;
    }
}

void BandScan::update_shown()
{
    shown_.clear();
    for (const auto& f : followed_) shown_.push_back(&f->signal);
    std::sort(shown_.begin(), shown_.end(),
              [](const BandSignal* a, const BandSignal* b) { return a->low_hz() < b->low_hz(); });
}

std::vector<BandSignal> BandScan::copies() const
{
    std::vector<BandSignal> all = finished_;
    for (const auto& f : followed_)
        if (!f->signal.text.empty()) all.push_back(f->signal);
    std::vector<BandSignal> merged;
    for (BandSignal& s : all) {
        auto same = std::find_if(merged.begin(), merged.end(), [&](const BandSignal& m) {
            return m.speed.speed == s.speed.speed && (m.mark_hz < m.space_hz) == (s.mark_hz < s.space_hz) &&
                   std::abs(m.mark_hz - s.mark_hz) < kSameSignalHz;
        });
        if (same == merged.end()) {
            merged.push_back(std::move(s));
            continue;
        }
        if (!same->text.empty() && same->text.back() != '\r') same->text += '\r';
        same->text += s.text;
    }
    std::sort(merged.begin(), merged.end(), [](const BandSignal& a, const BandSignal& b) { return a.low_hz() < b.low_hz(); });
    return merged;
}

}  // namespace kavolin
