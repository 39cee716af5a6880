#pragma once
// Our own receiver: it decides whole characters from the phase-continuous runs of each tone,
// searches the frame start by likelihood, tracks each tone's level and the tuning, and shows a
// character only when its frame is credible. Floating point; buffers sized at set-up.
#include <array>
#include <cstdint>
#include <vector>

#include "receive/shift_decoder.h"

namespace kavolin {

struct DeepSetup {
    double rate = 22050;      // samples per second
    double baud = 45.45;      // bits per second
    double mark_hz = 1275;    // tone of bit value 1
    double space_hz = 1445;   // tone of bit value 0
    bool afc = true;          // follow a mistuned or drifting signal
    UnshiftOnSpace unshift = UnshiftOnSpace::Auto;
};

class DeepDecoder {
public:
    // Samples between the decoder's decisions.
    static constexpr int kGrid = 16;

    // Sizes the buffers (once for a given speed) and starts afresh.
    void set_up(const DeepSetup& setup);
    // One sample, of any scale. True at each decision point: the lamp and the codes may have changed.
    bool push(float x)
    {
        const double mr = x * osc_[0].re, mi = x * osc_[0].im;
        const double sr = x * osc_[1].re, si = x * osc_[1].im;
        sum_.mr += mr;
        sum_.mi += mi;
        sum_.sr += sr;
        sum_.si += si;
        osc_[0].turn();
        osc_[1].turn();
        ++n_;
        sums_[static_cast<std::size_t>(n_) & ring_mask_] = sum_;
        if ((n_ & (kGrid - 1)) != 0) return false;
        grid_step();
        return true;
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
    double tuning_offset() const { return offset_hz_; }

private:
    struct Sums {
        double mr = 0, mi = 0, sr = 0, si = 0;
    };
    struct Oscillator {
        double re = 1, im = 0, step_re = 1, step_im = 0;
        void set(double hz, double rate);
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
            count += 1;
            const double w = 1.0 / count > alpha ? 1.0 / count : alpha;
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
        uint8_t tone, from, to;  // tone 0 mark, 1 space; boundaries 0..8 at tau + (i - 1) T
    };

    void grid_step();
    void hunt();
    // The character flywheel: once the starts come at a steady rhythm, each is looked for
    // where the rhythm puts it, with safeguards for a sender that pauses.
    void follow_rhythm();
    void lose_rhythm();
    void take(const Frame& f);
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
    double grid_value(int64_t g) const { return L_[static_cast<std::size_t>(g) & grid_mask_]; }
    void follow_tuning(double em, double es, int64_t e, bool open);
    // Positive for mark, negative for space, from the two filters' amplitudes.
    double decision(double em, double es) const;
    // The frame that starts at sample position `tau`: its likeliest code and its checks.
    Frame evaluate(double tau) const;
    // A frame found: to the squelch, which shows it one character later if it is credible.
    void accept(const Frame& f);
    void decide(const Candidate& c, double before, double after);
    Sums at(int64_t position) const { return sums_[static_cast<std::size_t>(position) & ring_mask_]; }

    DeepSetup setup_;
    double T_ = 0;       // bit, samples
    int64_t N_ = 0;      // window, samples
    int64_t nb_ = 0;     // bit, grid points

    std::vector<Sums> sums_;  // running sums by sample position
    std::size_t ring_mask_ = 0;
    std::vector<float> L_;    // decision value by grid point
    std::size_t grid_mask_ = 0;
    Sums sum_;
    std::array<Oscillator, 2> osc_;
    int64_t n_ = 0;           // samples pushed

    // Per-tone levels: amplitudes of each filter with its tone on and off, and powers for the run metric.
    Average on_amp_[2], off_amp_[2], on_pow_[2], off_pow_;
    Average max_pow_, min_pow_, noise_seed_;
    double noise_ = 0;        // squelch noise reference, power
    bool noise_known_ = false;
    double run_gain_ = 0;     // average over the frames taken
    bool bitwise_ = false;    // the channel turns the phase: decide by half bits, not by runs

    // AFC: the phase turns seen on each tone since the last step.
    struct PhaseTurns {
        double re = 0, im = 0, weight = 0;
    };
    std::array<PhaseTurns, 2> turns_{};
    // A tone's runs are integrated whole only once the AFC has found that tone itself close
    // to its filter: a sender whose shift differs from the tuned one leaves the other tone off.
    std::array<bool, 2> tone_locked_{};
    int64_t afc_next_ = 0;
    double offset_hz_ = 0;
    bool tuning_found_ = false;

    std::vector<Span> spans_;
    std::array<std::array<uint8_t, 8>, 32> code_spans_{};
    std::array<uint8_t, 32> code_span_count_{};

    int64_t scan_ = 0;        // next grid point the hunt examines
    bool engaged_ = false;    // the flywheel runs
    bool synced_ = false;     // a frame after idle, or a steady rhythm, has shown where characters start
    std::array<Frame, 4> held_{};  // frames waiting for the rhythm to confirm them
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
