// The waterfall's line: the band's noise dark whatever the input level, a tone as bright as it
// stands above it, and every tone shown in the column that covers it.
#include <gtest/gtest.h>

#include "receive/fft.h"
#include "receive/spectrum.h"
#include "receive/waterfall.h"

namespace kavolin::test {
namespace {

// A frame of flat noise at `noise`, with one bin at `tone` times it.
FourierState frame(int32_t noise, int32_t bin, int32_t tone)
{
    FourierState f;
    for (auto& v : f.history[2]) v = noise;
    f.history[2][static_cast<std::size_t>(bin - 1)] = noise * tone;
    return f;
}

SpectrumState image(int width)
{
    SpectrumState sp;
    sp.width = width;
    return sp;
}

int column_of(const SpectrumState& sp, int32_t bin)
{
    return static_cast<int>((bin - kFirstDisplayedBin) * (sp.width - 1) / (kLastDisplayedBin - kFirstDisplayedBin));
}

uint32_t brightness(uint32_t pixel) { return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF); }

TEST(Waterfall, NoiseStaysDarkAndATonesBrightnessFollowsItsLevel)
{
    struct Case {
        int32_t noise;       // magnitude of the band's noise
        int32_t tone;        // the tone's magnitude over it
        uint32_t least, most;  // the tone's column: red + green
    };
    const Case cases[] = {
        {30, 1, 0, 30},          // nothing there: dark blue
        {30, 3, 100, 300},       // 10 dB over the floor: between blue and yellow
        {3000, 3, 100, 300},     // the same a hundred times louder: the same colour
        {30, 1000, 500, 510},    // 60 dB: white
        {3000, 1000, 500, 510},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.noise) + " x " + std::to_string(c.tone));
        WaterfallLine line;
        const SpectrumState sp = image(461);
        const FourierState f = frame(c.noise, 500, c.tone);
        const uint32_t* px = nullptr;
        for (int i = 0; i < 20; ++i) px = line.draw(sp, f);  // the floor settles
        EXPECT_LT(brightness(px[10]), 30u);
        EXPECT_GE(brightness(px[column_of(sp, 500)]), c.least);
        EXPECT_LE(brightness(px[column_of(sp, 500)]), c.most);
    }
}

TEST(Waterfall, ANarrowToneShowsWhereverItFallsBetweenColumns)
{
    // 855 bins over 200 columns: four or five bins a column, each must show.
    WaterfallLine line;
    const SpectrumState sp = image(200);
    for (int32_t bin = 400; bin < 405; ++bin) {
        SCOPED_TRACE(bin);
        line.reset();
        const uint32_t* px = line.draw(sp, frame(30, bin, 1000));
        bool shown = false;
        for (int x = 0; x < sp.width; ++x) shown = shown || brightness(px[x]) > 400;
        EXPECT_TRUE(shown);
    }
}

}  // namespace
}  // namespace kavolin::test
