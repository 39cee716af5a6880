/*
 * Checks the ALSA mixer card, and the mixer built on it, with no card at all, with the machine's
 * first real card and with a private PulseAudio server. A Station carries the mixer pointer, and
 * the calls that choose an input and a mode work through it and report in its status line. Where a
 * mixer is there, a description of the card is taken before the run, and restore() must bring back
 * exactly that description. The tests that need a card or a sound server skip themselves when
 * there is none.
 */
#include "sound/alsa_mixer_card.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "sound/card_layouts.h"
#include "sound/mixer.h"
#include "station/language.h"
#include "station/station.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace kavolin {
namespace {

// The order of the members matters: the mixer is built on the card and the station on the messages
// and clock, so each comes after what it uses. The station is destroyed first, so its pointer to
// the mixer never outlives the mixer.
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
    // Restoring after a probe that found nothing must simply return; there is no saved state to
    // put back.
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
    // Starting from -1, snd_card_next gives the first card, or leaves -1 if there is none. A
    // negative result is an error; both cases skip.
    if (snd_card_next(&card) < 0 || card < 0) GTEST_SKIP() << "no sound card on this machine";
    LiveRig rig("hw:" + std::to_string(card));
    if (!rig.card.present()) GTEST_SKIP() << "the card has no mixer";
    const std::string before = test::describe_card(rig.card);
    for (uint8_t input : {1, 2, 3}) {
        rig.s.config.record[kSoundInputByte] = static_cast<char>(input);
        apply_sound_input(rig.s);
        apply_mixer_mode(rig.s);
    }
    // Nothing is restored between the three inputs, so the single restore() below has to undo all
    // of them and this level too.
    rig.mixer.set_record_level(rig.s, 10, 0);
    rig.mixer.restore(rig.s);
    EXPECT_EQ(test::describe_card(rig.card), before);
}

// A private sound server with no card behind it, and a HOME whose ALSA "default" is that
// server: the mixer a desktop with PulseAudio or PipeWire offers, without any hardware.
class PrivateSoundServer {
public:
    // Starts the server as a child process and waits up to 100 x 50 ms for its socket to appear.
    // Only then does it point this process's HOME and PULSE_SERVER at it. ready() stays false if
    // the socket never came.
    PrivateSoundServer()
    {
        if (const char* h = std::getenv("HOME")) old_home_ = h;
        const std::string dir = dir_.path().string();
        const std::string socket = dir + "/native";
        pid_ = fork();
        if (pid_ == 0) {
            setenv("HOME", dir.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
            const std::string protocol = "module-native-protocol-unix socket=" + socket + " auth-anonymous=1";
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
                   "-F", "/dev/null", "--load=module-null-sink", ("--load=" + protocol).c_str(), nullptr);
            // Reached only if exec failed. _exit leaves without running the test program's exit
            // handlers or flushing its copied buffers a second time.
            _exit(127);
        }
        for (int i = 0; i < 100 && pid_ > 0 && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ready_ = pid_ > 0 && std::filesystem::exists(socket);
        std::ofstream(dir_ / ".asoundrc") << "pcm.!default { type pulse }\nctl.!default { type pulse }\n";
        setenv("HOME", dir.c_str(), 1);
        setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
        // ALSA keeps its parsed configuration for the whole process. Dropping it makes the next
        // open read the new .asoundrc.
        snd_config_update_free_global();
    }
    ~PrivateSoundServer()
    {
        // An empty optional means HOME was not set at all, which is not the same as being set to
        // an empty string.
        old_home_ ? setenv("HOME", old_home_->c_str(), 1) : unsetenv("HOME");
        unsetenv("PULSE_SERVER");
        snd_config_update_free_global();
        // This guard must come before the kill: if fork failed pid_ is -1, and kill(-1, ...) would
        // signal every process this user may signal.
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        // Gives the server about five seconds to end by itself, then kills it. Either way it is
        // waited for before dir_ is removed, since members are destroyed after this body.
        for (int i = 0; i < 100; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;
    bool ready() const { return ready_; }

private:
    test::TempDir dir_;
    std::optional<std::string> old_home_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

TEST(AlsaMixer, SoundServerMixerIsReportedDrivenAndPutBack)
{
    PrivateSoundServer server;
    if (!server.ready()) GTEST_SKIP() << "no sound server could be started here";
    {
        // The inner block closes every mixer handle while the server is still running; its
        // destructor comes after.
        AlsaMixerCard look("default");
        ASSERT_TRUE(look.present());
        // A known start well away from the 10480 set below, so both the change and its undoing
        // show.
        ASSERT_TRUE(look.set_volume({"Master", 0}, MixerDirection::Playback, 0, 40000));
        const std::string before = test::describe_card(look);

        test::RecordingMessages messages;
        test::ManualClock clock;
        Station s(messages, clock);
        s.Langue = kEnglish;
        const auto mixer = make_card_mixer("default");
        s.config.mixer = mixer.get();
        apply_sound_input(s);
        apply_mixer_mode(s);  // software adjustment, "/ 4"
        EXPECT_EQ(s.config.status_line, "Mixer problem. No sound input (wave) found!");

        // Opened afresh, so the volume is read through a handle that took no part in setting it.
        AlsaMixerCard after("default");
        ASSERT_TRUE(after.present());
        long left = 0, right = 0;
        ASSERT_TRUE(after.get_volume({"Master", 0}, MixerDirection::Playback, 0, left));
        ASSERT_TRUE(after.get_volume({"Master", 0}, MixerDirection::Playback, 1, right));
        // 65536 / 100 is 655 in whole numbers, and 655 * 16 = 10480. Multiplying first would give
        // 10485.
        EXPECT_EQ(left, 655 * 16);  // 16 percent of 0..65536, the range divided first
        EXPECT_EQ(right, 655 * 16);

        mixer->restore(s);
        AlsaMixerCard restored("default");
        ASSERT_TRUE(restored.present());
        EXPECT_EQ(test::describe_card(restored), before);
    }
}

}  // namespace
}  // namespace kavolin
