#include "receive/deep_decoder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

#include "receive/baudot.h"

namespace kavolin {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Squelch thresholds: the signal-to-floor ratio over a second, and the frame's own measure.
constexpr double kOpenRatio = 2.8;
constexpr double kFrameShown = 2.5;
constexpr double kLoneFrameShown = 5.0;
constexpr double kCharacterBits = 7.5;  // a character period, in bits, as senders key it
// The baseband kept for a replay once the pair is found, samples (about six seconds).
constexpr std::size_t kHistory = 16384;
// How far the pair may drift from the baseband's centre before the centre follows it, Hz.
constexpr double kRecentre = 200;
// What the frame search needs of the audio after a frame's start, bits (the flywheel's late-start
// search, and the squelch's wait for a neighbour).
constexpr double kLookAheadBits = 24;
// The tracker's looks between finding a pair and decoding it (about a second).
constexpr int kSettleLooks = 12;
// The pair's clearance over the noise (dB, as the tracker measures it: about 14 at 0 dB SNR, 19
// at 10 dB, 21 and no more above) from which the levels follow fading faster, and how much.
constexpr double kNoisyClearance = 14, kClearClearance = 19.5, kFadingLevels = 0.1;
// The characters' own tones: frames per measurement, how alike the turns must be, the share
// of the error taken (and of it into the drift's rate), and how far they may lead the filters
// from where the spectrum sees the pair (Hz).
constexpr int kFineFrames = 16;
constexpr double kFineCoherence = 0.3, kFineGain = 0.3, kFineRateGain = 0.02, kFineReach = 1.5;
// The weaker tone's power against the stronger's below which one tone alone explains a frame:
// lower than selective fading mostly leaves it.
constexpr double kWeakerTone = 1.0 / 100;
// Where both tones are known to be there: the weaker's power against the noise's.
constexpr double kAboveNoise = 4;
// Readings of a frame less likely than its best by more than this (nats) cannot change its case.
constexpr double kDoubtfulReading = 12;
// A pause between characters after which the next may come from another sender, seconds.
constexpr double kNewSenderSeconds = 2;
// Bits after a frame is shown with none after it, beyond the steady rhythm: the sender has paused.
constexpr double kPauseBits = 2 * kCharacterBits;
// A tone keyed clearly enough to tell when the other is off: its amplitude on against off; and
// how near its highest amplitude of late a window must come to count as plainly on.
constexpr double kKeyedClearly = 2.5, kPlainlyOn = 0.9;
// How fast the peak that `kPlainlyOn` compares with falls, per second of its level.
constexpr double kPeakFalls = 0.5;
// The strongest carrier taken out, against the signal's tone: 12 dB over it.
constexpr double kWeakestBeside = 0.25;
// Grid points between the windows a carrier is learnt from: they overlap by far even so.
constexpr int64_t kCarrierEvery = 4;
// Seconds of each level before it tells anything.
constexpr double kKnownLevels = 0.2;
// How near the rhythm of frames held must put the start that a plain idle confirms, bits.
constexpr double kRhythmLeads = 0.3;

// ln I0(x), from the polynomial approximations of I0 (Abramowitz and Stegun 9.8.1, 9.8.2).
double exact_log_i0(double x)
{
    if (x < 3.75) {
        double t = x / 3.75;
        t *= t;
        return std::log1p(
            t * (3.5156229 + t * (3.0899424 + t * (1.2067492 + t * (0.2659732 + t * (0.0360768 + t * 0.0045813))))));
    }
    const double t = 3.75 / x;
    return x - 0.5 * std::log(x) +
           std::log(0.39894228 +
                    t * (0.01328592 +
                         t * (0.00225319 +
                              t * (-0.00157565 +
                                   t * (0.00916281 +
                                        t * (-0.02057706 + t * (0.02635537 + t * (-0.01647633 + t * 0.00392377))))))));
}

// The frame search asks for ln I0 thousands of times a character: ln I0(x) - x, smooth, by
// steps of 1/32 up to 64, and beyond that its asymptote, with ln from its mantissa's table.
// Built once and only read: decoders side by side share it.
struct LogI0Table {
    static constexpr double kStep = 1.0 / 32, kEnd = 64;
    static constexpr int kMantissaSteps = 256;
    std::array<double, static_cast<std::size_t>(kEnd / kStep) + 2> below{};
    std::array<double, kMantissaSteps + 2> log_mantissa{};
    LogI0Table()
    {
        for (std::size_t i = 0; i < below.size(); ++i) below[i] = exact_log_i0(i * kStep) - i * kStep;
        for (std::size_t i = 0; i < log_mantissa.size(); ++i) log_mantissa[i] = std::log(1 + static_cast<double>(i) / kMantissaSteps);
    }
};

const LogI0Table& log_i0_table()
{
    static const LogI0Table table;
    return table;
}

// ln x for a positive, finite x: its exponent and its mantissa's table.
double fast_log(double x)
{
    const auto bits = std::bit_cast<uint64_t>(x);
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
    const double mantissa = std::bit_cast<double>((bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull) - 1;
    const double u = mantissa * LogI0Table::kMantissaSteps;
    const auto i = static_cast<std::size_t>(u);
    const auto& t = log_i0_table().log_mantissa;
    return exponent * std::numbers::ln2 + t[i] + (u - static_cast<double>(i)) * (t[i + 1] - t[i]);
}

double log_i0(double x)
{
    if (x < LogI0Table::kEnd) {
        const double u = x / LogI0Table::kStep;
        const auto i = static_cast<std::size_t>(u);
        const auto& g = log_i0_table().below;
        return x + g[i] + (u - static_cast<double>(i)) * (g[i + 1] - g[i]);
    }
    return x - 0.5 * fast_log(2 * std::numbers::pi * x) + 0.125 / x;
}

// |re + j im| without hypot's care for overflow, which sums of audio samples never reach.
double magnitude(double re, double im) { return std::sqrt(re * re + im * im); }

double median3(double a, double b, double c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

std::size_t ring_size(double samples)
{
    std::size_t n = 1;
    while (static_cast<double>(n) < samples) n <<= 1;
    return n;
}

}  // namespace

void DeepDecoder::Oscillator::set(double frequency, double rate)
{
    hz = frequency;
    step_re = std::cos(kTwoPi * frequency / rate);
    step_im = -std::sin(kTwoPi * frequency / rate);
}

void DeepDecoder::Oscillator::renormalise()
{
    const double r = 1.0 / magnitude(re, im);
    re *= r;
    im *= r;
}

void DeepDecoder::set_up(const DeepSetup& setup)
{
    setup_ = setup;
    centre_hz_ = 0.5 * (setup.mark_hz + setup.space_hz);
    recentred_hz_ = 0;
    front_.set_up(setup.rate, centre_hz_);
    rate_ = front_.output_rate();
    bit_ = rate_ / setup.baud;
    window_ = std::llround(bit_);
    bit_points_ = std::max<int64_t>(1, std::llround(bit_ / kGrid));
    // Room for the hunt's look-back and look-ahead around a character, several times over.
    const std::size_t ring = ring_size(24 * bit_);
    if (sums_.size() != ring) {
        sums_.assign(ring, Sums{});
        decisions_.assign(ring / kGrid, 0.0f);
    }
    ring_mask_ = ring - 1;
    grid_mask_ = ring / kGrid - 1;
    history_.assign(kHistory, 0.0);
    hann_.resize(static_cast<std::size_t>(window_));
    for (int64_t i = 0; i < window_; ++i)
        hann_[static_cast<std::size_t>(i)] =
            static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * (static_cast<double>(i) + 0.5) / static_cast<double>(window_)));
    fine_ = FineTuning{};
    position_ = 0;
    replaying_ = false;
    hidden_since_ = 0;
    pair_heard_from_ = std::numeric_limits<int64_t>::max();

