/*
 * Drives the mixer logic against an in-memory card and compares the card's resulting state with
 * what each menu choice should give. A choice is written into the configuration record, then
 * applied through apply_sound_input and apply_mixer_mode, which reach the card by way of the
 * CardMixer. The tests cover percent scaling, device names, the choice of recording source, the
 * status line for missing features, and the restoring of controls at exit. Restoring rests on the
 * values read when a control was first touched, so several tests change the same control twice.
 */
#include "sound/mixer.h"

#include <gtest/gtest.h>

#include <functional>

#include "settings/startup.h"
#include "sound/alsa_mixer_card.h"
#include "sound/card_layouts.h"
#include "station/language.h"
#include "station/station.h"
#include "support/data_dir_fixture.h"
#include "support/fakes.h"

namespace kavolin {
namespace {

using test::CardLayout;
constexpr auto P = MixerDirection::Playback;
constexpr auto C = MixerDirection::Capture;

// A station whose configuration drives the card model through the mixer logic.
struct MixerRig {
    explicit MixerRig(const CardLayout& layout) : card(test::make_card(layout))
    {
        s.speaker = &speaker;
        s.Langue = kEnglish;
        s.config.mixer = &mixer;
    }
    // The menus' choices applied as the mixer mode does it: probe, then the three settings. The
    // input is known before, as at start-up, where the probe follows the whole configuration.
    void choose(uint8_t sound_input, uint8_t input_level, uint8_t speaker_out = 3, uint8_t mixer_mode = 1)
    {
        // The defaults are speaker out 3, the "/ 4" entry, and mixer mode 1, in which the program
        // sets the card itself; mode 2 is user adjustment. The record holds plain chars, hence the
        // casts.
        s.config.record[kSoundInputByte] = static_cast<char>(sound_input);
        s.config.record[kInputLevelByte] = static_cast<char>(input_level);
        s.config.record[kSpeakerOutByte] = static_cast<char>(speaker_out);
        s.config.record[kMixerByte] = static_cast<char>(mixer_mode);
        apply_sound_input(s);
        apply_mixer_mode(s);
    }
    ModelElement& e(const std::string& name)
    {
        ModelElement* found = card.element(name);
        // A misspelt or absent element ends the test with its name in the failure, instead of a
        // null pointer being dereferenced.
        if (!found) throw std::runtime_error("no element " + name);
        return *found;
    }

