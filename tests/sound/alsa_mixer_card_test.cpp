#include "sound/alsa_mixer_card.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include "shell/language.h"
#include "shell/station.h"
#include "sound/card_layouts.h"
#include "sound/mixer.h"
#include "support/fakes.h"

namespace kavolin {
namespace {

struct LiveRig {
    explicit LiveRig(const std::string& ctl) : card(ctl)
    {
        s.Langue = kEnglish;
        s.config.mixer = &mixer;
        s.config.software_mixer = true;
    }
    test::RecordingMessages messages;
    test::ManualClock clock;
    AlsaMixerCard card;
    CardMixer mixer{card};
    Station s{messages, clock};
};

TEST(AlsaMixer, ACardThatIsNotThereIsNoMixer)
{
    LiveRig rig("hw:57");
    EXPECT_FALSE(rig.card.present());
    EXPECT_TRUE(rig.card.elements().empty());
    long v = 0;
    EXPECT_FALSE(rig.card.get_volume({"Master", 0}, MixerDirection::Playback, 0, v));
    EXPECT_FALSE(rig.card.set_volume({"Master", 0}, MixerDirection::Playback, 0, 1));
    rig.mixer.probe(rig.s);
    EXPECT_EQ(rig.s.config.status_line, "No mixer found!");
    rig.mixer.restore(rig.s);
}

TEST(AlsaMixer, AnAudioFileHasNoMixer)
{
    test::RecordingMessages messages;
    test::ManualClock clock;
    Station s(messages, clock);
    s.Langue = kEnglish;
    s.config.software_mixer = true;
    const auto mixer = make_card_mixer("file:/tmp/in.wav");
    mixer->probe(s);
    EXPECT_EQ(s.config.status_line, "No mixer found!");
}

// On the first sound card of this machine, if it has one: a run with the three inputs leaves
// its mixer exactly as it was.
TEST(AlsaMixer, LiveCardIsPutBackAsItWas)
{
    int card = -1;
    if (snd_card_next(&card) < 0 || card < 0) GTEST_SKIP() << "no sound card on this machine";
    LiveRig rig("hw:" + std::to_string(card));
    if (!rig.card.present()) GTEST_SKIP() << "the card has no mixer";
    const std::string before = test::describe_card(rig.card);
    for (uint8_t input : {1, 2, 3}) {
        rig.s.config.record[kSoundInputByte] = static_cast<char>(input);
        apply_sound_input(rig.s);
        apply_mixer_mode(rig.s);
    }
    rig.mixer.set_record_level(rig.s, 10, 0);
    rig.mixer.restore(rig.s);
    EXPECT_EQ(test::describe_card(rig.card), before);
}

}  // namespace
}  // namespace kavolin