    const double shift = std::abs(setup.space_hz - setup.mark_hz);
    PairTrackerSetup pair;
    pair.rate = rate_;
    pair.mark_hz = setup.mark_hz - centre_hz_;
    pair.space_hz = setup.space_hz - centre_hz_;
    pair.baud = setup.baud;
    pair.reach_hz = std::clamp(0.35 * shift, 100.0, 150.0);
    tracker_.set_up(pair);
    tone_locked_ = {!setup.afc, !setup.afc};
    looks_locked_ = -1;

    // Each code's tones over the eight bit slots (the mark before the start, the start, five
    // data bits, the stop), merged into runs; the runs of all codes share few distinct spans.
    spans_.clear();
    for (int code = 0; code < 32; ++code) {
        uint8_t tones[8] = {0, 1, 0, 0, 0, 0, 0, 0};
        for (int i = 0; i < 5; ++i) tones[2 + i] = (code >> i) & 1 ? 0 : 1;
        code_span_count_[code] = 0;
        int start = 0;
        for (int i = 1; i <= 8; ++i) {
            if (i < 8 && tones[i] == tones[start]) continue;
            const Span span{tones[start], static_cast<uint8_t>(start), static_cast<uint8_t>(i)};
            auto it = std::find_if(spans_.begin(), spans_.end(), [&](const Span& s) {
                return s.tone == span.tone && s.from == span.from && s.to == span.to;
            });
            if (it == spans_.end()) it = spans_.insert(spans_.end(), span);
            code_spans_[code][code_span_count_[code]++] = static_cast<uint8_t>(it - spans_.begin());
            start = i;
        }
    }
    shift_.reset(setup.unshift);
    last_shown_tau_ = -1e18;
    reset_decoding();
}

void DeepDecoder::tune_filters()
{
    // The spectrum finds and watches the pair; once characters come, their own tones say
    // finer where it is.
    const double fine = fine_.active ? fine_.offset_hz - tracker_.offset_hz() : 0;
    const double mark = setup_.afc ? tracker_.tone_frequency(0) + fine : setup_.mark_hz - centre_hz_;
    const double space = setup_.afc ? tracker_.tone_frequency(1) + fine : setup_.space_hz - centre_hz_;
    carrier_[0].retuned(mark - osc_[0].hz);
    carrier_[1].retuned(space - osc_[1].hz);
    osc_[0].set(mark, rate_);
    osc_[1].set(space, rate_);
}

