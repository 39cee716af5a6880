#pragma once
// Our own receiver: it brings the audio around the told pair down to a few kHz, finds the pair
// by its spectrum and follows it, decides whole characters from the phase-continuous runs of
// each tone, searches the frame start by likelihood, tracks each tone's level, shows a character
// only when its frame is credible, and reads letters and figures as the sender keeps them.
// Floating point; buffers sized at set-up. Self-contained: several may run side by side, one
// per signal.
#include <array>
#include <complex>
#include <cstdint>
#include <vector>

#include "receive/baseband.h"
#include "receive/pair_tracker.h"
#include "receive/shift_decoder.h"
#include "receive/steady_carrier.h"

namespace kavolin {

struct DeepSetup {
    double rate = 22050;      // samples per second of the audio pushed
    double baud = 45.45;      // bits per second
    double mark_hz = 1275;    // tone of bit value 1
    double space_hz = 1445;   // tone of bit value 0
    bool afc = true;          // follow a mistuned or drifting signal
    UnshiftOnSpace unshift = UnshiftOnSpace::Auto;
};

class DeepDecoder {
public:
    // Baseband samples between the decoder's decisions.
    static constexpr int kGrid = 2;

    // Sizes the buffers (once for a given speed) and starts afresh.
    void set_up(const DeepSetup& setup);
    // One sample, of any scale. True at each decision point: the lamp and the characters may have changed.
    bool push(float x) { return front_.push(x) && baseband_sample(front_.output()); }
    // Samples from `x` on, up to `end`, until a decision point (true; `x` then points past the
    // samples taken) or the end (false).
    bool push(const float*& x, const float* end)
    {
        while (front_.push(x, end))
            if (baseband_sample(front_.output())) return true;
        return false;
    }
    // 0 no credible signal, 1 space, 2 mark.
    uint8_t lamp() const { return lamp_; }
    // The next character shown (Windows-1252, CR for a new line), in the case its reading settled on.
    bool take_character(uint8_t& ch) { return shift_.take(ch); }
    // The Letters/Figures button: what follows goes in the other case.
    void invert_shift() { shift_.invert(); }
    // The end of the audio: every character still held is shown.
    void flush();
    // Hz the AFC has moved both tones by.
    double tuning_offset() const { return !setup_.afc ? 0 : fine_.active ? fine_.offset_hz : tracker_.offset_hz(); }

private:
    struct Sums {
        double mr = 0, mi = 0, sr = 0, si = 0;
    };
    struct Oscillator {
        double re = 1, im = 0, step_re = 1, step_im = 0;
        double hz = 0;
        void set(double frequency, double rate);
        void turn()
        {
            const double r = re * step_re - im * step_im;
            im = re * step_im + im * step_re;
            re = r;
        }
        void renormalise();
    };
    // Running mean that settles on its first values, then forgets with weight `alpha`.
    struct Average {
        double value = 0;
        double count = 0;
        void add(double x, double alpha)
        {
            // Settled, the weight is alpha: no division then.
            if (count * alpha < 1) count += 1;
            const double w = count * alpha < 1 ? 1.0 / count : alpha;
            value += w * (x - value);
        }
    };
    // A frame's likeliest code of each kind that acts differently on the case: FIGS, LTRS,
    // space and the rest.
    struct Readings {
        std::array<CodeChoice, 4> choice{};
        uint8_t count = 0;
    };
    struct Frame {
        double tau = 0;        // sample position of the start element
        uint8_t code = 0;
        double best = 0;       // log-likelihood of the best code
        Readings readings;
        double L[8] = {};      // bitwise decision values, windows -1..6
        double q = 0;          // squelch measure
        double floor = 0;      // mean power of the weaker filter over the frame
        double run_gain = 0;   // log-likelihood of the code's runs taken whole rather than bit by bit
        double idle = 0;       // log-likelihood of mark throughout
        bool two_tones = false;  // both tones explain it: each stands where the code puts it, neither far weaker
    };
    struct Candidate {
        double tau = 0;
        Readings readings;
        double q = 0;
        bool two_tones = false;
    };
    struct Span {
        uint8_t tone, from, to;  // tone 0 mark, 1 space; boundaries 0..8 at tau + (i - 1) bits
    };
    // A frame's distinct spans, each as log-likelihoods: taken whole, bit by bit, half bit by half bit.
    struct FrameSpans {
        double whole[64], bits[64], halves[64];
        double idle = 0;  // of mark throughout, as the frame is decided
    };
    // The likeliest code of each kind that acts differently on the case, and its log-likelihood.
    struct KindBest {
        std::array<double, 4> ll{};
        std::array<uint8_t, 4> code{};
    };

