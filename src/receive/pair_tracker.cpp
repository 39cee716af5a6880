#include "receive/pair_tracker.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavolin {

namespace {

constexpr double kPi = std::numbers::pi;

// Each tone's power above the noise, over half a baud, against the noise's own there: what it
// takes to count as standing out.
constexpr double kStandsOut = 1.0;
// A pair's weaker tone against its stronger one, in power: to be found (both keyed, neither a
// splash of the other), and to count as still there (selective fading may take one deep).
constexpr double kFoundBalance = 0.03, kPresentBalance = 0.01;
// The floor is never lower than this against the strongest component heard (40 dB).
constexpr double kDepth = 1e-4;
// A tone's power against its spectrum's a baud further out.
constexpr double kPeak = 4.0;
// Looks before the first search (a third of a second), and without the pair before it counts as
// lost (three seconds).
constexpr int kFirstSearch = 3;
constexpr int kLostLooks = 32;
// Without the pair at any look since the one that found it, before that pair counts as lost.
constexpr int kUnconfirmedLooks = 2;
// Averaging weights per look: the quick spectrum finds and watches, the slow one measures.
constexpr double kQuick = 0.35, kSlow = 0.04;
// Of the pair's measured error, the share taken at each look, and the share that goes into the
// rate at which it drifts.
constexpr double kFollowGain = 0.15, kDriftGain = 0.01;
// How much of a tone's spectrum its match takes, bauds either side: its main lobe, short of a
// neighbour's tone a little further out.
constexpr double kMatchBauds = 1.0;
constexpr int kShapeSteps = 100;
// A tone within this of where it is followed keeps its phase over a run, Hz.
constexpr double kSettled = 3.0;

}  // namespace

void PairTracker::set_up(const PairTrackerSetup& setup)
{
    setup_ = setup;
    // The keyed tone's spectrum, sinc squared, by steps of a hundredth of a baud out to where
    // a match takes it.
    shape_.resize(static_cast<std::size_t>(kMatchBauds * kShapeSteps) + 2);
    for (std::size_t i = 0; i < shape_.size(); ++i) {
        const double x = static_cast<double>(i) / kShapeSteps;
        shape_[i] = i == 0 ? 1.0 : std::pow(std::sin(kPi * x) / (kPi * x), 2);
    }
    count_ = 0;
    looks_ = 0;
    for (int i = 0; i < kLength; ++i)
        window_[static_cast<std::size_t>(i)] = static_cast<float>(0.5 - 0.5 * std::cos(2 * kPi * i / kLength));
    fast_.assign(kLength, 0.0);
    slow_.assign(kLength, 0.0);
    scratch_.reserve(kLength);
    locked_ = found_now_ = present_ = settled_ = confirmed_ = false;
    absent_looks_ = 0;
    offset_hz_ = 0;
}

double PairTracker::tone_excess(const std::vector<double>& spectrum, double hz, double floor) const
{
    const double half = 0.5 * setup_.baud / bin_hz();
    const double centre = bin_of(hz);
    double sum = 0;
    for (int k = static_cast<int>(std::ceil(centre - half)); k <= static_cast<int>(std::floor(centre + half)); ++k)
        if (k >= 0 && k < kLength) sum += spectrum[static_cast<std::size_t>(k)] - floor;
    return sum;
}

double PairTracker::tone_match(const std::vector<double>& spectrum, double hz, double floor) const
{
    // The keyed tone's spectrum, sinc squared over a baud, laid on the measured one.
    double sum = 0;
    const double reach = kMatchBauds * setup_.baud;
    for (int k = std::max(0, static_cast<int>(std::ceil(bin_of(hz - reach))));
         k <= std::min(kLength - 1, static_cast<int>(std::floor(bin_of(hz + reach)))); ++k) {
        const double x = std::abs(((k - kLength / 2) * bin_hz() - hz) / setup_.baud) * kShapeSteps;
        const auto i = static_cast<std::size_t>(x);
        if (i + 1 >= shape_.size()) continue;
        const double w = shape_[i] + (x - static_cast<double>(i)) * (shape_[i + 1] - shape_[i]);
        sum += (spectrum[static_cast<std::size_t>(k)] - floor) * w;
    }
    return sum;
}