void DeepDecoder::measure_tones(const Frame& f)
{
    // Over each two neighbouring bits of one tone, the turn of that tone's phase from the first
    // to the second, through a Hann window that keeps a stronger signal nearby out of it.
    uint8_t tones[8] = {0, 1, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 5; ++i) tones[2 + i] = (f.code >> i) & 1 ? 0 : 1;
    const double w = 2 * std::numbers::pi / rate_;
    for (int k = 0; k < 7; ++k) {
        if (tones[k] != tones[k + 1]) continue;
        const int t = tones[k];
        const int64_t a = std::llround(f.tau + (k - 1) * bit_), b = a + window_;
        if (a < 0 || position_ - a >= static_cast<int64_t>(kHistory) || b + window_ > position_) continue;
        // One phase reference for both windows: only the turn between them counts.
        const std::complex<double> step = std::polar(1.0, -w * osc_[t].hz);
        std::complex<double> p = 1, y[2];
        for (int64_t i = a; i < b + window_; ++i, p *= step)
            y[i < b ? 0 : 1] += static_cast<double>(hann_[static_cast<std::size_t>((i - a) % window_)]) *
                                history_[static_cast<std::size_t>(i) & (kHistory - 1)] * p;
        fine_.turn[static_cast<std::size_t>(t)] += y[1] * std::conj(y[0]);
        fine_.weight[static_cast<std::size_t>(t)] += std::abs(y[0]) * std::abs(y[1]);
    }
    if (++fine_.frames < kFineFrames) return;
    const double to_hz = rate_ / (2 * std::numbers::pi * static_cast<double>(window_));
    double error[2], weight[2];
    bool seen = true;
    for (std::size_t t = 0; t < 2; ++t) {
        weight[t] = std::abs(fine_.turn[t]);
        seen = seen && weight[t] > kFineCoherence * fine_.weight[t];
        error[t] = std::arg(fine_.turn[t]) * to_hz;
    }
    const double shift = std::abs(setup_.space_hz - setup_.mark_hz);
    if (seen && std::abs(error[0] - error[1]) < 0.1 * shift) {
        const double e = (error[0] * weight[0] + error[1] * weight[1]) / (weight[0] + weight[1]);
        // A second-order loop, so that a steady drift is followed without lagging.
        fine_.rate_hz += kFineRateGain * e;
        fine_.offset_hz += kFineGain * e + fine_.rate_hz;
        tune_filters();
    }
    fine_.turn = {};
    fine_.weight = {};
    fine_.frames = 0;
}

void DeepDecoder::reset_decoding()
{
    std::fill(sums_.begin(), sums_.end(), Sums{});
    std::fill(decisions_.begin(), decisions_.end(), 0.0f);
    sum_ = Sums{};
    osc_[0] = Oscillator{};
    osc_[1] = Oscillator{};
    tune_filters();
    for (int t = 0; t < 2; ++t) {
        carrier_[t].reset(rate_, static_cast<double>(window_));
        keyed_on_[t] = keyed_off_[t] = Average{};
        peak_[t] = 0;
    }
    for (int t = 0; t < 2; ++t) on_amp_[t] = off_amp_[t] = on_pow_[t] = Average{};
    off_pow_ = max_pow_ = min_pow_ = noise_seed_ = Average{};
    noise_ = 0;
    noise_known_ = false;
    run_gain_ = 0;
    bitwise_ = false;
    scan_ = 0;
    last_tau_ = -1e18;
    engaged_ = false;
    synced_ = false;
    held_count_ = 0;
    starts_.fill(-1e18);
    tau_track_ = 0;
    period_ = period0_ = 0;
    framing_ = 2;
    level_ = Average{};
    pending_ = false;
    before_q_ = -1;
    lamp_ = 0;
    flush_at_ = std::numeric_limits<int64_t>::max();
    level_seconds_ = 1;
}

bool DeepDecoder::baseband_sample(std::complex<double> z)
{
    history_[static_cast<std::size_t>(position_) & (kHistory - 1)] = z;
    if (setup_.afc && !replaying_ && tracker_.push(z)) follow_pair();
    const double zr = z.real(), zi = z.imag();
    const std::complex<double> cm = carrier_[0].next(), cs = carrier_[1].next();
    sum_.mr += (zr * osc_[0].re - zi * osc_[0].im) - cm.real();
    sum_.mi += (zr * osc_[0].im + zi * osc_[0].re) - cm.imag();
    sum_.sr += (zr * osc_[1].re - zi * osc_[1].im) - cs.real();
    sum_.si += (zr * osc_[1].im + zi * osc_[1].re) - cs.imag();
    osc_[0].turn();
    osc_[1].turn();
    ++position_;
    sums_[static_cast<std::size_t>(position_) & ring_mask_] = sum_;
    if ((position_ & (kGrid - 1)) != 0) return false;
    grid_step();
    return true;
}