    bool baseband_sample(std::complex<double> z);
    void grid_step();
    // The filters' windows ending now, `em` and `es` their amplitudes: what they show of a
    // carrier standing on either tone.
    void learn_carriers(const Sums& window, double em, double es);
    // What the pair tracker found or followed: the tones' filters go where it says.
    void follow_pair();
    void tune_filters();
    // Decoding from scratch (levels, hunt, rhythm, squelch), as from the start of the audio.
    void reset_decoding();
    // Decodes again the baseband kept since `from`, with the filters where they are now.
    void replay_from(int64_t from);
    void start_fine_tuning();
    // What waits for the squelch or for its case to settle is shown as it stands.
    void show_held();
    void hunt();
    // The character flywheel: once the starts come at a steady rhythm, each is looked for
    // where the rhythm puts it, with safeguards for a sender that pauses.
    void follow_rhythm();
    void lose_rhythm();
    void take(const Frame& f);
    void measure_tones(const Frame& f);
    // The decision value of the window of one bit centred at `centre`, samples.
    double window_value(double centre) const;
    // The decision value of a whole bit of either tone without noise.
    double clean_bit() const;
    // The first start edge at the grid points [from, to), as an estimate of the start.
    bool find_edge(int64_t from, int64_t to, double& tau0) const;
    // Where a frame's stop ends, samples after its start.
    double stop_end() const;
    // The start in [lowest, highest] whose best code is the likeliest.
    double best_start(double lowest, double highest, double& best) const;
    // Log-likelihood of the tone alone over [from, to), samples.
    double tone_ll(int tone, double from, double to) const;
    int64_t grid_after(double position) const;
    double grid_value(int64_t g) const { return decisions_[static_cast<std::size_t>(g) & grid_mask_]; }
    // Positive for mark, negative for space, from the two filters' amplitudes.
    double decision(double em, double es) const;
    // The frame that starts at sample position `tau`: its likeliest code and, when `complete`, its
    // readings and checks (a search for the start needs only the likelihood).
    Frame evaluate(double tau, bool complete = true) const;
    // Every span of the frame at `tau`, and `with_idle` its idle as well.
    void span_likelihoods(double tau, bool with_idle, FrameSpans& spans) const;
    // The likeliest code from the spans' log-likelihoods `ll`, and the likeliest of each kind.
    void choose_code(const double* ll, Frame& f, KindBest& kinds) const;
    // The likeliest reading first, then the other kinds close enough to change it.
    void add_readings(const KindBest& kinds, Frame& f) const;
    // Bit by bit: the decision values, the squelch measure, the floor and whether both tones explain it.
    void check_framing(Frame& f) const;
    // A frame found: to the squelch, which shows it one character later if it is credible.
    void accept(const Frame& f);
    void decide(const Candidate& c, double before, double after);
    Sums at(int64_t position) const { return sums_[static_cast<std::size_t>(position) & ring_mask_]; }

