#pragma once
// Letters and figures for a stream of received codes whose frames carry their likelihoods.
//
// Senders keep one of two habits: most return to letters after a space and send FIGS again
// before more figures ("unshift on space"); others send a shift only when the case changes.
// The decoder follows both readings of the stream at once, each in either case, and weighs
// them by what the frames say and by how plausible each character is in its case: a FIGS
// sent again after a space marks the first habit, a LTRS after a space the second, and a run
// of signs where a word of letters would do shows that a doubtful shift was noise. A
// character is shown once every reading still in the race agrees on it, or when it has
// waited `kMostHeld` frames; the likeliest reading decides then.
#include <array>
#include <cstddef>
#include <cstdint>

namespace kavolin {

enum class UnshiftOnSpace : uint8_t {
    Off,   // only LTRS returns to letters
    On,    // a space returns to letters too
    Auto,  // learned from the stream, beginning as On
};

const char* unshift_name(UnshiftOnSpace mode);

// One reading of a frame: a code and how much less likely it is than the frame's likeliest.
struct CodeChoice {
    uint8_t code = 0;
    float cost = 0;  // nats, 0 for the likeliest
};

class ShiftDecoder {
public:
    static constexpr std::size_t kMostHeld = 16;      // frames
    static constexpr std::size_t kMostChoices = 4;

    // Letters, and for Auto no habit known yet.
    void reset(UnshiftOnSpace mode);
    // A new sender: held characters are shown, letters are likelier, the habit is learned afresh.
    void new_sender();
    // The next frame's readings, the likeliest first; alternatives matter only where they
    // change the case (a shift code, a space), so callers may give just those.
    void add(const CodeChoice* choices, std::size_t count);
    void add(uint8_t code) { const CodeChoice c{code, 0}; add(&c, 1); }
    // The Letters/Figures button: what is held is shown, and what follows goes in the other case.
    void invert();
    // Shows everything held, in the likeliest reading.
    void flush();
    // The next character to show (Windows-1252, CR for a new line), oldest first.
    bool take(uint8_t& ch);

private:
    // State = case + 3 * habit. Cases: 0 letters, 1 figures, 2 letters that a space brought
    // back from figures, until the next shift (a sender of that habit sends FIGS again there,
    // and has no need of LTRS). Habits: 0 unshift on space, 1 shift on change only.
    static constexpr int kStates = 6;
    struct Step {
        std::array<uint8_t, kStates> from{};  // the state each state came from
        std::array<uint8_t, kStates> code{};  // the code it read
    };

    int next_state(int state, uint8_t code) const;
    // The code the state's reading took at `frame`, and the character it shows there (0 none).
    uint8_t reading(int state, std::size_t frame, uint8_t& ch) const;
    void show_agreed(bool force_all);
    void put_out(uint8_t ch);
    void start_scores(bool figures_possible);
    // What decides between the habits: the frames and the shifts, and the characters' plausibility
    // only in part, since a habit reads a whole run in one case and signs are rarer than letters.
    double rank(int state) const;
    int best_state() const;

    UnshiftOnSpace mode_ = UnshiftOnSpace::Off;
    std::array<double, kStates> score_{};        // log-likelihood of each state's likeliest reading
    std::array<double, kStates> plausibility_{}; // the part of it that the characters' priors make
    std::array<Step, 32> steps_{};   // ring, by frame number
    std::size_t frames_ = 0;         // frames added
    std::size_t shown_ = 0;          // frames whose character has been decided
    std::array<uint8_t, 64> out_{};  // ring of characters to show
    uint8_t out_in_ = 0, out_out_ = 0;
};

}  // namespace kavolin