void DeepDecoder::follow_pair()
{
    // From the first sample of the spectrum that shows both tones, the levels mean something;
    // a replay goes back further than that.
    if (!tracker_.present()) pair_heard_from_ = std::numeric_limits<int64_t>::max();
    else if (pair_heard_from_ == std::numeric_limits<int64_t>::max()) pair_heard_from_ = position_ - PairTracker::kSpan;
    const bool locked = tracker_.locked();
    tone_locked_ = {locked && tracker_.settled(), locked && tracker_.settled()};
    if (!locked) {
        // Lost: nothing is shown until the pair is found again, and then what came meanwhile is.
        if (looks_locked_ >= kSettleLooks) {
            hidden_since_ = position_;
            show_held();
        }
        looks_locked_ = -1;
        fine_.active = false;
        return;
    }
    // A pair that drifts far is brought back to the middle of the baseband.
    const double drift = tracker_.offset_hz() - recentred_hz_;
    if (std::abs(drift) > kRecentre && looks_locked_ >= kSettleLooks) {
        recentred_hz_ += drift;
        front_.retune(centre_hz_ + recentred_hz_);
        tracker_.recentre(drift);
    }
    // Where the noise leaves room, the levels follow a fading signal quickly; near the noise they
    // average long.
    const double clear = (tracker_.clearance_db() - kNoisyClearance) / (kClearClearance - kNoisyClearance);
    level_seconds_ = 1 - (1 - kFadingLevels) * std::clamp(clear, 0.0, 1.0);
    // The characters' own tones must not lead the filters away from the pair the spectrum sees:
    // a stronger signal nearby could.
    if (fine_.active && std::abs(fine_.offset_hz - tracker_.offset_hz()) > kFineReach) {
        fine_.offset_hz = tracker_.offset_hz();
        fine_.rate_hz = 0;
    }
    tune_filters();
    // Found, the pair is measured a little longer before what came since it was lost is decoded
    // with the filters where they settle.
    if (++looks_locked_ == kSettleLooks) {
        start_fine_tuning();
        replay_from(std::max<int64_t>(hidden_since_, position_ - static_cast<int64_t>(kHistory) + 1));
    }
}

void DeepDecoder::start_fine_tuning()
{
    fine_ = FineTuning{};
    fine_.active = true;
    fine_.offset_hz = tracker_.offset_hz();
}

void DeepDecoder::replay_from(int64_t from)
{
    const int64_t to = position_;
    shift_.flush();
    reset_decoding();
    position_ = from;
    sums_[static_cast<std::size_t>(position_) & ring_mask_] = sum_;
    // The hunt looks back three bits from where it starts: not before the replay's own start.
    scan_ = (from + std::llround(3 * bit_)) / kGrid + bit_points_ + 1;
    replaying_ = true;
    for (int64_t p = from; p < to; ++p) baseband_sample(history_[static_cast<std::size_t>(p) & (kHistory - 1)]);
    replaying_ = false;
}

void DeepDecoder::flush()
{
    // Silence after the end, for as long as the last frame's search looks ahead of it.
    const auto idle = static_cast<int64_t>(std::ceil(kLookAheadBits * bit_)) * front_.decimation();
    for (int64_t i = 0; i < idle; ++i) push(0.0f);
    // The audio ends before the pair found has been measured long: what came is decoded now.
    if (setup_.afc && looks_locked_ >= 0 && looks_locked_ < kSettleLooks) {
        looks_locked_ = kSettleLooks;
        start_fine_tuning();
        replay_from(std::max<int64_t>(hidden_since_, position_ - static_cast<int64_t>(kHistory) + 1));
    }
    show_held();
}

void DeepDecoder::show_held()
{
    if (pending_) {
        decide(pending_candidate_, before_q_, -1);
        before_q_ = -1;
        pending_ = false;
    }
    shift_.flush();
}

double DeepDecoder::decision(double em, double es) const
{
    // The two amplitudes weighed by what each filter shows with its tone on and off: a tone
    // that arrives weaker still counts by its own level.
    const double dm = on_amp_[0].value - off_amp_[0].value;
    const double ds = on_amp_[1].value - off_amp_[1].value;
    return (em - off_amp_[0].value) * dm - (es - off_amp_[1].value) * ds - 0.5 * (dm * dm - ds * ds);
}

void DeepDecoder::grid_step()
{
    const int64_t e = position_;
    const std::size_t g = static_cast<std::size_t>(e / kGrid) & grid_mask_;
    if (e <= window_) {
        decisions_[g] = 0;
        return;
    }
    const Sums a = at(e), b = at(e - window_);
    const double em = magnitude(a.mr - b.mr, a.mi - b.mi);
    const double es = magnitude(a.sr - b.sr, a.si - b.si);
    const double pm = em * em, ps = es * es;
    if ((e / kGrid) % kCarrierEvery == 0) learn_carriers(Sums{a.mr - b.mr, a.mi - b.mi, a.sr - b.sr, a.si - b.si}, em, es);

    // A channel that turns the phase within a bit fades too fast for the levels to follow.
    const double seconds = bitwise_ ? 1 : level_seconds_;
    const double half_second = kGrid / (0.5 * seconds * rate_);
    const double second = kGrid / (seconds * rate_);
    if (em > es) {
        on_amp_[0].add(em, half_second);
        off_amp_[1].add(es, half_second);
        on_pow_[0].add(pm, second);
        off_pow_.add(ps, second);
    } else {
        on_amp_[1].add(es, half_second);
        off_amp_[0].add(em, half_second);
        on_pow_[1].add(ps, second);
        off_pow_.add(pm, second);
    }
    max_pow_.add(std::max(pm, ps), second);
    min_pow_.add(std::min(pm, ps), second);
    noise_seed_.add(std::min(pm, ps), 4 * second);

    const double L = decision(em, es);
    decisions_[g] = static_cast<float>(L);
    const bool open = max_pow_.value > (1 + kOpenRatio) * min_pow_.value;
    lamp_ = !open ? 0 : L > 0 ? 2 : 1;

    if ((e & 4095) == 0) {
        osc_[0].renormalise();
        osc_[1].renormalise();
    }
    // Without a pair to follow there is nothing to hunt yet: once one is found, what came is
    // decoded again.
    if (!setup_.afc || looks_locked_ >= kSettleLooks) hunt();

    // A character with no neighbour in reach is judged alone.
    if (pending_ && static_cast<double>(e) > pending_candidate_.tau + 21 * bit_) {
        decide(pending_candidate_, before_q_, -1);
        before_q_ = -1;
        pending_ = false;
    }
    // Once the sender pauses, what waits for the case to settle is shown as it stands.
    if (e >= flush_at_) {
        shift_.flush();
        flush_at_ = std::numeric_limits<int64_t>::max();
    }
}

