// Letters and figures over both senders' habits: each mode as specified on clean streams, the
// automatic one learning the habit, a doubtful shift recovered from its frame's own doubt.
#include "receive/shift_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "receive/baudot.h"
#include "support/fsk_generator.h"

namespace kavolin::test {
namespace {

struct Frame {
    uint8_t code;
    std::vector<CodeChoice> doubt;  // other readings and their costs; none when certain
};

std::string decoded(UnshiftOnSpace mode, const std::vector<Frame>& frames)
{
    ShiftDecoder d;
    d.reset(mode);
    std::string out;
    uint8_t ch;
    for (const Frame& f : frames) {
        if (f.code == 255) {
            d.pause();
            continue;
        }
        std::vector<CodeChoice> choices{{f.code, 0}};
        choices.insert(choices.end(), f.doubt.begin(), f.doubt.end());
        d.add(choices.data(), choices.size());
        while (d.take(ch)) out += static_cast<char>(ch);
    }
    d.flush();
    while (d.take(ch)) out += static_cast<char>(ch);
    return out;
}

std::vector<Frame> certain(const std::vector<uint8_t>& codes)
{
    std::vector<Frame> frames;
    for (uint8_t c : codes) frames.push_back({c, {}});
    return frames;
}

// Texts with figures after spaces, figures after letters, signs, line ends.
const char* const kTexts[] = {
    "UR RST 599 599 NAME JEAN QTH LYON 73 DE F6ABC",
    "CQ CQ DE F6XYZ 73 = 599 + QRM? (12/3) 'A&B' $4.50 ,: #7 K",
    "RIG 100 W TO 3 EL YAGI AT 18 M WX 12 C CLOUDY\rNR 1 2 3 4 5 TU",
};

TEST(ShiftDecoder, AutomaticModeCopiesBothHabitsAndTheFixedModesTheirOwn)
{
    for (const char* text : kTexts) {
        SCOPED_TRACE(text);
        const auto change_only = certain(ita2_codes(text));
        const auto unshift = certain(unshift_on_space_codes(text));
        EXPECT_EQ(decoded(UnshiftOnSpace::Auto, change_only), text);
        EXPECT_EQ(decoded(UnshiftOnSpace::Auto, unshift), text);
        EXPECT_EQ(decoded(UnshiftOnSpace::Off, change_only), text);
        EXPECT_EQ(decoded(UnshiftOnSpace::On, unshift), text);
    }
    // The wrong fixed mode reads what such a receiver would.
    EXPECT_EQ(decoded(UnshiftOnSpace::On, certain(ita2_codes("599 599 DE"))), "599 TOO DE");
    EXPECT_EQ(decoded(UnshiftOnSpace::Off, certain(unshift_on_space_codes("73 DE"))), "73 $3");
}

// A sender starting again after a pause sends a shift it may not need: that says nothing of
// its habit, which the stream before the pause has shown.
TEST(ShiftDecoder, AShiftOpeningATransmissionSaysNothingOfTheHabit)
{
    std::vector<Frame> frames;
    for (const char* burst : {"TNX FER RIG 100 W TO 3 EL ", "AT 18 M ", "WX 12 C CLOUDY "}) {
        for (uint8_t c : unshift_on_space_codes(burst)) frames.push_back({c, {}});
        frames.push_back({255, {}});
    }
    EXPECT_EQ(decoded(UnshiftOnSpace::Auto, frames), "TNX FER RIG 100 W TO 3 EL AT 18 M WX 12 C CLOUDY ");
}

// Noise turns a J into FIGS, by a small margin: the characters after it are no figures.
TEST(ShiftDecoder, ADoubtfulShiftFollowedByImplausibleFiguresIsUndone)
{
    const std::string text = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG AND THE SPHINX OF BLACK QUARTZ JUDGES MY VOW";
    for (UnshiftOnSpace mode : {UnshiftOnSpace::Auto, UnshiftOnSpace::On, UnshiftOnSpace::Off}) {
        SCOPED_TRACE(unshift_name(mode));
        std::vector<Frame> frames = certain(ita2_codes(text));
        for (Frame& f : frames) {
            if (f.code != 11) continue;  // J
            f = {kCodeFigures, {{11, 1.5f}}};
        }
        EXPECT_EQ(decoded(mode, frames), text);
    }
    // A FIGS the frame is sure of stays, whatever follows.
    std::vector<Frame> sure = certain(ita2_codes("AB"));
    sure.insert(sure.begin() + 2, {kCodeFigures, {{11, 20.0f}}});
    EXPECT_EQ(decoded(UnshiftOnSpace::Auto, sure), "A?");
}

TEST(ShiftDecoder, TheButtonTurnsWhatFollowsToTheOtherCase)
{
    ShiftDecoder d;
    d.reset(UnshiftOnSpace::Auto);
    std::string out;
    uint8_t ch;
    for (uint8_t c : {uint8_t{16}, uint8_t{24}}) d.add(c);  // T O
    d.invert();
    for (uint8_t c : {uint8_t{16}, uint8_t{24}}) d.add(c);
    d.flush();
    while (d.take(ch)) out += static_cast<char>(ch);
    EXPECT_EQ(out, "TO59");
}

}  // namespace
}  // namespace kavolin::test
