/*
 * Checks the integer 2048-point transform and its tables against exact values, known signals and a
 * direct floating-point sum. setup_fourier has to come first: it builds the tables and forgets
 * earlier frames. A test then fills f.input and calls either fourier_frame or the separate
 * transform and magnitude steps. The transform leaves real and imag scaled by 1/2048, while
 * fourier_frame also sums the two frames before it, so a test that wants a single frame's result
 * sets the state up again between signals.
 */
#include "receive/fft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavolin {
namespace {

constexpr double kPi = std::numbers::pi;

// A full frame of amplitude x cos (or sin) at an exact bin.
void fill_tone(FourierState& f, int bin, double amplitude, bool sine = false)
{
    for (int n = 0; n < 2048; ++n) {
        const double angle = 2 * kPi * bin * n / 2048;
        f.input[n] = static_cast<int32_t>(std::lround(amplitude * (sine ? std::sin(angle) : std::cos(angle))));
    }
}

// Uses a state of its own, so no earlier frame adds to the result and the caller's history is left
// alone.
int32_t single_frame_magnitude(int bin, double amplitude)
{
    FourierState g;
    setup_fourier(g, 2048);
    fill_tone(g, bin, amplitude);
    fourier_frame(g);
    return g.magnitude[bin];
}

class FourierTest : public ::testing::Test {
protected:
    void SetUp() override { setup_fourier(f, 2048); }
    void tone(int bin, double amplitude, bool sine = false) { fill_tone(f, bin, amplitude, sine); }