void DeepDecoder::learn_carriers(const Sums& window, double em, double es)
{
    const double amplitude[2] = {em, es};
    const std::complex<double> mean[2] = {{window.mr, window.mi}, {window.sr, window.si}};
    const double second = kCarrierEvery * kGrid / rate_;
    for (int t = 0; t < 2; ++t) {
        const bool on = amplitude[t] > 0.5 * (keyed_on_[t].value + keyed_off_[t].value);
        (on ? keyed_on_[t] : keyed_off_[t]).add(amplitude[t], second);
        peak_[t] = std::max(amplitude[t], peak_[t] * (1 - kPeakFalls * second));
    }
    // Only while the spectrum shows both tones keyed: noise alone, or a transmitter idling on
    // its mark, leaves the levels meaningless and its steady tone is no carrier to take out.
    if (!setup_.afc || !tracker_.locked() || !tracker_.present() || position_ < pair_heard_from_) return;
    const double n = static_cast<double>(window_);
    for (int t = 0; t < 2; ++t) {
        // Only the other tone keyed plainly on says that this one is off: whatever its filter
        // holds then, beside the noise, is not the signal. One carrier at a time: the other
        // filter's must be its signal alone.
        const int u = 1 - t;
        const double on = keyed_on_[u].value, off = keyed_off_[u].value;
        const bool known = std::min(keyed_on_[u].count, keyed_off_[u].count) * second > kKnownLevels;
        if (known && !carrier_[u].active() && on > kKeyedClearly * off && amplitude[u] > kPlainlyOn * peak_[u] &&
            amplitude[u] > kWeakestBeside * amplitude[t])
            carrier_[t].learn(mean[t] / n, off);
    }
}

DeepDecoder::Frame DeepDecoder::evaluate(double tau, bool complete) const
{
    Frame f;
    f.tau = tau;
    FrameSpans spans;
    span_likelihoods(tau, complete, spans);
    KindBest kinds;
    choose_code(bitwise_ ? spans.halves : spans.whole, f, kinds);
    if (!complete) return f;
    add_readings(kinds, f);
    for (int k = 0; k < code_span_count_[f.code]; ++k)
        f.run_gain += spans.whole[code_spans_[f.code][k]] - spans.bits[code_spans_[f.code][k]];
    f.idle = spans.idle;
    check_framing(f);
    return f;
}

void DeepDecoder::span_likelihoods(double tau, bool with_idle, FrameSpans& spans) const
{
    int64_t p[9];
    Sums c[9];
    for (int i = 0; i < 9; ++i) {
        p[i] = std::llround(i == 8 ? tau + stop_end() : tau + (i - 1) * bit_);
        c[i] = at(p[i]);
    }

    // Log-likelihood of each run against noise alone (a tone of known level, unknown phase).
    const double off = std::max(off_pow_.value, 1e-30);
    double kappa[2], slope[2];
    for (int t = 0; t < 2; ++t) {
        const double excess = std::max(on_pow_[t].value - off, 0.0);
        kappa[t] = 2 * std::sqrt(excess) / off;
        slope[t] = excess / (static_cast<double>(window_) * off);
    }
    const auto run_ll = [&](int tone, int from, int to) {
        const double yr = tone == 0 ? c[to].mr - c[from].mr : c[to].sr - c[from].sr;
        const double yi = tone == 0 ? c[to].mi - c[from].mi : c[to].si - c[from].si;
        return log_i0(kappa[tone] * magnitude(yr, yi)) - slope[tone] * static_cast<double>(p[to] - p[from]);
    };
    // Each run taken whole, and as the sum of its bits for a channel that turns the phase.
    double bit_ll[2][8];
    for (int t = 0; t < 2; ++t)
        for (int k = 0; k < 8; ++k) bit_ll[t][k] = run_ll(t, k, k + 1);
    for (std::size_t k = 0; k < spans_.size(); ++k) {
        const Span& s = spans_[k];
        spans.bits[k] = 0;
        for (int i = s.from; i < s.to; ++i) spans.bits[k] += bit_ll[s.tone][i];
        spans.whole[k] = s.to - s.from == 1 || !tone_locked_[s.tone] ? spans.bits[k] : run_ll(s.tone, s.from, s.to);
    }
    // On a channel that turns the phase even within a bit, each half bit counts on its own.
    double idle_halves = 0;
    if (bitwise_) {
        double half_ll[2][8];
        for (int t = 0; t < 2; ++t)
            for (int k = 0; k < 8; ++k) {
                const double from = static_cast<double>(p[k]), to = static_cast<double>(p[k + 1]);
                const double mid = 0.5 * (from + to);
                half_ll[t][k] = tone_ll(t, from, mid) + tone_ll(t, mid, to);
            }
        for (int k = 0; k < 8; ++k) idle_halves += half_ll[0][k];
        for (std::size_t k = 0; k < spans_.size(); ++k) {
            spans.halves[k] = 0;
            for (int i = spans_[k].from; i < spans_[k].to; ++i) spans.halves[k] += half_ll[spans_[k].tone][i];
        }
    }
    if (!with_idle) return;
    double idle_bits = 0;
    for (int k = 0; k < 8; ++k) idle_bits += bit_ll[0][k];
    spans.idle = bitwise_ ? idle_halves : tone_locked_[0] ? run_ll(0, 0, 8) : idle_bits;
}