double PairTracker::best_fit(const std::vector<double>& spectrum, double mark, double space, double floor,
                             bool pair_only, double& mark_error, double& space_error) const
{
    // The match over a fine grid of errors within half a baud (a quarter once the pair is
    // followed, when the error is small), the best refined by a parabola.
    const double step = 0.25 * bin_hz(), reach = (locked_ ? 0.25 : 0.5) * setup_.baud;
    const int steps = static_cast<int>(reach / step);
    double best[3] = {-1e300, -1e300, -1e300};
    int at[3] = {0, 0, 0};
    std::vector<double>& m = const_cast<std::vector<double>&>(scratch_);
    m.assign(static_cast<std::size_t>(4 * steps + 2), 0.0);
    double strongest[2] = {1e-300, 1e-300};
    for (int i = -steps; i <= steps; ++i) {
        const double d = i * step;
        const double a = tone_match(spectrum, mark + d, floor), b = tone_match(spectrum, space + d, floor);
        m[static_cast<std::size_t>(i + steps)] = a;
        m[static_cast<std::size_t>(i + 3 * steps + 1)] = b;
        strongest[0] = std::max(strongest[0], a);
        strongest[1] = std::max(strongest[1], b);
    }
    // Each tone counts as much as the other, however weaker it arrives: each reads a little
    // towards the other, and only together do their leanings cancel.
    const auto value = [&](int j, int k) {
        const double a = m[static_cast<std::size_t>(k + steps)] / strongest[0];
        const double b = m[static_cast<std::size_t>(k + 3 * steps + 1)] / strongest[1];
        return j == 0 ? a + b : j == 1 ? a : b;
    };
    for (int i = -steps; i <= steps; ++i)
        for (int j = 0; j < 3; ++j)
            if (value(j, i) > best[j]) best[j] = value(j, i), at[j] = i;
    const auto refined = [&](int j) {
        const int i = at[j];
        if (i == -steps || i == steps) return i * step;
        const double y0 = value(j, i - 1), y1 = value(j, i), y2 = value(j, i + 1);
        const double denominator = y0 - 2 * y1 + y2;
        return (i + (denominator < 0 ? 0.5 * (y0 - y2) / denominator : 0.0)) * step;
    };
    const double pair = refined(0);
    mark_error = pair_only ? pair : refined(1);
    space_error = pair_only ? pair : refined(2);
    return pair;
}

bool PairTracker::stands_as_a_tone(const std::vector<double>& spectrum, double hz, double outward) const
{
    // A keyed tone's power falls to a null a baud away from it; the spread of a stronger tone
    // nearby, or noise, does not. Looked at on the side away from the pair's other tone.
    const double side = hz + (outward > 0 ? 1 : -1) * setup_.baud;
    return tone_power(spectrum, hz, 0.3) > kPeak * tone_power(spectrum, side, 0.3);
}

double PairTracker::tone_power(const std::vector<double>& spectrum, double hz, double bauds) const
{
    const double half = std::max(1.0, bauds * setup_.baud / bin_hz());
    const double centre = bin_of(hz);
    double sum = 0;
    int count = 0;
    for (int k = static_cast<int>(std::ceil(centre - half)); k <= static_cast<int>(std::floor(centre + half)); ++k) {
        if (k < 0 || k >= kLength) continue;
        sum += spectrum[static_cast<std::size_t>(k)];
        ++count;
    }
    return count ? sum / count : 0;
}

double PairTracker::noise_floor(const std::vector<double>& spectrum) const
{
    // The median over the band a pair may occupy: the tones take only a few of its bins.
    const double band = std::max(std::abs(setup_.mark_hz), std::abs(setup_.space_hz)) + std::abs(offset_hz_) +
                        setup_.reach_hz + 2 * setup_.baud;
    const int from = std::max(0, static_cast<int>(bin_of(-band))), to = std::min(kLength - 1, static_cast<int>(bin_of(band)));
    auto& s = const_cast<std::vector<double>&>(scratch_);
    s.assign(spectrum.begin() + from, spectrum.begin() + to + 1);
    std::nth_element(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(s.size() / 2), s.end());
    // Silence is no floor: what the strongest signal heard spreads around it, or the spurs a
    // quantised recording holds, are not a pair.
    return std::max(s[s.size() / 2], kDepth * (&spectrum == &fast_ ? strongest_fast_ : strongest_slow_));
}

void PairTracker::look()
{
    // The ring and the spectrum's halves are each taken as two plain runs, which vectorise.
    const auto oldest = static_cast<std::size_t>(count_) & (kLength - 1);
    float* re = fft_.re();
    float* im = fft_.im();
    for (std::size_t i = 0, from = oldest; i < kLength; from = 0) {
        for (std::size_t r = from; r < kLength && i < kLength; ++r, ++i) {
            const double w = window_[i];
            re[i] = static_cast<float>(ring_[r].real() * w);
            im[i] = static_cast<float>(ring_[r].imag() * w);
        }
    }
    fft_.transform();
    ++looks_;
    const double quick = std::max(kQuick, 1.0 / looks_), slow = std::max(kSlow, 1.0 / looks_);
    // Centre first: bin kLength / 2 is the baseband's centre.
    double* __restrict fast = fast_.data();
    double* __restrict slow_power = slow_.data();
    for (std::size_t half = 0; half < 2; ++half) {
        const float* re_half = re + (1 - half) * (kLength / 2);
        const float* im_half = im + (1 - half) * (kLength / 2);
        double* f = fast + half * (kLength / 2);
        double* sl = slow_power + half * (kLength / 2);
        for (std::size_t k = 0; k < kLength / 2; ++k) {
            const double p = static_cast<double>(re_half[k]) * re_half[k] + static_cast<double>(im_half[k]) * im_half[k];
            f[k] += quick * (p - f[k]);
            sl[k] += slow * (p - sl[k]);
        }
    }
    strongest_fast_ = *std::max_element(fast_.begin(), fast_.end());
    strongest_slow_ = *std::max_element(slow_.begin(), slow_.end());
    found_now_ = false;
    if (looks_ < kFirstSearch) return;
    if (locked_) follow();
    else search();
}