    test::RecordingMessages messages;
    test::ManualClock clock;
    test::RecordingSpeaker speaker;
    MixerCardModel card;
    // Works on the card declared above it, so the two must keep this order: members are built in
    // the order of declaration.
    CardMixer mixer{card};
    Station s{messages, clock};
};

// Expected value worked out apart from fader_value: 60 percent of 31 is 18.6, cut to 18. The
// minimum is left out because the shared layouts all start at 0.
long raw(const ModelVolume& v, int percent) { return percent * v.max / 100; }

TEST(FaderValue, PercentOfTheElementsOwnRange)
{
    // For 65536 at 8 percent, multiplying first would give 5242; dividing first gives 655 * 8 =
    // 5240. A range of 10 to 110 at 50 percent gives 10 + 50 = 60.
    struct Case {
        long min, max;
        uint8_t percent;
        long value;
    } const cases[] = {
        {0, 31, 60, 18},       // truncated
        {0, 65535, 8, 5242},   // "/ 256": master
        {0, 65535, 9, 5898},   // "/ 256": wave
        {0, 65536, 8, 5240},   // beyond 65535 the range is divided first
        {0, 255, 0, 0},
        {0, 255, 100, 255},
        {10, 110, 50, 60},     // counted from the minimum, which ALSA would refuse to go below
    };
    // The percent is converted to int because a uint8_t would be printed as a character.
    for (const Case& c : cases) EXPECT_EQ(fader_value(c.min, c.max, c.percent), c.value) << c.max << " " << int(c.percent);
}

TEST(MixerName, TheCardOfTheCaptureDevice)
{
    // The device part after the comma is dropped and "plughw" becomes "hw", so "plughw:2,0" gives
    // "hw:2". A sound server name falls back to "default", while a file has no mixer at all, which
    // is nullopt and not an empty name.
    struct Case {
        const char* capture;
        std::optional<std::string> mixer;
    } const cases[] = {
        {"hw:1,0", "hw:1"},
        {"plughw:2,0", "hw:2"},
        {"hw:CARD=PCH,DEV=0", "hw:CARD=PCH"},
        {"hw:0", "hw:0"},
        {"default", "default"},
        {"pulse", "default"},
        {"file:/tmp/in.wav", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(mixer_name_for(c.capture), c.mixer) << c.capture;
}

// Each input choice, on each kind of card that can record it.
TEST(MixerDispatcher, ResultingStateForEachInputChoice)
{
    // enum_item is an index into the layout's own list: "Line" is 4 in the enumeration card but 2
    // in the input source card, and "Mic" is 0 in both. Layouts are held as functions, so each
    // case starts from a fresh card.
    struct Case {
        std::function<CardLayout()> layout;
        uint8_t input;  // 1 left line, 2 right line, 3 microphone
        int level;
        int enum_item;                     // the capture source chosen, or -1 for capture switches
        const char* recording;             // the source whose capture switch is on, if any
        const char* record_volume;         // where the record level is set
        const char* monitored;
        const char* other;
    } const cases[] = {
        {test::enumeration_card, 1, 60, 4, nullptr, "Capture", "Line", "Mic"},
        {test::enumeration_card, 2, 60, 4, nullptr, "Capture", "Line", "Mic"},
        {test::enumeration_card, 3, 60, 0, nullptr, "Capture", "Mic", "Line"},
        {test::exclusive_switches_card, 1, 40, -1, "Line", "Line", "Line", "Mic"},
        {test::exclusive_switches_card, 2, 80, -1, "Line", "Line", "Line", "Mic"},
        {test::exclusive_switches_card, 3, 40, -1, "Mic", "Mic", "Mic", "Line"},
        {test::input_source_card, 2, 80, 2, nullptr, "Capture", "Line", "Mic"},
        {test::input_source_card, 3, 20, 0, nullptr, "Capture", "Mic", "Line"},
    };
    for (const Case& c : cases) {
        MixerRig rig(c.layout());
        rig.choose(c.input, static_cast<uint8_t>(c.level));
        const std::string where = std::string(c.layout().name) + " input " + std::to_string(c.input);
        // Only one channel carries the signal. Input 2 at level 80 expects 0 on the left and 80 on
        // the right; the left line and the microphone expect the reverse.
        const int left = c.input == 2 ? 0 : c.level, right = c.input == 2 ? c.level : 0;

        if (c.enum_item >= 0) {
            const ModelElement* list = rig.card.element("Capture Source") ? rig.card.element("Capture Source")
                                                                           : rig.card.element("Input Source");
            EXPECT_EQ(list->item, static_cast<unsigned>(c.enum_item)) << where;
        }
        for (const MixerElementId& id : rig.card.elements()) {
            const ModelElement& e = *rig.card.element(id);
            // "Capture" is passed over because its switch belongs to the common record level, not
            // to a source. CD starts with its capture switch on in the exclusive layout, so the
            // check also shows that it was turned off.
            if (e.capture_switch.present && id.name != "Capture") {
                EXPECT_EQ(e.capture_switch.on[0], c.recording && id.name == c.recording) << where << " " << id.name;
            }
        }
        const ModelVolume& rec = rig.e(c.record_volume).capture_volume;
        EXPECT_EQ(rec.value[0], raw(rec, left)) << where;
        // The microphone is mono in the exclusive layout, so it has no second value to compare.
        if (rec.channels == 2) {
            EXPECT_EQ(rec.value[1], raw(rec, right)) << where;
        }

        const ModelElement& monitored = rig.e(c.monitored);
        // Muting is done with the switch alone: the playback volume still follows the record level
        // on both channels.
        EXPECT_FALSE(monitored.playback_switch.on[0]) << where << ": monitoring muted";
        EXPECT_EQ(monitored.playback_volume.value[0], raw(monitored.playback_volume, left)) << where;
        if (monitored.playback_volume.channels == 2) {
            EXPECT_EQ(monitored.playback_volume.value[1], raw(monitored.playback_volume, right)) << where;
        }
        EXPECT_FALSE(rig.e(c.other).playback_switch.on[0]) << where << ": other input muted";

        // Speaker out "/ 4": master 16 percent, wave 100 percent, both sounding.
        const ModelElement& master = rig.e("Master");
        // The exclusive layout starts with Master switched off and the input source layout with
        // PCM off, so these checks show that the switches were really turned on.
        EXPECT_TRUE(master.playback_switch.on[0] && master.playback_switch.on[1]) << where;
        EXPECT_EQ(master.playback_volume.value[0], raw(master.playback_volume, 16)) << where;
        EXPECT_EQ(master.playback_volume.value[1], raw(master.playback_volume, 16)) << where;
        const ModelElement& pcm = rig.e("PCM");
        EXPECT_TRUE(pcm.playback_switch.on[0]) << where;
        EXPECT_EQ(pcm.playback_volume.value[1], pcm.playback_volume.max) << where;
        for (const char* tone : {"Tone Control - Bass", "Tone Control - Treble"})
            if (ModelElement* t = rig.card.element(tone)) {
                // 15 is the top of the tone range, which starts at 7. Only the enumeration card
                // has these elements; the others skip the check.
                EXPECT_EQ(t->playback_volume.value[0], 15) << where;
            }
        EXPECT_TRUE(rig.mixer.record_level_adjustable()) << where;
    }
}

TEST(MixerDispatcher, QuietestSpeakerOutOnASixteenBitMaster)
{
    MixerRig rig(test::enumeration_card());
    rig.choose(1, 100, 10);  // "/ 256"
    // 8 percent of 65535 is 5242.8 and 9 percent is 5898.15, both cut to whole steps. Each channel
    // is checked, since both must carry the same level.
    EXPECT_EQ(rig.e("Master").playback_volume.value[0], 5242);
    EXPECT_EQ(rig.e("Master").playback_volume.value[1], 5242);
    EXPECT_EQ(rig.e("PCM").playback_volume.value[0], 5898);
    EXPECT_EQ(rig.e("PCM").playback_volume.value[1], 5898);
}

TEST(MixerDispatcher, LineItemOfACaptureSourceEnumeration)
{
    // In the first and last cases item 1 is in force both before and after, so only `selected`
    // tells a line that was found from a list left alone.
    struct Case {
        std::vector<std::string> items;
        unsigned chosen;  // the item in force afterwards; 1 is the one before
        bool selected;
    } const cases[] = {
        {{"Mic", "Line", "LINE2"}, 1, true},  // the line input, not the other "LI..." source
        {{"Mic", "CD", "LINE2"}, 2, true},    // no line input: a source named "LI..."
        {{"Mic", "CD", "Aux"}, 1, false},     // nothing to record a line from
    };
    for (const Case& c : cases) {
        CardLayout layout = test::enumeration_card();
        // Relies on the enumeration being the last element of that layout; an element added after
        // it would receive the items instead.
        layout.elements.back().items = c.items;
        MixerRig rig(layout);
        rig.choose(1, 100);
        EXPECT_EQ(rig.e("Capture Source").item, c.chosen) << c.items[2];
        EXPECT_EQ(rig.mixer.features().record_source_selected, c.selected) << c.items[2];
    }
}

TEST(MixerDispatcher, MicrophoneModeWithoutAMicrophoneSourceRecordsNothing)
{
    CardLayout layout = test::exclusive_switches_card();
    // Index 3 is "Mic" in the exclusive layout, so a change of order there must be followed here.
    layout.elements[3].capture_switch.present = false;  // the microphone cannot be recorded
    MixerRig rig(layout);
    rig.choose(1, 100);
    EXPECT_TRUE(rig.e("Line").capture_switch.on[0]);
    // The line was recording until now. With no microphone to switch to, its capture switch must
    // still go off, or the line would be recorded in microphone mode.
    rig.choose(3, 100);
    EXPECT_FALSE(rig.e("Line").capture_switch.on[0]);
    EXPECT_FALSE(rig.e("CD").capture_switch.on[0]);
    EXPECT_TRUE(rig.mixer.features().record_source_selected) << "kept from the earlier call";
}

TEST(MixerProbe, ReportsTheFirstMissingFeatureAfterABeep)
{
    auto without_capture_level = [] {
        CardLayout l = test::aux_only_card();
        // The record level is the last element of this layout, so only that one is dropped.
        l.elements.pop_back();
        return l;
    };
    auto line_item_without_line = [] {
        CardLayout l = test::sound_server_card();
        // Adding PCM and a list that offers "Line" gets past the first two complaints. There is
        // still no "Line" element to play through, which leads to the third.
        l.elements.push_back(test::source("PCM", 31, 20));
        l.elements.push_back(test::enumeration("Capture Source", {"Mic", "Line"}, 0));
        return l;
    };
    // The order of the checks matters where several things are absent. The sound server card has
    // neither PCM nor a line, yet only the missing wave is reported.
    struct Case {
        std::function<CardLayout()> layout;
        uint8_t input;
        const char* status;  // empty when nothing is missing
    } const cases[] = {
        {test::enumeration_card, 1, ""},
        {test::exclusive_switches_card, 1, ""},
        {test::input_source_card, 3, ""},
        {test::no_mixer_card, 1, "No mixer found!"},
        {test::sound_server_card, 1, "Mixer problem. No sound input (wave) found!"},
        {test::aux_only_card, 1, "Mixer problem. No sound input in record mode found!"},
        {line_item_without_line, 1, "Mixer problem. No sound input in forward mode found!"},
        {without_capture_level, 3, "Mixer problem. No capacity to adjust record level!"},
    };
    for (const Case& c : cases) {
        MixerRig rig(c.layout());
        rig.choose(c.input, 100);
        EXPECT_EQ(rig.s.config.status_line, c.status) << c.layout().name;
        const std::vector<test::RecordingSpeaker::Tone> beep = {{1000, 300}};
        // An empty status means no beep, so the first character decides which list of tones is
        // expected.
        EXPECT_EQ(rig.speaker.tones, *c.status ? beep : std::vector<test::RecordingSpeaker::Tone>{}) << c.layout().name;
        EXPECT_TRUE(rig.messages.shown.empty());
    }
}

TEST(MixerProbe, SpeaksTheLanguageInForce)
{
    MixerRig rig(test::sound_server_card());
    // Set before the choice is applied, because the text is composed while the card is probed.
    rig.s.Langue = kFrench;
    rig.choose(1, 100);
    EXPECT_EQ(rig.s.config.status_line, "Problème mixer. Pas d'entrée son (wave) trouvée!");
}

// Whatever the run did to the card, the exit puts every control back as it found it.
TEST(MixerRestore, LeavesEveryCardAsItWas)
{
    for (const CardLayout& layout : test::all_card_layouts()) {
        MixerRig rig(layout);
        const std::string before = test::describe_card(rig.card);
        // Goes through all three inputs, several speaker levels, a direct record level and the AGC
        // entry, so many controls are written more than once and must still return to their first
        // values.
        rig.choose(1, 60);
        rig.choose(2, 80, 10);
        rig.choose(3, 40, 1);
        rig.mixer.set_record_level(rig.s, 30, 0);
        rig.choose(1, kAgcLevel);
        // The sound server card, with two elements, and the card without a mixer are not required
        // to have changed; the restore below is checked for them too.
        if (layout.has_mixer && layout.elements.size() > 2) {
            EXPECT_NE(test::describe_card(rig.card), before) << layout.name << ": the run changed nothing";
        }
        rig.mixer.restore(rig.s);
        EXPECT_EQ(test::describe_card(rig.card), before) << layout.name;
    }
}

// From the program's start to its close, through its own start-up and shutdown.
class MixerRunTest : public test::DataDirTest {
protected:
    MixerCardModel card = test::make_card(test::input_source_card());
    CardMixer mixer{card};
};

TEST_F(MixerRunTest, ARunLeavesTheCardAsItFoundIt)
{
    // Has to be in place before start_up_files, which already changes the card.
    s.config.mixer = &mixer;
    const std::string before = test::describe_card(card);
    start_up_files(s);
    EXPECT_NE(test::describe_card(card), before);
    for (const char* entry : {"Microphon", "x0_4", "DIV256"}) EXPECT_TRUE(choose_menu_entry(s, entry)) << entry;
    EXPECT_TRUE(s.config.microphone);
    // Nothing here calls restore directly: the shutdown has to do it.
    shut_down(s);
    EXPECT_EQ(test::describe_card(card), before);
}

TEST(MixerRestore, ReadsEachControlOnlyTheFirstTime)
{
    MixerRig rig(test::exclusive_switches_card());
    // Moves the line's record level from 30 to 60 percent of 255, which is 153, and thereby has
    // the original 30 remembered.
    rig.choose(1, 60);
    // The operator moves the line's record level in another program; the run ends.
    rig.e("Line").capture_volume.value[0] = 222;
    // If this second choice read the control again, 222 would replace 30 as the value to restore.
    rig.choose(1, 80);
    rig.mixer.restore(rig.s);
    EXPECT_EQ(rig.e("Line").capture_volume.value[0], 30) << "the value from before the run";
}

TEST(MixerRestore, AControlThatRefusesChangesIsPassedOver)
{
    CardLayout layout = test::enumeration_card();
    layout.elements[4].refuses_changes = true;  // Line
    MixerRig rig(layout);
    const std::string before = test::describe_card(rig.card);
    rig.choose(1, 60);
    // Line keeps its switch on because it refuses the muting; Mic, handled as the other input, is
    // muted all the same.
    EXPECT_TRUE(rig.e("Line").playback_switch.on[0]);
    EXPECT_FALSE(rig.e("Mic").playback_switch.on[0]) << "the steps after it still ran";
    EXPECT_EQ(rig.e("Capture Source").item, 4u);
    rig.mixer.restore(rig.s);
    EXPECT_EQ(test::describe_card(rig.card), before);
}

TEST(MixerUserAdjustment, LeavesTheCardAlone)
{
    MixerRig rig(test::enumeration_card());
    const std::string before = test::describe_card(rig.card);
    rig.choose(1, 60, 3, 2);
    // Called directly as well, to show that these two ways to the card also do nothing in user
    // adjustment.
    apply_mixer_settings(rig.s);
    rig.mixer.set_record_level(rig.s, 10, 0);
    EXPECT_EQ(test::describe_card(rig.card), before);

    // Chosen during the run, user adjustment keeps what the card is at, the exit included.
    rig.choose(1, 60);
    const std::string during = test::describe_card(rig.card);
    // Going over to user adjustment gives up the remembered values: the restore that follows must
    // leave the card in the state taken above, not in the one from before the run.
    rig.choose(1, 60, 3, 2);
    rig.mixer.restore(rig.s);
    EXPECT_EQ(test::describe_card(rig.card), during);
}

TEST(MixerRecordLevel, MovesOnlyTheSelectedSourcesLevel)
{
    MixerRig rig(test::exclusive_switches_card());
    rig.mixer.set_record_level(rig.s, 50, 0);
    EXPECT_EQ(rig.e("Line").capture_volume.value[0], 30) << "before the dispatcher found a source";
    // Selects the right line at full level, so Line's record volume is 0 on the left and 255 on
    // the right.
    rig.choose(2, 100);
    const std::string before = test::describe_card(rig.card);
    rig.mixer.set_record_level(rig.s, 0, 50);
    // 50 percent of 255 is 127.5, cut to 127.
    EXPECT_EQ(rig.e("Line").capture_volume.value[1], 127);
    EXPECT_EQ(rig.e("Line").capture_volume.value[0], 0);
    // Back at 0 and 100, the levels equal those chosen before, so any difference in the whole
    // state would come from another control.
    rig.mixer.set_record_level(rig.s, 0, 100);
    EXPECT_EQ(test::describe_card(rig.card), before) << "nothing else moved";
}

}  // namespace
}  // namespace kavolin