void DeepDecoder::choose_code(const double* ll, Frame& f, KindBest& kinds) const
{
    f.best = -1e300;
    kinds.ll.fill(-1e300);
    kinds.code = {};
    for (int code = 0; code < 32; ++code) {
        double sum = 0;
        for (int k = 0; k < code_span_count_[code]; ++k) sum += ll[code_spans_[code][k]];
        const int kind = code == kCodeFigures ? 0 : code == kCodeLetters ? 1 : code == kCodeSpace ? 2 : 3;
        if (sum > kinds.ll[kind]) {
            kinds.ll[kind] = sum;
            kinds.code[kind] = static_cast<uint8_t>(code);
        }
        if (sum > f.best) {
            f.best = sum;
            f.code = static_cast<uint8_t>(code);
        }
    }
}

void DeepDecoder::add_readings(const KindBest& kinds, Frame& f) const
{
    // The likeliest first, then the other kinds close enough to change the reading.
    f.readings.choice[0] = {f.code, 0};
    f.readings.count = 1;
    for (int kind = 0; kind < 4; ++kind) {
        const double cost = f.best - kinds.ll[kind];
        if (kinds.code[kind] == f.code || cost > kDoubtfulReading) continue;
        f.readings.choice[f.readings.count++] = {kinds.code[kind], static_cast<float>(cost)};
    }
}

void DeepDecoder::check_framing(Frame& f) const
{
    // Bit by bit, for the framing checks and the squelch.
    double v[8], floor = 0;
    // Where the code has mark, the mark filter over the space filter, and the reverse; and each
    // tone's mean power where the code has it.
    double excess[2] = {0, 0}, on[2] = {0, 0};
    const int marks = 2 + std::popcount(f.code);
    for (int k = 0; k < 8; ++k) {
        const int64_t from = std::llround(f.tau + (k - 0.5) * bit_ - 0.5 * static_cast<double>(window_));
        const Sums a = at(from + window_), b = at(from);
        const double em = magnitude(a.mr - b.mr, a.mi - b.mi);
        const double es = magnitude(a.sr - b.sr, a.si - b.si);
        f.L[k] = decision(em, es);
        const double pm = em * em, ps = es * es;
        v[k] = k == 0 || k == 7 ? pm - ps : k == 1 ? ps - pm : std::abs(pm - ps);
        floor += std::min(pm, ps) / 8;
        const bool mark = k == 0 || k == 7 || (k >= 2 && ((f.code >> (k - 2)) & 1));
        excess[mark ? 0 : 1] += mark ? pm - ps : ps - pm;
        on[mark ? 0 : 1] += (mark ? pm : ps) / (mark ? marks : 8 - marks);
    }
    // A filter pulled onto one tone of a signal that passes by the other keys on and off: one
    // tone explains such a frame, and the other filter never stands out. Where the AFC has found
    // the pair both its tones are there, and the weaker need only stand out of the noise, however
    // deep selective fading takes it below the other.
    const double reference = noise_known_ ? noise_ : noise_seed_.value;
    const double weaker = std::min(on[0], on[1]);
    f.two_tones = excess[0] > 0 && excess[1] > 0 &&
                  (weaker > kWeakerTone * std::max(on[0], on[1]) ||
                   (setup_.afc && (weaker > kAboveNoise * reference || tracker_.present())));
    std::sort(v, v + 8);
    f.q = 0.5 * (v[3] + v[4]) / std::max(reference, 1e-30);
    f.floor = floor;
}

bool DeepDecoder::find_edge(int64_t from, int64_t to, double& tau0) const
{
    for (int64_t g = from; g < to; ++g) {
        const double Lg = grid_value(g);
        if (!(Lg < 0 && grid_value(g - bit_points_) > 0)) continue;
        // Where the decision crosses zero, half a window after the start.
        const double L1 = grid_value(g - 1);
        const double edge = L1 > 0 ? static_cast<double>((g - 1) * kGrid) + kGrid * L1 / (L1 - Lg)
                                   : static_cast<double>(g * kGrid);
        tau0 = edge - 0.5 * static_cast<double>(window_);
        return true;
    }
    return false;
}

double DeepDecoder::stop_end() const
{
    // In a steady rhythm the stop lasts until the next start: its mark counts whole.
    return engaged_ ? std::clamp(period_ - 0.08 * bit_, 7 * bit_, 8.5 * bit_) : 7 * bit_;
}

