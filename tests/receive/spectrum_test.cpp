/*
 * Feeds synthetic tones through the spectrum display and click-to-tune code and checks the
 * decimated input, curve, grid, marker, paint flags and resulting tone pair. The main fixture
 * builds a Station at 45 baud with a 461 by 121 image; its tests push sound through Spectre_bloc,
 * or write magnitudes directly when a peak must be exactly one bin wide. Image_spectreMouseDown
 * takes an image column, so frequencies go through spectrum_column first. Later tests repeat a
 * press on a receiving station, where it must also restart capture, and check estimate_tones alone
 * on hand-placed peaks.
 */
#include "receive/spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>
#include <vector>

#include "receive/click_to_tune.h"
#include "receive/fft.h"
#include "receive_fixture.h"
#include "station/station.h"
#include "support/fakes.h"
#include "support/recording_view.h"

namespace kavolin {
namespace {

double bin_hz(int bin) { return bin * 5512.0 / 2048; }

struct Tone {
    double hz;
    double amplitude;  // sample steps either side of 128
};

// A capture block of steady tones; `start` continues the phase from earlier blocks.
std::vector<uint8_t> tone_block(const std::vector<Tone>& tones, int start = 0, int length = 7350)
{
    std::vector<uint8_t> block(length);
    for (int n = 0; n < length; ++n) {
        double v = 128;
        for (const Tone& t : tones) v += t.amplitude * std::sin(2 * std::numbers::pi * t.hz * (start + n) / 22050);
        // Loud sums are held to 0..255, since a bare cast to uint8_t would wrap a crest round to a
        // low value.
        block[n] = static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
    }
    return block;
}

class SpectrumTest : public ::testing::Test {
protected:
    SpectrumTest() : s(messages, clock)
    {
        // The view is attached before the set-up calls because the frequency label must already
        // have been shown when a test body starts.
        s.view = &view;
        s.params.speed = 45;
        s.params.mark = 1275;
        s.params.space = 1445;
        s.params.rate = 22050;
        s.params.Taille_bloc = 7350;
        build_compression_table(s);
        set_up_fourier(s, 2048);
        set_up_spectrum(s, 461, 121, 10);
    }

    void feed(const std::vector<Tone>& tones, int blocks)
    {
        // Block b starts at sample b * 7350, so tones run on without a phase jump at the block
        // boundaries; a jump would spread their energy into other bins.
        for (int b = 0; b < blocks; ++b) Spectre_bloc(s, tone_block(tones, b * 7350).data());
    }

