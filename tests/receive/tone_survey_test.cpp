// The strongest tones of a whole recording, which a decode that found nothing reports.
#include "receive/tone_survey.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "receive/fft.h"

namespace kavolin {
namespace {

// A bin's centre frequency, Hz.
double bin_hz(int32_t bin) { return bin * kBinWidth / 1000.0; }
int32_t hz_bin(double hz) { return static_cast<int32_t>(std::lround(hz * 1000.0 / kBinWidth)); }

struct Peak {
    double hz;
    double height;
    double width_hz;  // half width at which it has fallen to 1/e
};

// One frame: a flat floor plus bell-shaped peaks, as single-frame magnitudes of the band.
FourierState frame(const std::vector<Peak>& peaks, double floor)
{
    FourierState f;
    for (int32_t bin = kFirstDisplayedBin; bin <= kLastDisplayedBin; ++bin) {
        double v = floor;
        for (const Peak& p : peaks) {
            const double d = (bin_hz(bin) - p.hz) / p.width_hz;
            v += p.height * std::exp(-d * d);
        }
        f.history[2][bin - 1] = static_cast<int32_t>(v);
    }
    return f;
}

TEST(ToneSurvey, FindsTheTwoStrongestPeaksThatStandOut)
{
    struct Case {
        const char* what;
        std::vector<Peak> peaks;
        int count;
        double lower, higher;  // Hz
    };
    const Case cases[] = {
        {"a 170 Hz pair", {{2125, 900, 15}, {2295, 700, 15}}, 2, 2125, 2295},
        {"the order of strength does not matter", {{1275, 500, 15}, {1445, 900, 15}}, 2, 1275, 1445},
        {"the third and weakest tone is left out", {{800, 1000, 15}, {1000, 900, 15}, {1800, 500, 15}}, 2, 800, 1000},
        // The skirt of a strong tone is higher than the weak tone beside it, but it is no peak.
        {"a broad strong tone beside a weak one", {{1000, 3000, 80}, {1170, 1000, 10}}, 2, 1000, 1170},
        {"a lone carrier", {{1700, 900, 10}}, 1, 1700, 1700},
        // A pure tone leaks into the bins around it, at a small fraction of its strength.
        {"a carrier and its leakage", {{2400, 20000, 5}, {2470, 1000, 3}}, 1, 2400, 2400},
        {"a pair with one tone faded", {{1275, 20000, 15}, {1445, 2500, 15}}, 2, 1275, 1445},
        // Closer than any shift: the sidebands of one keyed tone, not a pair.
        {"two peaks 30 Hz apart", {{1500, 900, 6}, {1530, 800, 6}}, 1, 1500, 1500},
        {"nothing above the floor", {}, 0, 0, 0},
        {"a bump that does not stand out", {{1500, 40, 200}}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToneSurvey survey;
        const FourierState f = frame(c.peaks, 100);
        for (int i = 0; i < 50; ++i) add_spectrum_frame(survey, f);
        EXPECT_EQ(survey.frames, 50u);
        const StrongTones t = strongest_tones(survey);
        ASSERT_EQ(t.count, c.count);
        if (c.count == 0) continue;
        // To the nearest bin.
        EXPECT_LE(std::abs(hz_bin(t.lower) - hz_bin(c.lower)), 1) << t.lower;
        EXPECT_LE(std::abs(hz_bin(t.higher) - hz_bin(c.higher)), 1) << t.higher;
    }
}

TEST(ToneSurvey, AnEmptySurveyHasNoTone)
{
    EXPECT_EQ(strongest_tones(ToneSurvey{}).count, 0);
}

}  // namespace
}  // namespace kavolin