double DeepDecoder::best_start(double lowest, double highest, double& best) const
{
    // Every other grid point, then the two beside the best: the likelihood is smooth on that scale.
    double best_tau = lowest;
    best = -1e300;
    const auto consider = [&](double tau) {
        if (tau < lowest || tau > highest) return;
        const double ll = evaluate(tau, false).best;
        if (ll > best) {
            best = ll;
            best_tau = tau;
        }
    };
    for (double tau = lowest; tau <= highest; tau += 2 * kGrid) consider(tau);
    const double coarse = best_tau;
    consider(coarse - kGrid);
    consider(coarse + kGrid);
    return best_tau;
}

double DeepDecoder::tone_ll(int tone, double from, double to) const
{
    const int64_t a = std::llround(from), b = std::llround(to);
    if (b <= a) return 0;
    const Sums sa = at(a), sb = at(b);
    const double yr = tone == 0 ? sb.mr - sa.mr : sb.sr - sa.sr;
    const double yi = tone == 0 ? sb.mi - sa.mi : sb.si - sa.si;
    const double off = std::max(off_pow_.value, 1e-30);
    const double excess = std::max(on_pow_[tone].value - off, 0.0);
    return log_i0(2 * std::sqrt(excess) / off * magnitude(yr, yi)) -
           excess / (static_cast<double>(window_) * off) * static_cast<double>(b - a);
}

int64_t DeepDecoder::grid_after(double position) const
{
    return static_cast<int64_t>(position / kGrid);
}

void DeepDecoder::hunt()
{
    if (engaged_) {
        follow_rhythm();
        if (engaged_) return;
    }
    const int64_t look = std::llround(8 * bit_) + kGrid;
    // After a start, or if the hunt fell behind the ring, it starts where the look-back fits.
    const int64_t earliest =
        (std::max<int64_t>(0, position_ - static_cast<int64_t>(sums_.size())) + std::llround(3 * bit_)) / kGrid + bit_points_ + 1;
    if (scan_ < earliest) scan_ = earliest;
    while (!engaged_ && scan_ * kGrid + look <= position_) {
        double tau0 = 0;
        if (!find_edge(scan_, scan_ + 1, tau0)) {
            ++scan_;
            continue;
        }
        // The earliest edge, and the best frame start within half a bit of it.
        const double lowest = std::max(tau0 - 0.5 * bit_, last_tau_ + 7 * bit_ - 2 * kGrid);
        double best = -1e300;
        const double tau = best_start(lowest, tau0 + 0.5 * bit_, best);
        if (best > -1e300) {
            const Frame f = evaluate(tau);
            if (f.L[1] < 0 && f.L[7] > 0) {
                framing_ = 2;
                take(f);
                scan_ = grid_after(tau + 7 * bit_ + 0.5 * static_cast<double>(window_)) - 2;
                continue;
            }
        }
        ++scan_;
    }
    if (engaged_) follow_rhythm();
}

double DeepDecoder::clean_bit() const
{
    const double dm = on_amp_[0].value - off_amp_[0].value;
    const double ds = on_amp_[1].value - off_amp_[1].value;
    return 0.5 * (dm * dm + ds * ds);
}

double DeepDecoder::window_value(double centre) const
{
    const int64_t from = std::llround(centre - 0.5 * static_cast<double>(window_));
    const Sums a = at(from + window_), b = at(from);
    return decision(magnitude(a.mr - b.mr, a.mi - b.mi), magnitude(a.sr - b.sr, a.si - b.si));
}

void DeepDecoder::take(const Frame& f)
{
    double data = 0;
    for (int k = 2; k < 7; ++k) data += std::abs(f.L[k]) / 5;
    level_.add(data, 0.1);
    if (fine_.active) measure_tones(f);
    if (synced_) {
        accept(f);
    } else if (std::min({f.L[0], window_value(f.tau - 1.5 * bit_), window_value(f.tau - 2.5 * bit_),
                         window_value(f.tau - 3.5 * bit_), window_value(f.tau - 4.5 * bit_)}) > 0.5 * clean_bit()) {
        // Five bits of plain mark before it: more than a character holds before one of its own
        // space bits (K keys four), so a start, after an idle the sender left or a LTRS.
        synced_ = true;
        // What waits before it in one steady rhythm that leads to it started characters too: a
        // stronger neighbour can blur the idle before a transmission and leave only the rhythm.
        if (held_count_ >= 2) {
            const double period = (held_[held_count_ - 1].tau - held_[0].tau) / static_cast<double>(held_count_ - 1);
            if (std::abs(f.tau - held_[held_count_ - 1].tau - period) < kRhythmLeads * bit_)
                for (std::size_t i = 0; i < held_count_; ++i) accept(held_[i]);
        }
        held_count_ = 0;
        accept(f);
    } else {
        // Taken in the middle of traffic, a frame may straddle two characters: it waits until
        // the rhythm confirms it, and a break in the rhythm drops what waits.
        const double interval = f.tau - (held_count_ ? held_[held_count_ - 1].tau : -1e18);
        if (interval < 6.9 * bit_ || interval > 8.6 * bit_) held_count_ = 0;
        if (held_count_ == held_.size()) {
            std::copy(held_.begin() + 1, held_.end(), held_.begin());
            --held_count_;
        }
        held_[held_count_++] = f;
        last_tau_ = f.tau;
    }
    starts_[0] = starts_[1];
    starts_[1] = starts_[2];
    starts_[2] = starts_[3];
    starts_[3] = f.tau;
    tau_track_ = f.tau;
    if (engaged_) return;
    // Three steady intervals of a character's length: the sender keys without gaps.
    double lo = 1e300, hi = -1e300, sum = 0;
    for (int i = 0; i < 3; ++i) {
        const double interval = starts_[i + 1] - starts_[i];
        lo = std::min(lo, interval);
        hi = std::max(hi, interval);
        sum += interval;
    }
    if (lo >= 6.9 * bit_ && hi <= 8.6 * bit_ && hi - lo < 0.2 * bit_) {
        engaged_ = true;
        period0_ = period_ = sum / 3;
        if (!synced_) {
            synced_ = true;
            for (std::size_t i = 0; i < held_count_; ++i) accept(held_[i]);
            held_count_ = 0;
        }
    }
}

