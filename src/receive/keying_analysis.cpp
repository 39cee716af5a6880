#include "receive/keying_analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace kavolin {

namespace {

constexpr std::size_t kStep = 8;  // samples between envelope values

// A run's length in bits is whole, or has half a bit more where it holds a stop element of
// 1.5 bits; shorter runs are likelier, as in random text. Anything else is noise.
constexpr double kHalfRunShare = 0.5;   // of the whole runs' weight
constexpr double kOutlierShare = 0.1;
// Seconds, the spread of a measured edge: a clean signal's, and a weak one's in noise.
constexpr double kEdgeJitters[] = {0.001, 0.0016};
constexpr double kLongestRun = 10;      // bits: longer runs are idle and tell nothing of the speed
constexpr double kAbsent = 0.35;        // of its level: the pair is not there
// Per envelope value: a tone's level of the moment follows it over about 100 ms of its time on.
constexpr double kLevelWeight = 1.0 / 280;

// What makes a pair keyed.
constexpr int kFewestRuns = 15;
constexpr double kLeastFit = 1.6;        // nats a run
constexpr double kLeastContrast = 3;
constexpr double kLeastSteadiness = 0.5;
constexpr double kLeastShare = 0.05;     // of the time each tone is on

double median(std::vector<float>& v)
{
    if (v.empty()) return 0;
    auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

double gauss(double d, double sigma)
{
    const double z = d / sigma;
    return std::exp(-0.5 * z * z) / (sigma * std::sqrt(2 * std::numbers::pi));
}

// Log-likelihood of the runs (samples) at bit length T; `uniform` is the density of a run
// with no rhythm at all, which the outliers keep.
double runs_likelihood(const std::vector<double>& runs, double T, double sigma, double uniform)
{
    double weights = 0;
    for (int k = 1; k <= 9; ++k) weights += std::ldexp(1.0, -k) * (1 + (k <= 7 ? kHalfRunShare : 0));
    const double scale = (1 - kOutlierShare) / weights;
    double ll = 0;
    for (double d : runs) {
        double p = kOutlierShare * uniform;
        for (int k = 1; k <= 9; ++k) {
            const double w = std::ldexp(scale, -k);
            p += w * gauss(d - k * T, sigma);
            if (k <= 7) p += w * kHalfRunShare * gauss(d - (k + 0.5) * T, sigma);
        }
        ll += std::log(p);
    }
    return ll;
}

}  // namespace

void KeyingAnalysis::envelope(const float* x, std::size_t n, double rate, double hz, std::size_t length,
                              std::vector<float>& out)
{
    constexpr int kStages = 3;
    ring_.assign(2 * kStages * length, 0.0);
    double sum[kStages][2] = {};
    std::size_t at = 0;
    const std::complex<double> turn = std::polar(1.0, -2 * std::numbers::pi * hz / rate);
    std::complex<double> phase = 1;
    out.clear();
    for (std::size_t i = 0; i < n; ++i) {
        double re = x[i] * phase.real(), im = x[i] * phase.imag();
        phase *= turn;
        if ((i & 1023) == 0) phase /= std::abs(phase);
        for (int s = 0; s < kStages; ++s) {
            double* slot = &ring_[2 * (s * length + at)];
            sum[s][0] += re - slot[0];
            sum[s][1] += im - slot[1];
            slot[0] = re;
            slot[1] = im;
            re = sum[s][0];
            im = sum[s][1];
        }
        if (++at == length) at = 0;
        if (i % kStep == kStep - 1) out.push_back(static_cast<float>(std::sqrt(re * re + im * im)));
    }
}

void KeyingAnalysis::local_level(std::size_t first, double low_level, double high_level)
{
    const std::size_t count = low_.size() - first;
    local_low_.resize(count);
    local_high_.resize(count);
    // Each tone's level where it is the one on (told by the stretch's levels), followed both
    // ways over a fraction of a fade and the two ways averaged; a tone never seen on keeps the
    // stretch's level.
    const auto follow = [&](std::vector<float>& level, bool high) {
        const std::vector<float>& own = high ? high_ : low_;
        const double whole = high ? high_level : low_level;
        const auto on = [&](std::size_t i) { return (high_[i] / high_level > low_[i] / low_level) == high; };
        double ahead = whole, behind = whole;
        for (std::size_t k = 0; k < count; ++k) {
            if (on(first + k)) ahead += kLevelWeight * (own[first + k] - ahead);
            level[k] = static_cast<float>(ahead);
        }
        for (std::size_t k = count; k-- > 0;) {
            if (on(first + k)) behind += kLevelWeight * (own[first + k] - behind);
            level[k] = static_cast<float>(std::max(0.5 * (level[k] + behind), 1e-9));
        }
    };
    follow(local_low_, false);
    follow(local_high_, true);
}

KeyingVerdict KeyingAnalysis::measure(const float* x, std::size_t n, double rate, double low_hz, double high_hz,
                                      const BandSpeed& speed)
{
    KeyingVerdict v;
    v.speed = speed;
    const double T = rate / speed.baud;
    // Three moving sums of a third of a bit: a window as long as a bit, whose nulls every three
    // bauds from the tone keep a neighbour out.
    const auto L = static_cast<std::size_t>(std::lround(T / 3));
    envelope(x, n, rate, low_hz, L, low_);
    envelope(x, n, rate, high_hz, L, high_);
    const std::size_t first = (3 * L + kStep - 1) / kStep;  // the sums are full from here
    if (low_.size() <= first + 16) return v;
    const std::size_t count = low_.size() - first;

    // Each tone's level while it is the one on, so that a weaker tone weighs as much.
    std::vector<float>& on_low = on_low_;
    std::vector<float>& on_high = on_high_;
    on_low.clear();
    on_high.clear();
    for (std::size_t i = first; i < low_.size(); ++i) {
        if (high_[i] > low_[i]) on_high.push_back(high_[i]);
        else on_low.push_back(low_[i]);
    }
    const double low_share = static_cast<double>(on_low.size()) / static_cast<double>(count);
    if (low_share < kLeastShare || low_share > 1 - kLeastShare) return v;
    const double low_level = median(on_low), high_level = median(on_high);
    if (low_level <= 0 || high_level <= 0) return v;

    // A fading path changes the tones' levels within the stretch, one against the other: each
    // tone is measured against its own level of the moment, where it was last and is next on.
    local_level(first, low_level, high_level);

    std::vector<float>& stronger = stronger_;
    std::vector<float>& weaker = weaker_;
    stronger.clear();
    weaker.clear();
    int steady = 0;
    runs_.clear();
    tone_.clear();
    edges_.clear();
    int state = -1;
    double last_edge = -1;  // none since the pair was last absent
    std::size_t last_side = first;
    for (std::size_t i = first; i < low_.size(); ++i) {
        // Present and steady against the stretch's levels; which tone is on against the moment's.
        const double lw = low_[i] / low_level, hw = high_[i] / high_level;
        stronger.push_back(static_cast<float>(std::max(lw, hw)));
        weaker.push_back(static_cast<float>(std::min(lw, hw)));
        if (std::max(lw, hw) > 0.5) ++steady;
        const double l = low_[i] / local_low_[i - first], h = high_[i] / local_high_[i - first];
        if (std::max(lw, hw) < kAbsent) {
            // Runs are measured only while the pair is there: a signal that starts or stops
            // within the stretch, or fades away, leaves no false run.
            state = -1;
            last_edge = -1;
            continue;
        }
        const double r = h - l;
        // A change of tone counts once the new tone clearly leads, at the moment the two crossed.
        const int now = r > 0.25 * (h + l) ? 1 : r < -0.25 * (h + l) ? 0 : state;
        if (state >= 0 && now != state) {
            const std::size_t j = last_side;
            const double rj = high_[j] / local_high_[j - first] - low_[j] / local_low_[j - first];
            const double rk = high_[j + 1] / local_high_[j + 1 - first] - low_[j + 1] / local_low_[j + 1 - first];
            // The envelope at step i covers the samples up to (i + 1) kStep; the window's middle
            // lies 1.5 (L - 1) before, whatever its length.
            const double edge = (static_cast<double>(j) + (rj != rk ? std::clamp(rj / (rj - rk), 0.0, 1.0) : 0.5) + 1) * kStep -
                                1 - 1.5 * static_cast<double>(L - 1);
            if (last_edge >= 0) {
                runs_.push_back(edge - last_edge);
                tone_.push_back(static_cast<uint8_t>(state));
            }
            last_edge = edge;
            edges_.push_back(edge);
        }
        if (now >= 0) state = now;
        // The last value on the side of the current tone, where a crossing to the other starts.
        if ((state == 1 && r > 0) || (state == 0 && r < 0)) last_side = i;
    }
    v.steadiness = static_cast<double>(steady) / static_cast<double>(count);
    const double strong = median(stronger), weak = median(weaker);
    v.contrast = weak > 0 ? strong / weak : 1e9;

    const double slowest = rate / kBandSpeeds[0].baud;
    std::vector<double>& timed = timed_;
    timed.clear();
    for (double d : runs_)
        if (d < kLongestRun * slowest) timed.push_back(d);
    v.runs = static_cast<int>(timed.size());
    if (v.runs < kFewestRuns) return v;

    const double uniform = 1 / (kLongestRun * slowest);
    const double none = static_cast<double>(timed.size()) * std::log(uniform);
    double best = -1e300;
    for (double jitter : kEdgeJitters) best = std::max(best, runs_likelihood(timed, T, jitter * rate, uniform));
    v.fit = (best - none) / static_cast<double>(timed.size());
    return v;
}

KeyingVerdict KeyingAnalysis::analyse(const float* x, std::size_t n, double rate, double low_hz, double high_hz)
{
    KeyingVerdict best;
    if (high_hz <= low_hz || n < 4 * kStep) return best;
    // Each speed measured with a window fitted to its bits; the one whose runs fit best wins.
    best.fit = -1e300;
    KeyingVerdict seen;  // what a pair that fits no speed showed
    for (const BandSpeed& s : kBandSpeeds) {
        const KeyingVerdict v = measure(x, n, rate, low_hz, high_hz, s);
        if (v.steadiness > seen.steadiness) seen = v;
        if (v.runs < kFewestRuns || v.fit <= best.fit) continue;
        best = v;
        best_edges_.swap(edges_);
        best_runs_.swap(runs_);
        best_tones_.swap(tone_);
    }
    if (best.fit == -1e300) {
        seen.fit = 0;
        best_edges_.clear();
        return seen;
    }

    // Only the mark runs hold a stop element: those of a stop and a half end half-way through a
    // bit, and only mark lasts longer than a character's six bits of space.
    const double T = rate / best.speed.baud;
    int long_runs[2] = {0, 0}, half_runs[2] = {0, 0};
    for (std::size_t k = 0; k < best_runs_.size(); ++k) {
        const double bits = best_runs_[k] / T;
        const int tone = best_tones_[k];
        if (bits > 6.7) ++long_runs[tone];
        const double frac = bits - std::floor(bits);
        if (bits > 1.3 && bits < 8 && frac > 0.35 && frac < 0.65) ++half_runs[tone];
    }
    const int high_evidence = 3 * long_runs[1] + half_runs[1], low_evidence = 3 * long_runs[0] + half_runs[0];
    best.mark_is_higher = high_evidence > low_evidence;
    best.sense_margin = std::abs(high_evidence - low_evidence);
    best.first_edge = best_edges_.empty() ? 0 : best_edges_.front();
    best.keyed = best.fit >= kLeastFit && best.contrast >= kLeastContrast && best.steadiness >= kLeastSteadiness;
    return best;
}

}  // namespace kavolin