    DeepSetup setup_;
    Baseband front_;
    double rate_ = 0;    // baseband samples per second; every position below counts them
    double bit_ = 0;     // one bit, samples: fractional, as frame positions are
    int64_t window_ = 0; // the one-bit integrate-and-dump window, samples: a bit, rounded
    int64_t bit_points_ = 0;  // one bit, grid points
    double centre_hz_ = 0;     // midway between the told tones
    double recentred_hz_ = 0;  // how far the baseband's centre has followed the pair from there

    std::vector<Sums> sums_;  // running sums by sample position
    std::size_t ring_mask_ = 0;
    std::vector<float> decisions_;  // decision value by grid point, positive for mark
    std::size_t grid_mask_ = 0;
    Sums sum_;
    std::array<Oscillator, 2> osc_;
    // A steady carrier on either tone, taken out of its filter; and each filter's own amplitude
    // with its tone keyed on and off, which tells when the other tone is on.
    std::array<SteadyCarrier, 2> carrier_;
    Average keyed_on_[2], keyed_off_[2];
    double peak_[2] = {};  // each filter's highest amplitude of late
    int64_t position_ = 0;    // baseband samples taken so far: the position of the newest
    std::vector<std::complex<double>> history_;  // the baseband of the last seconds, for a replay
    bool replaying_ = false;
    int64_t hidden_since_ = 0;  // frames are not shown from here while no pair is followed
    int64_t pair_heard_from_ = 0;  // the spectrum shows both tones from here on

    // Per-tone levels: amplitudes of each filter with its tone on and off, and powers for the run metric.
    Average on_amp_[2], off_amp_[2], on_pow_[2], off_pow_;
    Average max_pow_, min_pow_, noise_seed_;
    double level_seconds_ = 1;  // how long the levels average, as a share of their longest
    double noise_ = 0;        // squelch noise reference, power
    bool noise_known_ = false;
    double run_gain_ = 0;     // average over the frames taken
    bool bitwise_ = false;    // the channel turns the phase: decide by half bits, not by runs

    // AFC: where the pair is, from its spectrum. A tone's runs are integrated whole only once it
    // is followed within a few Hz of its filter.
    PairTracker tracker_;
    // Finer: the pair's offset from the turns of its own tones over the characters taken.
    struct FineTuning {
        bool active = false;
        double offset_hz = 0, rate_hz = 0;
        std::array<std::complex<double>, 2> turn{};
        std::array<double, 2> weight{};
        int frames = 0;
    };
    FineTuning fine_;
    std::vector<float> hann_;  // over one bit
    std::array<bool, 2> tone_locked_{};
    int looks_locked_ = -1;  // the tracker's looks since it found the pair; -1 while it has none

    std::vector<Span> spans_;
    std::array<std::array<uint8_t, 8>, 32> code_spans_{};
    std::array<uint8_t, 32> code_span_count_{};

    int64_t scan_ = 0;        // next grid point the hunt examines
    bool engaged_ = false;    // the flywheel runs
    bool synced_ = false;     // a frame after idle, or a steady rhythm, has shown where characters start
    std::array<Frame, 16> held_{};  // frames waiting for the rhythm to confirm them (two seconds)
    std::size_t held_count_ = 0;
    std::array<double, 4> starts_{};  // the last starts taken, oldest first
    double tau_track_ = 0;    // the last start, as the flywheel tracks it
    double period_ = 0, period0_ = 0;  // start to start, samples
    double framing_ = 2;      // how well the flywheel's frames keep their framing
    Average level_;           // mean size of the data bits' decision values
    double last_tau_ = -1e18; // the last start taken, samples
    bool pending_ = false;    // a frame waits for its neighbour before the squelch judges it
    Candidate pending_candidate_;
    double before_q_ = -1;
    uint8_t lamp_ = 0;
    ShiftDecoder shift_;
    double last_shown_tau_ = -1e18;  // the start of the last frame shown, samples
    int64_t flush_at_ = 0;           // when the held characters are shown if no frame comes, samples
};

}  // namespace kavolin