void DeepDecoder::lose_rhythm()
{
    // The hunt takes over after the last character.
    engaged_ = false;
    scan_ = grid_after(tau_track_ + 7 * bit_);
    last_tau_ = tau_track_;
}

void DeepDecoder::follow_rhythm()
{
    const double N = static_cast<double>(window_);
    while (engaged_) {
        const double expected = tau_track_ + period_;
        // Room to look for a late start up to four bits on, and its whole frame.
        if (expected + 12 * bit_ + N > static_cast<double>(position_)) return;
        double best = 0;
        const double star = best_start(expected - 0.25 * bit_, expected + 0.35 * bit_, best);
        const Frame f = evaluate(star);
        const double lvl = std::max(level_.value, 1e-30);
        framing_ = 0.8 * framing_ + 0.2 * (-f.L[1] + f.L[7] + f.L[0]) / lvl;
        if (f.best - f.idle <= 0 || framing_ <= 1.5) {
            lose_rhythm();
            return;
        }
        // A weak start may be idle: the sender paused, and the next start comes later.
        double late_tau0 = 0;
        if (-f.L[1] < 0.5 * lvl && find_edge(grid_after(expected + 0.35 * bit_ + 0.5 * N),
                                             grid_after(expected + 4 * bit_ + 0.5 * N) + 1, late_tau0)) {
            double late_best = 0;
            const double late = best_start(late_tau0 - 0.25 * bit_, late_tau0 + 0.25 * bit_, late_best);
            const double gap = tone_ll(0, star - bit_, late - bit_) + late_best;
            double framed = f.best;
            for (double a = star + stop_end(); a < late + stop_end(); a += bit_) {
                const double b = std::min(a + bit_, late + stop_end());
                framed += std::max(tone_ll(0, a, b), tone_ll(1, a, b));
            }
            if (gap - framed > 3) {
                take(evaluate(late));
                continue;
            }
        }
        if (f.L[1] > 0.5 * lvl) {
            // The start reads plainly mark: an idle gap the comparison could not settle; the hunt decides.
            lose_rhythm();
            return;
        }
        if (f.best - evaluate(expected, false).best > 6) {
            take(f);
            continue;
        }
        const double error = star - expected;
        period_ = std::clamp(period_ + 0.02 * error, period0_ - 0.1 * bit_, period0_ + 0.1 * bit_);
        take(evaluate(expected + 0.15 * error));
    }
}

void DeepDecoder::accept(const Frame& f)
{
    if (!noise_known_ || f.tau - last_tau_ > 2 * rate_) {
        noise_ = noise_seed_.value;
        noise_known_ = true;
    }
    noise_ += 0.1 * (f.floor - noise_);
    // Whole runs pay while the tones keep their phase; when fading turns it within a run, the
    // bits explain the frames better, and the decisions go bit by bit until the channel steadies.
    run_gain_ += 0.1 * (f.run_gain - run_gain_);
    bitwise_ = run_gain_ < 0;
    const Candidate c{f.tau, f.readings, f.q, f.two_tones};
    if (pending_) {
        const bool near = c.tau - pending_candidate_.tau <= 1.5 * kCharacterBits * bit_;
        decide(pending_candidate_, before_q_, near ? c.q : -1);
        before_q_ = near ? pending_candidate_.q : -1;
    } else {
        before_q_ = -1;
    }
    pending_candidate_ = c;
    pending_ = true;
    last_tau_ = f.tau;
}

void DeepDecoder::decide(const Candidate& c, double before, double after)
{
    const double floor = std::max(min_pow_.value, 1e-30);
    const bool open = (max_pow_.value - min_pow_.value) / floor > kOpenRatio;
    const bool alone = before < 0 && after < 0;
    const bool credible = median3(before, c.q, after) > kFrameShown || (alone && c.q > kLoneFrameShown);
    if (!(open && c.two_tones && credible)) return;
    // After a long silence another station may be sending, with its own habit.
    const double gap = c.tau - last_shown_tau_;
    if (gap > kNewSenderSeconds * rate_) shift_.new_sender();
    else if (gap > kPauseBits * bit_) shift_.pause();
    last_shown_tau_ = c.tau;
    flush_at_ = position_ + std::llround(kPauseBits * bit_);
    shift_.add(c.readings.choice.data(), c.readings.count);
}

}  // namespace kavolin