    FourierState f;
};

TEST_F(FourierTest, StageCountFollowsTheSize)
{
    struct Case {
        uint16_t n;
        uint8_t l;
    };
    // Each size is a power of two with its exponent as the stage count, 2048 = 2^11 for example.
    // 1000 is no power of two and has to give 0.
    for (const Case c : {Case{2, 1}, Case{4, 2}, Case{1024, 10}, Case{2048, 11}, Case{32768, 15}, Case{1000, 0}}) {
        FourierState g;
        setup_fourier(g, c.n);
        EXPECT_EQ(g.L, c.l) << c.n;
    }
    for (int i = 0; i < 16; ++i) EXPECT_EQ(f.powers[i], 1u << i);
}

TEST_F(FourierTest, BitReversalReversesElevenBits)
{
    // Reversal runs over 11 bits because 2048 = 2^11: bit b moves to bit 10 - b, so index 1 maps
    // to 1024 and index 3 to 1536.
    for (uint32_t i = 0; i < 2048; ++i) {
        uint32_t reversed = 0;
        for (int b = 0; b < 11; ++b)
            if (i & (1u << b)) reversed |= 1u << (10 - b);
        ASSERT_EQ(f.bit_reversal[i], reversed) << i;
    }
}

TEST_F(FourierTest, TwiddleTablesAreRoundedScaledCosineAndSine)
{
    struct Case {
        int index;  // hundredths of a degree
        int32_t cosine, sine;
    };
    // The tables hold 200 times the function, rounded: at 45 degrees 200 x 0.7071 = 141.4 gives
    // 141, at 60 degrees the sine 200 x 0.8660 = 173.2 gives 173.
    for (const Case c : {Case{0, 200, 0}, Case{4500, 141, 141}, Case{6000, 100, 173}, Case{9000, 0, 200},
                         Case{18000, -200, 0}, Case{27000, 0, -200}, Case{36000, 200, 0}}) {
        EXPECT_EQ(f.cosine[c.index], c.cosine) << c.index;
        EXPECT_EQ(f.sine[c.index], c.sine) << c.index;
    }
    // Both 0 and 360 degrees have an entry, hence one more than 36000. This stops the test before
    // the loop below could index past the end of the cosine table.
    ASSERT_EQ(f.cosine.size(), 36001u);
    for (int i = 0; i <= 36000; ++i) {
        const double angle = i * kPi / 18000;
        // Rounding to the nearest integer is off by at most 0.5; the extra 0.0001 absorbs
        // floating-point error at near-ties.
        ASSERT_LE(std::abs(f.cosine[i] - 200 * std::cos(angle)), 0.5001) << i;
        ASSERT_LE(std::abs(f.sine[i] - 200 * std::sin(angle)), 0.5001) << i;
    }
}

TEST_F(FourierTest, ZeroFrameGivesZeroMagnitudes)
{
    fourier_frame(f);
    for (int bin = 0; bin < 2048; ++bin) ASSERT_EQ(f.magnitude[bin], 0) << bin;
}

TEST_F(FourierTest, ImpulseGivesItsValueOverNInEveryBandBin)
{
    struct Case {
        int32_t v;
        int32_t part;  // v / 2048, truncated toward zero
    };
    // An impulse at sample 0 has the same value v in each bin, with no imaginary part, and the
    // scaling divides it by 2048. 20000 / 2048 = 9.77 gives 9, and -2049 / 2048 gives -1 rather
    // than -2, which tells truncation from rounding down.
    for (const Case c : {Case{20000, 9}, Case{-20000, -9}, Case{2047, 0}, Case{-2049, -1}, Case{2048 * 7 + 5, 7}}) {
        setup_fourier(f, 2048);
        f.input[0] = c.v;
        fourier_transform(f);
        for (int bin = kFourierFirstBin; bin <= kFourierLastBin; ++bin) {
            ASSERT_EQ(f.real[bin], c.part) << c.v << " bin " << bin;
            ASSERT_EQ(f.imag[bin], 0) << c.v << " bin " << bin;
        }
    }
}

TEST_F(FourierTest, ToneIsTransformedForward)
{
    // A sine at bin k transforms to -j A / 2 there: imaginary negative for a forward transform.
    tone(500, 20000, true);
    fourier_transform(f);
    // A real tone of amplitude A splits evenly between bin k and its mirror image, so 20000 shows
    // as 10000 here. The margin of 150 leaves room for the rounded twiddles.
    EXPECT_NEAR(f.real[500], 0, 150);
    EXPECT_NEAR(f.imag[500], -10000, 150);

    setup_fourier(f, 2048);
    tone(500, 20000);
    fourier_frame(f);
    EXPECT_NEAR(f.magnitude[500], 10000, 150);
    for (int bin = kFourierFirstBin; bin <= kFourierLastBin; ++bin) {
        if (bin == 500) continue;
        // Leakage into the other bins has to stay below a twentieth of the peak, about 500 for a
        // peak of 10000.
        ASSERT_LT(f.magnitude[bin], f.magnitude[500] / 20) << bin;
    }
}

TEST_F(FourierTest, MagnitudesMatchAFloatingPointTransform)
{
    struct Case {
        const char* name;
        double (*sample)(int n);
    };
    const Case cases[] = {
        {"tones between bins",
         [](int n) {
             // Fractional bins such as 123.4 do not complete whole periods in the frame, so their
             // energy spreads over many bins and the comparison covers more than isolated peaks.
             return 6000 * std::cos(2 * kPi * 123.4 * n / 2048) + 4000 * std::sin(2 * kPi * 611.7 * n / 2048 + 1) +
                    3000 * std::cos(2 * kPi * 900.2 * n / 2048) + 500 * std::sin(n * 0.37 + n * n * 0.001);
         }},
        // A clipped input at full scale, over the 1837 samples a block fills: the later
        // stages' products pass the 32-bit range here.
        {"full-scale square wave",
         [](int n) { return n < 1837 ? (std::cos(2 * kPi * 300 * n / 2048) >= 0 ? 20000.0 : -20000.0) : 0.0; }},
    };
    for (const Case& c : cases) {
        setup_fourier(f, 2048);
        for (int n = 0; n < 2048; ++n) f.input[n] = static_cast<int32_t>(std::lround(c.sample(n)));
        // Copied before the transform runs, so the reference sums use the same rounded samples
        // whatever the transform does to f.input.
        const std::vector<int32_t> input(f.input.begin(), f.input.begin() + 2048);
        fourier_transform(f);
        fourier_magnitudes(f);
        std::vector<double> expected(kFourierLastBin + 1);
        for (int bin = kFourierFirstBin; bin <= kFourierLastBin; ++bin) {
            double re = 0, im = 0;
            for (int n = 0; n < 2048; ++n) {
                // Direct evaluation of the forward transform, one sum per bin; the minus sign on
                // the sine matches the sign checked in ToneIsTransformedForward.
                re += input[n] * std::cos(2 * kPi * bin * n / 2048);
                im -= input[n] * std::sin(2 * kPi * bin * n / 2048);
            }
            expected[bin] = std::hypot(re, im) / 2048;
        }
        // Twiddles rounded to 1/200 spread an error proportional to the strongest bin.
        const double peak = *std::max_element(expected.begin(), expected.end());
        // With a peak of 10000, a bin expected to be 0 may be off by 8 + 20 = 28, and the peak
        // itself by 8 + 100 + 20 = 128.
        for (int bin = kFourierFirstBin; bin <= kFourierLastBin; ++bin)
            ASSERT_NEAR(f.magnitude[bin], expected[bin], 8 + expected[bin] * 0.01 + peak * 0.002)
                << c.name << " bin " << bin;
    }
}

TEST_F(FourierTest, SumsCoverTheCurrentAndTwoPreviousFrames)
{
    const int bin = 300;
    const double amplitudes[] = {4000, 8000, 12000, 16000, 2000};
    int32_t single[5];
    // Measured with the engine itself rather than computed, so the sums below can be compared
    // exactly, rounding included.
    for (int i = 0; i < 5; ++i) single[i] = single_frame_magnitude(bin, amplitudes[i]);

    const int32_t expected[] = {single[0], single[0] + single[1], single[0] + single[1] + single[2],
                                single[1] + single[2] + single[3], single[2] + single[3] + single[4]};
    for (int i = 0; i < 5; ++i) {
        tone(bin, amplitudes[i]);
        fourier_frame(f);
        EXPECT_EQ(f.magnitude[bin], expected[i]) << "frame " << i;
        // The newest frame sits in the last of the three history rows, where a bin is stored one
        // index lower than in magnitude.
        EXPECT_EQ(f.history[2][bin - 1], single[i]) << "frame " << i;
    }

    // Three equal frames store three times the single value; a new set-up forgets the history.
    setup_fourier(f, 2048);
    for (int i = 0; i < 3; ++i) {
        tone(bin, 8000);
        fourier_frame(f);
    }
    EXPECT_EQ(f.magnitude[bin], 3 * single[1]);
    setup_fourier(f, 2048);
    tone(bin, 8000);
    fourier_frame(f);
    EXPECT_EQ(f.magnitude[bin], single[1]);
}

TEST_F(FourierTest, BinsOutsideTheBandStayZero)
{
    for (int bin : {40, 66, 937, 960}) {
        setup_fourier(f, 2048);
        tone(bin, 15000);
        fourier_frame(f);
        // A second frame checks that the running sum stays zero too, not just the first result.
        fourier_frame(f);
        EXPECT_EQ(f.magnitude[bin], 0) << bin;
        for (int b = 937; b <= 966; ++b) ASSERT_EQ(f.magnitude[b], 0) << bin << " at " << b;
    }
}

}  // namespace
}  // namespace kavolin