void PairTracker::search()
{
    const double floor = noise_floor(fast_);
    const double needed = kStandsOut * floor * setup_.baud / bin_hz();
    const double step = 0.5 * bin_hz();
    // The told pair, then where the pair was last followed, then anywhere within reach of either.
    double told_best = -1e300, told_d = 0, best = -1e300, best_d = 0;
    for (const double around : {0.0, offset_hz_}) {
        for (double d = around - setup_.reach_hz; d <= around + setup_.reach_hz + 1e-9; d += step) {
            const double m = tone_excess(fast_, setup_.mark_hz + d, floor);
            const double sp = tone_excess(fast_, setup_.space_hz + d, floor);
            const bool peaks = stands_as_a_tone(fast_, setup_.mark_hz + d, setup_.mark_hz - setup_.space_hz) &&
                               stands_as_a_tone(fast_, setup_.space_hz + d, setup_.space_hz - setup_.mark_hz);
            const double score = peaks && std::min(m, sp) >= kFoundBalance * std::max(m, sp) ? std::min(m, sp) : 0;
            if (std::abs(d) <= bin_hz() && score > told_best) {
                told_best = score;
                told_d = d;
            }
            if (score > best) {
                best = score;
                best_d = d;
            }
        }
        if (offset_hz_ == 0) break;
    }
    double d = 0;
    if (told_best > needed && told_best >= 0.3 * best) d = told_d;
    else if (best > needed) d = best_d;
    else return;
    // Measured on everything heard so far: what the pair's first characters are decoded with.
    double em = 0, es = 0;
    offset_hz_ = d + best_fit(slow_, setup_.mark_hz + d, setup_.space_hz + d, noise_floor(slow_), true, em, es);
    drift_hz_ = 0;
    clearance_db_ = 0;
    locked_ = found_now_ = present_ = true;
    settled_ = confirmed_ = false;
    absent_looks_ = 0;
}

void PairTracker::follow()
{
    const double mark = setup_.mark_hz + offset_hz_, space = setup_.space_hz + offset_hz_;
    const double quick_floor = noise_floor(fast_);
    const double needed = kStandsOut * quick_floor * setup_.baud / bin_hz();
    const double m = tone_excess(fast_, mark, quick_floor), sp = tone_excess(fast_, space, quick_floor);
    present_ = std::min(m, sp) > needed && std::min(m, sp) >= kPresentBalance * std::max(m, sp);
    if (!present_) {
        settled_ = false;
        drift_hz_ = 0;
        // A pair never heard again after the look that found it was a moment's artefact, such
        // as the splash of a clean signal's first edge over silence: given up at once.
        if (++absent_looks_ > (confirmed_ ? kLostLooks : kUnconfirmedLooks)) locked_ = false;
        return;
    }
    absent_looks_ = 0;
    confirmed_ = true;
    const double floor = noise_floor(slow_);
    const double weaker = std::min(tone_power(slow_, mark, 0.3), tone_power(slow_, space, 0.3));
    clearance_db_ = 10 * std::log10(std::max(weaker, 1e-30) / std::max(floor, 1e-30));
    double em = 0, es = 0;
    const double e = best_fit(slow_, mark, space, floor, false, em, es);
    // A second-order loop: a drift at a steady rate is followed without lagging behind it.
    drift_hz_ += kDriftGain * e;
    offset_hz_ += kFollowGain * e + drift_hz_;
    // Each tone's own error only tells whether it keeps its phase over a run: a sender's shift a
    // few Hz off the told one leaves its runs to be counted bit by bit. (Measured alone, each
    // tone reads a little towards the other, where the keying puts some of its power.)
    const double worst = std::max(std::abs(em), std::abs(es));
    if (worst < kSettled) settled_ = true;
    else if (worst > 2 * kSettled) settled_ = false;
}

void PairTracker::recentre(double hz)
{
    // The spectra move by whole bins; what is left over is a fraction of a bin, within what a
    // look measures again.
    const int bins = static_cast<int>(std::lround(hz / bin_hz()));
    for (std::vector<double>* s : {&fast_, &slow_}) {
        std::vector<double>& v = *s;
        if (bins > 0) std::move(v.begin() + bins, v.end(), v.begin()), std::fill(v.end() - bins, v.end(), 0.0);
        if (bins < 0) std::move_backward(v.begin(), v.end() + bins, v.end()), std::fill(v.begin(), v.begin() - bins, 0.0);
    }
    setup_.mark_hz -= hz;
    setup_.space_hz -= hz;
}

}  // namespace kavolin
