#include "rig/rig_frequency.h"

#include <gtest/gtest.h>

#include "rig/memory_rig.h"
#include "station/language.h"
#include "station/station.h"
#include "support/fakes.h"

namespace kavolin {
namespace {

TEST(RigFrequencyTest, KilohertzWithoutTrailingZeros)
{
    const struct {
        double hz;
        const char* text;
    } cases[] = {{14085500, "14085.5"}, {14086775, "14086.775"}, {7040000, "7040"}, {3580150.4, "3580.15"},
                 {10368100000.0, "10368100"}};
    for (const auto& c : cases) EXPECT_EQ(khz_text(c.hz), c.text);
}

// The tones are where the sideband puts them: above the dial in USB, below in LSB; other modes
// put no audio tone at a fixed place, and the dial alone is shown and logged.
TEST(RigFrequencyTest, TheLabelAndTheLogFollowTheSideband)
{
    const struct {
        const char* mode;
        const char* label;
        const char* details;
        const char* logged;
    } cases[] = {
        {"USB", "RF 14086.775 kHz", "Dial 14085.5 kHz USB: mark 14086.775 kHz, space 14086.945 kHz", "14086.775"},
        {"PKTUSB", "RF 14086.775 kHz", "Dial 14085.5 kHz PKTUSB: mark 14086.775 kHz, space 14086.945 kHz",
         "14086.775"},
        {"LSB", "RF 14084.225 kHz", "Dial 14085.5 kHz LSB: mark 14084.225 kHz, space 14084.055 kHz", "14084.225"},
        {"PKTLSB", "RF 14084.225 kHz", "Dial 14085.5 kHz PKTLSB: mark 14084.225 kHz, space 14084.055 kHz",
         "14084.225"},
        {"RTTY", "VFO 14085.5 kHz", "Dial 14085.5 kHz RTTY", "14085.5"},
        {"FM", "VFO 14085.5 kHz", "Dial 14085.5 kHz FM", "14085.5"},
    };
    for (const auto& c : cases) {
        RigControl::Snapshot s{1, true, {14085500, c.mode}, ""};
        EXPECT_EQ(rig_frequency_label(s, 1275, kEnglish), c.label);
        EXPECT_EQ(rig_frequency_details(s, 1275, 1445, kEnglish), c.details);
        EXPECT_EQ(log_frequency(s.reading, 1275), c.logged);
    }
    RigControl::Snapshot fr{1, true, {14085500, "USB"}, ""};
    EXPECT_EQ(rig_frequency_details(fr, 1275, 1445, kFrench), "Cadran 14085.5 kHz USB : mark 14086.775 kHz, space 14086.945 kHz");
    EXPECT_EQ(rig_frequency_label({}, 1275, kEnglish), "");
    const RigControl::Snapshot silent{3, false, {}, "rig 2: IO error"};
    EXPECT_EQ(rig_frequency_label(silent, 1275, kEnglish), "Rig: no answer");
    EXPECT_EQ(rig_frequency_label(silent, 1275, kFrench), "Poste : pas de réponse");
    EXPECT_EQ(rig_frequency_details(silent, 1275, 1445, kEnglish), "rig 2: IO error");
}

// An empty Freq takes the rig's frequency, a typed one stays; no rig, no answer: it stays empty.
TEST(RigFrequencyTest, AnEmptyFreqFieldTakesTheRigsFrequency)
{
    test::RecordingMessages messages;
    test::ManualClock clock;
    Station s(messages, clock);
    s.params.mark = 1275;
    EXPECT_FALSE(fill_frequency_from_rig(s, true));

    MemoryRig rig;
    s.rig = rig.control();
    // Not watched: no reading to take without asking.
    EXPECT_FALSE(fill_frequency_from_rig(s, false));
    EXPECT_TRUE(fill_frequency_from_rig(s, true));
    EXPECT_EQ(s.log_fields.Freq_Edit, "14086.275");
    s.log_fields.Freq_Edit = "7.040";
    EXPECT_FALSE(fill_frequency_from_rig(s, true));
    EXPECT_EQ(s.log_fields.Freq_Edit, "7.040");

    s.log_fields.Freq_Edit.clear();
    rig.change([](MemoryRig::State& st) { st.failure = "IO error"; });
    std::string why;
    EXPECT_FALSE(fill_frequency_from_rig(s, true, &why));
    EXPECT_EQ(why, "rig 1: IO error");
    EXPECT_EQ(s.log_fields.Freq_Edit, "");
}

}  // namespace
}  // namespace kavolin
