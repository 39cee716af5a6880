// The rig library itself: its dummy rig in the process (model 1), and the same dummy behind a
// rigctld on the loopback (model 2), as a station that shares its rig runs it.
#include "rig/hamlib_rig.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "rig/rig_control.h"
#include "support/rigctld.h"

namespace kavolin {
namespace {

// Only a lower bound is put on the list's length, since the count depends on the installed
// library; the two models this program relies on are looked up by number.
TEST(HamlibRigTest, TheModelListHoldsTheDummyAndTheNetworkClient)
{
    const std::vector<RigModel> models = rig_models();
    ASSERT_GT(models.size(), 100u);
    // Gives "maker name" for a number, or an empty string when the list lacks it, so a missing
    // model fails as a text mismatch instead of dereferencing end().
    const auto named = [&](int n) {
        const auto m = std::find_if(models.begin(), models.end(), [n](const RigModel& r) { return r.number == n; });
        return m == models.end() ? std::string() : m->maker + " " + m->name;
    };
    EXPECT_EQ(named(kDummyRigModel), "Hamlib Dummy");
    EXPECT_EQ(named(kRigctldModel), "Hamlib NET rigctl");
    EXPECT_EQ(rig_model_name(kRigctldModel), "Hamlib NET rigctl");
    EXPECT_EQ(rig_model_name(999999), "");
}

TEST(HamlibRigTest, TheDummyRigAnswersAndKeys)
{
    HamlibRig rig(kDummyRigModel, "", 0);
    RigReading r;
    const Outcome read = rig.read(r);
    ASSERT_TRUE(read) << read.reason();
    EXPECT_EQ(r.dial_hz, 145000000);
    EXPECT_EQ(r.mode, "FM");
    EXPECT_TRUE(rig.set_ptt(true));
    EXPECT_TRUE(rig.set_ptt(false));
}

TEST(HamlibRigTest, ThroughRigctldTheSharedRigAnswersAndKeys)
{
    test::Rigctld daemon;
    if (!daemon.running()) GTEST_SKIP() << "rigctld is not installed";
    // The dial and mode are set through the daemon to values unlike the dummy's initial 145 MHz
    // FM, so the reading below can only match if it came through rigctld. "RPRT 0" is its success
    // reply.
    ASSERT_EQ(daemon.ask("F 14085500"), "RPRT 0");
    ASSERT_EQ(daemon.ask("M USB 2400"), "RPRT 0");
    const auto control = make_rig_control(kRigctldModel, daemon.address(), 0);
    RigReading r;
    std::string error;
    ASSERT_TRUE(control->read(r, error)) << error;
    EXPECT_EQ(r.dial_hz, 14085500);
    EXPECT_EQ(r.mode, "USB");
    ASSERT_TRUE(control->set_ptt(true, error)) << error;
    // The daemon is asked directly, so the keying is confirmed at the far end and not just by the
    // control's return value.
    EXPECT_EQ(daemon.ask("t"), "1");
    ASSERT_TRUE(control->set_ptt(false, error)) << error;
    EXPECT_EQ(daemon.ask("t"), "0");
}

TEST(HamlibRigTest, ARigctldThatIsNotThereIsNamedInTheError)
{
    const std::string nowhere = "127.0.0.1:" + std::to_string(test::free_loopback_port());
    const auto control = make_rig_control(kRigctldModel, nowhere, 0);
    RigReading r;
    std::string error;
    EXPECT_FALSE(control->read(r, error));
    // A match at position 0 makes this a "starts with" check: the prefix must name the rig and
    // address, while the library's own wording after it is left open.
    EXPECT_EQ(error.rfind("rig 2 (Hamlib NET rigctl) on " + nowhere + ": ", 0), 0u) << error;
}

// A setting the library refuses opens no rig on its defaults: the error names the setting.
TEST(HamlibRigTest, ASettingTheLibraryRefusesFailsTheOpenAndIsNamed)
{
    struct Case {
        int model;
        const char* port;
        int speed;
    } cases[] = {
        {kDummyRigModel, "", 9600},                // no serial line to set the speed of
        {kRigctldModel, "127.0.0.1:4532", 19200},  // nor on a network connection
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        HamlibRig rig(c.model, c.port, c.speed);
        const Outcome opened = rig.open();
        const std::string error = opened.reason();
        EXPECT_FALSE(opened);
        EXPECT_EQ(error.rfind("the rig library refused serial_speed '" + std::to_string(c.speed) + "': ", 0), 0u)
            << error;
    }
}

TEST(HamlibRigTest, NoModelMeansNoRig) { EXPECT_EQ(make_rig_control(kNoRig, "", 0), nullptr); }

}  // namespace
}  // namespace kavolin
