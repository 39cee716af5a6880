#include "receive/shift_decoder.h"

#include <algorithm>
#include <limits>

#include "receive/baudot.h"

namespace kavolin {

namespace {

constexpr double kImpossible = -std::numeric_limits<double>::infinity();
// A reading this far below the likeliest no longer holds a character back (nats).
constexpr double kStillInRace = 7;
// Changing habit within one sender's stream (nats): rare, but two stations of different habits
// may follow each other without a pause that shows it.
constexpr double kHabitChange = 12;
// Figures at a start of reception, and after a new sender's carrier (nats below letters).
constexpr double kFiguresAtStart = 6;
constexpr double kFiguresAtNewSender = 3;
// The habit of returning to letters after a space is the commoner one (nats).
constexpr double kShiftOnChangeHabit = 0.5;
// How much the characters' plausibility counts between the two habits' readings.
constexpr double kPlausibilityBetweenHabits = 0.3;

constexpr int kLettersCase = 0, kFiguresCase = 1, kUnshiftedCase = 2;
constexpr int kUnshiftHabit = 0, kChangeOnlyHabit = 1;

int case_of(int state) { return state % 3; }
int habit_of(int state) { return state / 3; }
int state_of(int case_, int habit) { return case_ + 3 * habit; }
bool letters(int state) { return case_of(state) != kFiguresCase; }

bool is_digit_code(uint8_t code)
{
    const uint8_t ch = kFiguresColumn[code];
    return ch >= '0' && ch <= '9';
}

// Log-probability of a code in each case, nats: how often traffic sends it. Digits are as
// likely as letters and signs rarer, so that a word of letters read in figures costs about
// half a nat a character, while numbers cost nothing in either case: the shifts' own frames
// decide them. A shift a habit has no use for is what tells the habits apart.
double prior(int case_, uint8_t code)
{
    if (code == kCodeSpace) return -1.8;
    if (code == kCodeCarriageReturn || code == kCodeLineFeed) return -3.5;
    if (code == 0) return -7;
    if (case_ == kUnshiftedCase) {
        if (code == kCodeFigures) return -2.5;  // numbers come in groups: "599 599"
        if (code == kCodeLetters) return -9.0;  // this sender has had no need of it since the space
        return -3.3;
    }
    if (case_ == kLettersCase) {
        if (code == kCodeFigures || code == kCodeLetters) return -3.5;  // LTRS idles and starts lines
        return -3.3;
    }
    if (code == kCodeLetters) return -1.5;   // figures come in short runs
    if (code == kCodeFigures) return -9.0;   // FIGS while in figures says nothing: a habit's mark
    if (is_digit_code(code)) return -3.3;
    switch (kFiguresColumn[code]) {
    case '.': case '/': case '-': case '?': case ',': case '=': return -4.3;
    case '*': return -6.0;  // the bell
    default: return -4.8;
    }
}

}  // namespace

const char* unshift_name(UnshiftOnSpace mode)
{
    switch (mode) {
    case UnshiftOnSpace::On: return "on";
    case UnshiftOnSpace::Auto: return "auto";
    default: return "off";
    }
}

void ShiftDecoder::start_scores(bool at_start)
{
    const double figures = at_start ? -kFiguresAtStart : -kFiguresAtNewSender;
    const bool unshift = mode_ != UnshiftOnSpace::Off;
    const bool change_only = mode_ != UnshiftOnSpace::On;
    const double change_only_start = mode_ == UnshiftOnSpace::Auto ? -kShiftOnChangeHabit : 0;
    score_.fill(kImpossible);
    plausibility_.fill(0);
    if (unshift) {
        score_[state_of(kLettersCase, kUnshiftHabit)] = 0;
        score_[state_of(kFiguresCase, kUnshiftHabit)] = figures;
    }
    if (change_only) {
        score_[state_of(kLettersCase, kChangeOnlyHabit)] = change_only_start;
        score_[state_of(kFiguresCase, kChangeOnlyHabit)] = change_only_start + figures;
    }
}

void ShiftDecoder::reset(UnshiftOnSpace mode)
{
    mode_ = mode;
    frames_ = shown_ = 0;
    out_in_ = out_out_ = 0;
    start_scores(true);
}

void ShiftDecoder::new_sender()
{
    flush();
    start_scores(false);
}

int ShiftDecoder::next_state(int state, uint8_t code) const
{
    const int habit = habit_of(state);
    int case_ = case_of(state);
    if (code == kCodeFigures) case_ = kFiguresCase;
    else if (code == kCodeLetters) case_ = kLettersCase;
    else if (code == kCodeSpace && habit == kUnshiftHabit && case_ == kFiguresCase) case_ = kUnshiftedCase;
    return state_of(case_, habit);
}

double ShiftDecoder::rank(int state) const
{
    if (score_[state] == kImpossible) return kImpossible;
    return score_[state] - (1 - kPlausibilityBetweenHabits) * plausibility_[state];
}

int ShiftDecoder::best_state() const
{
    int best = 0;
    for (int s = 1; s < kStates; ++s)
        if (rank(s) > rank(best)) best = s;
    return best;
}

void ShiftDecoder::add(const CodeChoice* choices, std::size_t count)
{
    count = std::min(count, kMostChoices);
    std::array<double, kStates> next, plausible{};
    next.fill(kImpossible);
    Step& step = steps_[frames_ % steps_.size()];
    const bool habits_free = mode_ == UnshiftOnSpace::Auto;
    for (int from = 0; from < kStates; ++from) {
        if (score_[from] == kImpossible) continue;
        for (std::size_t i = 0; i < count; ++i) {
            const uint8_t code = choices[i].code & 31;
            const double p = prior(case_of(from), code);
            const bool character = code != kCodeFigures && code != kCodeLetters;
            const double base = score_[from] - choices[i].cost + p;
            const int to = next_state(from, code);
            for (int change = 0; change < (habits_free ? 2 : 1); ++change) {
                // The other habit reads on from the same case (letters after a space are just letters).
                const int other_case = case_of(to) == kUnshiftedCase ? kLettersCase : case_of(to);
                const int target = change ? state_of(other_case, 1 - habit_of(to)) : to;
                const double s = base - (change ? kHabitChange : 0);
                if (s > next[target]) {
                    next[target] = s;
                    plausible[target] = plausibility_[from] + (character ? p : 0);
                    step.from[target] = static_cast<uint8_t>(from);
                    step.code[target] = code;
                }
            }
        }
    }
    // Only differences count: keep the best at 0 so that long streams do not drift.
    const double top = *std::max_element(next.begin(), next.end());
    double most_plausible = kImpossible;
    for (int s = 0; s < kStates; ++s)
        if (next[s] != kImpossible) most_plausible = std::max(most_plausible, plausible[s]);
    for (int s = 0; s < kStates; ++s) {
        score_[s] = next[s] == kImpossible ? kImpossible : next[s] - top;
        plausibility_[s] = next[s] == kImpossible ? 0 : plausible[s] - most_plausible;
    }
    ++frames_;
    show_agreed(false);
}

uint8_t ShiftDecoder::reading(int state, std::size_t frame, uint8_t& ch) const
{
    int st = state;
    for (std::size_t j = frames_; j-- > frame;) {
        const Step& step = steps_[j % steps_.size()];
        const int before = step.from[st];
        if (j == frame) {
            const uint8_t code = step.code[st];
            const auto c = baudot_character(code, letters(before) ? kLetters : kFigures);
            ch = c ? *c : 0;
            return code;
        }
        st = before;
    }
    ch = 0;
    return 0;
}

void ShiftDecoder::show_agreed(bool force_all)
{
    const int best = best_state();
    const double top = rank(best);
    while (shown_ < frames_) {
        uint8_t ch = 0;
        reading(best, shown_, ch);
        bool agreed = true;
        for (int s = 0; s < kStates && agreed; ++s) {
            if (s == best || rank(s) < top - kStillInRace) continue;
            uint8_t other = 0;
            reading(s, shown_, other);
            agreed = other == ch;
        }
        if (!agreed && !force_all && frames_ - shown_ <= kMostHeld) return;
        if (ch) put_out(ch);
        ++shown_;
    }
}

void ShiftDecoder::put_out(uint8_t ch)
{
    if (static_cast<uint8_t>(out_in_ - out_out_) >= out_.size()) ++out_out_;  // oldest lost, never overrun
    out_[out_in_++ % out_.size()] = ch;
}

void ShiftDecoder::flush() { show_agreed(true); }

void ShiftDecoder::invert()
{
    flush();
    for (int habit = 0; habit < 2; ++habit) {
        double& l = score_[state_of(kLettersCase, habit)];
        double& f = score_[state_of(kFiguresCase, habit)];
        double& u = score_[state_of(kUnshiftedCase, habit)];
        const double was_letters = std::max(l, u);
        l = f;
        f = was_letters;
        u = kImpossible;
        plausibility_[state_of(kLettersCase, habit)] = plausibility_[state_of(kFiguresCase, habit)] = 0;
    }
}

bool ShiftDecoder::take(uint8_t& ch)
{
    if (out_out_ == out_in_) return false;
    ch = out_[out_out_++ % out_.size()];
    return true;
}

}  // namespace kavolin