    // Declared before s, which is constructed from messages and clock and so must be built after
    // them and destroyed first.
    test::RecordingMessages messages;
    test::ManualClock clock;
    test::RecordingView view;
    Station s;
};

TEST_F(SpectrumTest, CompressionTableIsLinearThenLogarithmic)
{
    struct Case {
        int v, t;
    };
    // Up to 100 the table is 2v; above that the values fit 200 + 100 log10(v / 100), rounded to
    // nearest: 200 gives 230.1, so 230, and 500 gives 269.9, so 270. Both branches meet at 200,
    // and 1000 is the last index checked.
    for (const Case c : {Case{0, 0}, Case{1, 2}, Case{50, 100}, Case{100, 200}, Case{101, 200}, Case{200, 230},
                         Case{500, 270}, Case{999, 300}, Case{1000, 300}})
        EXPECT_EQ(s.spectrum.compression[c.v], c.t) << c.v;
    EXPECT_TRUE(std::is_sorted(s.spectrum.compression.begin(), s.spectrum.compression.end()));
}

TEST_F(SpectrumTest, DecimationKeepsAboutEveryFourthSample)
{
    struct Case {
        int32_t rate, block, values;
    };
    // The step follows the rate: 4 at 22050 and 2 at 11025, so both full blocks yield 1837 values.
    // With 100 samples the kept indices are 4, 8, ... 96, which makes 24, as index 100 would lie
    // past the end.
    for (const Case c : {Case{22050, 7350, 1837}, Case{11025, 3675, 1837}, Case{22050, 100, 24}}) {
        s.params.rate = c.rate;
        s.params.Taille_bloc = c.block;
        set_up_fourier(s, 2048);
        const std::vector<uint8_t> block(c.block, 200);
        Spectre_bloc(s, block.data());
        EXPECT_EQ(s.spectrum.stored, c.values) << c.rate << "/" << c.block;
        // Sample 200 scales to 725 * 20000 / 1275 = 11372, and the input past the stored values
        // must be zero so that the transform sees padding there.
        for (int k = 0; k < 2048; ++k)
            ASSERT_EQ(s.fourier.input[k], k < c.values ? (2000 - 1275) * 20000 / 1275 : 0) << k;
    }
}

TEST_F(SpectrumTest, DecimationTakesTheFifthThenEveryFourthSampleOnTheFullScale)
{
    // At 22050 the kept samples are the 5th, 9th, ... 7349th: mark them and invert the rest.
    for (const auto& [kept, others, value] : {std::tuple{255, 0, 20000}, std::tuple{0, 255, -20000}}) {
        std::vector<uint8_t> block(7350, static_cast<uint8_t>(others));
        // Kept index 4k + 4 ends at 7348 for k = 1836. A decimator off by one sample would pick up
        // the opposite extreme, so the sign of the result exposes it.
        for (int k = 0; k < 1837; ++k) block[4 * k + 4] = static_cast<uint8_t>(kept);
        Spectre_bloc(s, block.data());
        for (int k = 0; k < 1837; ++k) ASSERT_EQ(s.fourier.input[k], value) << k;
    }
    struct Case {
        uint8_t sample;
        int32_t value;
    };
    // Silence falls between two codes: 128 is (1280 - 1275) * 20000 / 1275 = 78.4 and 127 is its
    // negative, both truncated toward zero, so no sample value maps to 0.
    for (const Case c : {Case{128, 78}, Case{127, -78}, Case{1, -19843}}) {
        const std::vector<uint8_t> block(7350, c.sample);
        Spectre_bloc(s, block.data());
        EXPECT_EQ(s.fourier.input[0], c.value) << int{c.sample};
    }
}

TEST_F(SpectrumTest, CurveShowsAPeakNarrowerThanAColumn)
{
    set_up_spectrum(s, 200, 121, 10);  // about four bins a column
    std::vector<bool> drawn(kLastDisplayedBin + 1);
    // Marks the bins that the 200 columns land on exactly. A curve that sampled just those bins
    // would miss a peak lying between two columns.
    for (int x = 0; x < 200; ++x) drawn[kFirstDisplayedBin + (kLastDisplayedBin - kFirstDisplayedBin) * x / 199] = true;
    // The search starts at the first displayed bin because lower entries are false too, and
    // subtracting drawn.begin() turns the iterator into a bin number. Column 1 lands four bins
    // beyond column 0, so hidden is the second displayed bin and covering becomes 1.
    const int hidden = static_cast<int>(std::find(drawn.begin() + kFirstDisplayedBin, drawn.end(), false) - drawn.begin());
    ASSERT_LE(hidden, kLastDisplayedBin);
    int covering = 0;
    while (kFirstDisplayedBin + (kLastDisplayedBin - kFirstDisplayedBin) * covering / 199 < hidden) ++covering;

    struct Case {
        int32_t magnitude;
        int32_t y;  // (H - 1) - T[min(magnitude / 10, 1000)] x plot height / 300
    };
    // Magnitude 5000 reads entry 500, which is 270, and 270 * 111 / 300 truncates to 99, giving
    // row 21. Magnitude 50000 would read entry 5000, so it is capped at 1000 and reaches the full
    // 111 rows.
    for (const Case c : {Case{5000, 120 - 270 * 111 / 300}, Case{50000, 9 /* top of the plot */}}) {
        setup_fourier(s.fourier, 2048);
        s.fourier.magnitude[hidden] = c.magnitude;
        draw_spectrum_curve(s.spectrum, s.fourier);
        ASSERT_EQ(s.spectrum.curve_points, 200);
        for (int x = 0; x < 200; ++x) {
            EXPECT_EQ(s.spectrum.curve[x].x, x);
            EXPECT_EQ(s.spectrum.curve[x].y, x == covering ? c.y : 120) << "column " << x << " bin " << hidden;
        }
    }
}

TEST_F(SpectrumTest, GridLinesEveryTenthOfTheHeightAndEveryHundredHertz)
{
    const auto& h = s.spectrum.horizontal_lines;
    // Line k sits at 120 - 111 * k / 10 in integer arithmetic: k = 5 gives 120 - 55 = 65.
    EXPECT_EQ(h[0], (SpectrumLine{0, 120, 460, 120}));
    EXPECT_EQ(h[5], (SpectrumLine{0, 65, 460, 65}));
    EXPECT_EQ(h[10], (SpectrumLine{0, 9, 460, 9}));
    struct Case {
        int a;
        SpectrumLine line;
    };
    // Lines are 100 Hz or 20 columns apart, starting at 200 Hz. Those at 200, 500, 1000 and 2500
    // Hz start at row 6, three rows above the others listed here.
    for (const Case c : {Case{0, {0, 6, 0, 121}}, Case{1, {20, 9, 20, 121}}, Case{3, {60, 6, 60, 121}},
                         Case{7, {140, 9, 140, 121}}, Case{8, {160, 6, 160, 121}}, Case{23, {460, 6, 460, 121}}})
        EXPECT_EQ(s.spectrum.vertical_lines[c.a], c.line) << c.a;
    EXPECT_EQ(s.spectrum.plot, (SpectrumRect{0, 9, 460, 120}));
}

// With 461 columns, 200 to 2500 Hz spans 460 steps of 5 Hz: 1445 Hz gives 1245 / 5 = 249.
// Frequencies outside the display are held to its end columns, as 100 and 5000 Hz show.
TEST_F(SpectrumTest, ColumnOfAFrequency)
{
    struct Case {
        uint32_t hz;
        int column;
    };
    // A tenth of a column rounds up only above one half.
    for (const Case c : {Case{1445, 249}, Case{1700, 300}, Case{203, 0}, Case{208, 2}, Case{200, 0}, Case{2500, 460},
                         Case{100, 0}, Case{5000, 460}})
        EXPECT_EQ(spectrum_column(s, c.hz), c.column) << c.hz;
}

TEST_F(SpectrumTest, SetUpShowsTheFrequenciesAndTheMarkerSitsOnTheHigherTone)
{
    EXPECT_EQ(view.frequencies, "1275 Hz / 1445 Hz");
    EXPECT_TRUE(s.spectrum.paint.set_up);
    // Set-up may already have drawn, so the block's single drawing is counted from here.
    const int drawings = view.spectrum_drawings;

    feed({{1300, 40}}, 1);
    EXPECT_EQ(view.spectrum_drawings, drawings + 1);
    EXPECT_EQ(s.spectrum.band, (SpectrumRect{249 - 13, 9, 249 + 13, 120}));
    // The marker's press does not retune.
    EXPECT_EQ(s.params.mark, 1275);
    EXPECT_EQ(s.params.space, 1445);
    EXPECT_EQ(s.params.tuned, 0);
}

TEST_F(SpectrumTest, FirstDrawingMarksTheDefaultPairThenTheCurrentOne)
{
    // The pair is deliberately not the default for 50 baud, whose higher tone is 1700 Hz. The
    // first band is therefore expected at column 300, and the second at column 200 for 1200 Hz.
    s.params.speed = 50;
    s.params.mark = 1000;
    s.params.space = 1200;
    feed({}, 1);
    EXPECT_EQ(s.spectrum.band.left, spectrum_column(s, 1700) - 13);
    // The band and curve are copied because the next drawing overwrites both, and they are later
    // compared with what that drawing saved for erasing.
    const SpectrumRect first_band = s.spectrum.band;
    const auto first_curve = s.spectrum.curve;
    EXPECT_FALSE(s.spectrum.paint.erase_curve);
    EXPECT_FALSE(s.spectrum.paint.erase_band);

    feed({{1100, 40}}, 1);
    EXPECT_EQ(s.spectrum.band.left, spectrum_column(s, 1200) - 13);
    // The next drawing wipes the old curve and the band the marker left, then draws anew.
    const SpectrumPaint& p = s.spectrum.paint;
    EXPECT_TRUE(p.erase_curve && p.erase_band && p.fill_band && p.grid_and_curve);
    EXPECT_EQ(s.spectrum.previous_curve, first_curve);
    EXPECT_EQ(s.spectrum.band_erase, first_band);

    // A press brings no new sound, so the old curve is not wiped; the band still has to be erased
    // and filled again, with the grid and curve redrawn.
    Image_spectreMouseDown(s, 100);
    EXPECT_FALSE(s.spectrum.paint.erase_curve);
    EXPECT_TRUE(s.spectrum.paint.erase_band && s.spectrum.paint.fill_band && s.spectrum.paint.grid_and_curve);
}

TEST_F(SpectrumTest, PressTunesToThePairOfPeaks)
{
    struct Case {
        const char* name;
        std::vector<Tone> tones;
        uint32_t press_hz;
        uint8_t reversed;
        uint16_t mark, space;
    };
    // Bins 790 and 853 have their midpoint near 2211 Hz, and half the 170 Hz shift either side
    // gives the pair to within a hertz. In the third case the partner above would be bin 963,
    // about 2592 Hz, beyond the 2500 Hz edge.
    const Case cases[] = {
        {"bin 790 with its partner 63 bins above", {{bin_hz(790), 50}, {bin_hz(853), 35}}, 2126, 0, 2125, 2295},
        {"the same in reversed sense", {{bin_hz(790), 50}, {bin_hz(853), 35}}, 2126, 1, 2295, 2125},
        {"near the right edge only below is searched", {{bin_hz(900), 50}, {bin_hz(837), 35}}, 2422, 0, 2252, 2422},
    };
    for (const Case& c : cases) {
        // Starts the transform state and the tuning afresh, so neither the spectrum nor the pair
        // from the case before can satisfy this one.
        setup_fourier(s.fourier, 2048);
        s.params.mark = 1275;
        s.params.space = 1445;
        s.params.tuned = 0;
        s.params.reversed = c.reversed;
        feed(c.tones, 3);
        Image_spectreMouseDown(s, spectrum_column(s, c.press_hz));
        EXPECT_EQ(s.params.mark, c.mark) << c.name;
        EXPECT_EQ(s.params.space, c.space) << c.name;
        EXPECT_EQ(s.params.tuned, 1) << c.name;
        EXPECT_EQ(view.frequencies, std::to_string(c.mark) + " Hz / " + std::to_string(c.space) + " Hz") << c.name;
    }
}

TEST_F(SpectrumTest, PressBeforeAnySetUpStillKeepsTheShift)
{
    // A station whose transform was never set up has no bins yet: the press must not read past them.
    Station fresh(messages, clock);
    fresh.view = &view;
    fresh.params.speed = 45;
    fresh.params.mark = 1275;
    fresh.params.space = 1445;
    Image_spectreMouseDown(fresh, 200);
    EXPECT_EQ(fresh.params.tuned, 1);
    // Nothing measured can place the pair here, so the test fixes just the 170 Hz shift and not
    // where the tones end up.
    EXPECT_EQ(fresh.params.space - fresh.params.mark, 170);
    EXPECT_EQ(view.frequencies, frequency_label(fresh.params));
}

TEST_F(SpectrumTest, PressIsIgnoredWhileTransmitting)
{
    feed({{bin_hz(790), 50}, {bin_hz(853), 35}}, 3);
    // Set after the blocks, so the peaks are in place and the same press would retune if the
    // station were not transmitting.
    s.En_emission = 1;
    const int drawings = view.spectrum_drawings;
    Image_spectreMouseDown(s, spectrum_column(s, 2126));
    EXPECT_EQ(s.params.mark, 1275);
    EXPECT_EQ(s.params.tuned, 0);
    EXPECT_EQ(view.spectrum_drawings, drawings);
}

TEST_F(SpectrumTest, ImageSizeIsKeptWithinTheCurveRoom)
{
    struct Case {
        int width, height, text_height;
        int32_t kept_width, kept_text_height;
    };
    // Width is held to 2..1001: the curve mapping divides by width - 1, which a width of 1 would
    // make zero. Text height stays below the image height, so 10 becomes 4 in a 5-row image.
    for (const Case c : {Case{2000, 121, 10, 1001, 10}, Case{1, 121, 10, 2, 10}, Case{461, 5, 10, 461, 4}}) {
        set_up_spectrum(s, c.width, c.height, c.text_height);
        EXPECT_EQ(s.spectrum.width, c.kept_width);
        EXPECT_EQ(s.spectrum.text_height, c.kept_text_height);
        feed({{1500, 40}}, 1);
        // Column kept_width is one past the last, since columns run from 0 to kept_width - 1.
        Image_spectreMouseDown(s, c.kept_width);
        EXPECT_EQ(s.spectrum.curve_points, c.kept_width);
    }
}

using SpectrumReceptionTest = test::ReceiveFixture;

TEST_F(SpectrumReceptionTest, PressWhileReceivingRestartsOnTheNewPair)
{
    start(45);
    for (int b = 0; b < 3; ++b) {
        arrive(tone_block({{bin_hz(790), 50}, {bin_hz(853), 35}}, b * 7350));
        // Timer is run until the block has been taken, with a limit of 100 ticks so that a stalled
        // receiver fails the assertion below instead of hanging.
        for (int tick = 0; tick < 100 && s.receiver.blocks_taken < static_cast<uint32_t>(b + 1); ++tick) Timer(s);
    }
    ASSERT_EQ(s.receiver.blocks_taken, 3u);
    const int opens = capture.opens, closes = capture.closes;

    Image_spectreMouseDown(s, spectrum_column(s, 2126));
    EXPECT_EQ(s.params.mark, 2125);
    EXPECT_EQ(s.params.space, 2295);
    // The restart closes and reopens capture, empties the string and rebuilds the detector
    // around the new pair rather than the old one.
    EXPECT_EQ(capture.closes, closes + 1);
    EXPECT_EQ(capture.opens, opens + 1);
    EXPECT_EQ(s.receiver.sample_count, 0);
    // The new centre is 2210 Hz; the default 45 baud pair would have left 1360.
    EXPECT_EQ(s.detector.centre, (2125 + 2295) / 2);
    EXPECT_EQ(s.params.tuned, 1);
}

// Tone estimation on magnitudes laid out by hand.
class ToneEstimateTest : public ::testing::Test {
protected:
    ToneEstimateTest() { setup_fourier(f, 2048); }
    FourierState f;
};

// The strongest bin in the given range is the first peak, and the stronger candidate one shift
// above or below it is the second. The result is centred between them: bins 790 and 870 are about
// 2126 and 2341 Hz, midpoint 2233, so 85 Hz either side gives 2148 and 2318.
TEST_F(ToneEstimateTest, SecondPeakIsSoughtOneShiftAwayWithinTheSpeedsHalfWidth)
{
    struct Case {
        const char* name;
        uint16_t speed, mark, space;
        uint8_t reversed;
        std::vector<std::pair<int, int32_t>> peaks;  // bin, magnitude
        // Limits the search for the first peak; the second may lie outside it, as bin 870 does
        // with a range of 780 to 800.
        int32_t low_bin, high_bin;
        uint16_t expected_mark, expected_space;
    };
    // Inside and outside cases differ by one bin: at 45 baud the window above bin 500 ends at 500
    // + 63 + 17 = 580. The weak peak below is a fallback, so missing the strong one visibly moves
    // the answer.
    const Case cases[] = {
        // 170 Hz is 63 bins; at 45 baud the second peak is sought within 17 bins of 853 and 727.
        {"edge of the window above", 45, 1275, 1445, 0, {{790, 1000}, {870, 500}}, 780, 800, 2148, 2318},
        {"just outside above, so below", 45, 1275, 1445, 0, {{790, 1000}, {871, 500}, {710, 300}}, 780, 800, 1933, 2103},
        {"a tie goes below", 45, 1275, 1445, 0, {{790, 1000}, {853, 400}, {727, 400}}, 780, 800, 1956, 2126},
        {"reversed sense: mark is the higher", 45, 1445, 1275, 1, {{790, 1000}, {870, 500}}, 780, 800, 2318, 2148},
        {"a later bin wins a tie for the peak", 45, 1275, 1445, 0, {{785, 1000}, {795, 1000}, {858, 500}}, 780, 800, 2139, 2309},
        {"right edge: only below", 45, 1275, 1445, 0, {{900, 1000}, {963, 900}, {837, 100}}, 890, 910, 2252, 2422},
        {"left edge: only above", 45, 1275, 1445, 0, {{100, 1000}, {37, 900}, {163, 100}}, 90, 110, 268, 438},
        // Half-widths by speed: 17, 19, 28, 37 bins; 425 Hz is 157 bins.
        {"45 inside", 45, 1275, 1445, 0, {{500, 1000}, {580, 500}, {437, 100}}, 495, 505, 1368, 1538},
        {"45 outside", 45, 1275, 1445, 0, {{500, 1000}, {581, 500}, {437, 100}}, 495, 505, 1175, 1345},
        {"50 inside", 50, 1275, 1700, 0, {{500, 1000}, {676, 500}, {343, 100}}, 495, 505, 1369, 1794},
        {"50 outside", 50, 1275, 1700, 0, {{500, 1000}, {677, 500}, {343, 100}}, 495, 505, 921, 1346},
        {"75 inside", 75, 1275, 1700, 0, {{500, 1000}, {685, 500}, {343, 100}}, 495, 505, 1381, 1806},
        {"75 outside", 75, 1275, 1700, 0, {{500, 1000}, {686, 500}, {343, 100}}, 495, 505, 921, 1346},
        {"100 inside", 100, 1275, 1700, 0, {{500, 1000}, {694, 500}, {343, 100}}, 495, 505, 1394, 1819},
        {"100 outside", 100, 1275, 1700, 0, {{500, 1000}, {695, 500}, {343, 100}}, 495, 505, 921, 1346},
    };
    for (const Case& c : cases) {
        setup_fourier(f, 2048);
        for (const auto& [bin, m] : c.peaks) f.magnitude[bin] = m;
        EngineParameters p;
        p.speed = c.speed;
        p.mark = c.mark;
        p.space = c.space;
        p.reversed = c.reversed;
        const TonePair t = estimate_tones(p, f, c.low_bin, c.high_bin);
        EXPECT_TRUE(t.found) << c.name;
        EXPECT_EQ(t.mark, c.expected_mark) << c.name;
        EXPECT_EQ(t.space, c.expected_space) << c.name;
        // The pair keeps the configured shift rather than the measured spacing: bins 790 and 870
        // are 215 Hz apart, yet the result is 170 Hz apart.
        EXPECT_EQ(std::abs(t.space - t.mark), std::abs(c.space - c.mark)) << c.name;
    }
}

// The shift is 2100 Hz, about 780 bins. From bin 500, near 1346 Hz, a partner on either side falls
// outside 200 to 2500 Hz, so no pair can be found.
TEST_F(ToneEstimateTest, ShiftWiderThanHalfTheDisplayKeepsTheTuning)
{
    f.magnitude[500] = 1000;
    EngineParameters p;
    p.mark = 300;
    p.space = 2400;
    EXPECT_FALSE(estimate_tones(p, f, 490, 510).found);
}

}  // namespace
}  // namespace kavolin
