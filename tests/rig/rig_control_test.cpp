/*
 * Drives a RigControl against two test rigs: one in memory, whose state the test can read and
 * change, and one whose reads and keying block until a gate is opened. The control calls its rig
 * on a thread of its own, so a test first asks or posts, then waits with wait_idle or polls latest
 * before it looks at the outcome. Failures set on the rig come back through the control with the
 * control's name in front.
 */
#include "rig/rig_control.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "rig/memory_rig.h"

namespace kavolin {
namespace {

using namespace std::chrono_literals;

// The rig lives on the control's thread; the test keeps a window on it.
struct Controlled {
    // Declared first because control is made from it. Members go in reverse order, so the control
    // has ended before the rig does.
    MemoryRig rig;
    std::unique_ptr<RigControl> control = rig.control("rig 1 on test");
};

// A rig that answers only when the test lets it.
class HangingRig final : public Rig {
public:
    // Shared by the test and the rig, since the control's factory builds the rig and the test has
    // no pointer to it.
    struct Gate {
        std::mutex m;
        std::condition_variable cv;
        bool open = false;
        int calls = 0;
    };
    explicit HangingRig(std::shared_ptr<Gate> g) : gate_(std::move(g)) {}
    // Opening does not wait at the gate, so the first thing to hang is a read or a keying.
    Outcome open() override { return {}; }
    Outcome read(RigReading& r) override { return wait(r); }
    Outcome set_ptt(bool) override
    {
        RigReading unused;
        return wait(unused);
    }
    Outcome get_ptt(bool& on) override
    {
        on = false;
        return {};
    }

private:
    Outcome wait(RigReading& r)
    {
        // The call is counted before it waits, so one that is still stuck shows in calls. Waiting
        // releases the mutex, which lets the test take it to open the gate; once open, later calls
        // pass straight through.
        std::unique_lock lock(gate_->m);
        ++gate_->calls;
        gate_->cv.wait(lock, [&] { return gate_->open; });
        r = {7040000, "LSB"};
        return {};
    }
    std::shared_ptr<Gate> gate_;
};

TEST(RigControlTest, CallsAnswerWithTheRigsWordsAndItsName)
{
    Controlled c;
    RigReading r;
    std::string error;
    ASSERT_TRUE(c.control->read(r, error)) << error;
    EXPECT_EQ(r.dial_hz, 14085000);
    EXPECT_EQ(r.mode, "USB");
    EXPECT_TRUE(c.control->set_ptt(true, error));
    EXPECT_TRUE(c.rig.state().ptt);

    c.rig.change([](MemoryRig::State& s) { s.failure = "Communication timed out"; });
    EXPECT_FALSE(c.control->read(r, error));
    EXPECT_EQ(error, "rig 1 on test: Communication timed out");
}

// Posted keying goes out in the order asked and is not waited for; a failure is kept once for
// whoever looks, and what is still queued goes out before the control goes.
TEST(RigControlTest, PostedKeyingKeepsItsOrderItsFailureAndIsMadeBeforeTheEnd)
{
    Controlled c;
    for (bool on : {true, false, true}) c.control->post_ptt(on);
    ASSERT_TRUE(c.control->wait_idle());
    EXPECT_EQ(c.rig.state().history, (std::vector<std::string>{"PTT+", "PTT-", "PTT+"}));
    RigControl::PttFailure f;
    EXPECT_FALSE(c.control->take_failure(f));

    c.rig.change([](MemoryRig::State& s) { s.failure = "IO error"; });
    c.control->post_ptt(false);
    c.control->post_ptt(false);
    // Both posted calls have failed by now, yet there is one failure to take: the second
    // take_failure below finds nothing.
    ASSERT_TRUE(c.control->wait_idle());
    ASSERT_TRUE(c.control->take_failure(f));
    EXPECT_FALSE(f.on);
    EXPECT_EQ(f.error, "rig 1 on test: IO error");
    EXPECT_FALSE(c.control->take_failure(f));

    c.rig.change([](MemoryRig::State& s) { s.failure.clear(); });
    c.control->post_ptt(false);
    // No wait_idle here: the destructor itself has to make the queued call before it returns, so
    // the rig can be looked at straight after.
    c.control.reset();
    EXPECT_EQ(c.rig.state().history.back(), "PTT-");
    EXPECT_FALSE(c.rig.state().ptt);
}

TEST(RigControlTest, ARigThatDoesNotAnswerCostsTheCallerItsBoundOnly)
{
    auto gate = std::make_shared<HangingRig::Gate>();
    RigControl control([gate] { return std::make_unique<HangingRig>(gate); }, "rig 2 on 127.0.0.1:4532");
    RigReading r;
    std::string error;
    // The bound of 50 appears as 1 s in the error text.
    EXPECT_FALSE(control.read(r, error, 50));
    EXPECT_EQ(error, "rig 2 on 127.0.0.1:4532: no answer within 1 s");
    // A call given up before its turn is not made at all.
    EXPECT_FALSE(control.set_ptt(true, error, 50));
    EXPECT_FALSE(control.wait_idle(50));
    {
        // Changed under the mutex, so the opening cannot fall between the rig's look at the gate
        // and its going to sleep, where the notification would be lost.
        std::lock_guard lock(gate->m);
        gate->open = true;
    }
    gate->cv.notify_all();
    ASSERT_TRUE(control.wait_idle());
    // The one call is the first read, which ended late; the keying never reached the rig.
    EXPECT_EQ(gate->calls, 1);
    EXPECT_TRUE(control.read(r, error));
    EXPECT_EQ(r.mode, "LSB");
}

TEST(RigControlTest, WatchingReadsAboutOnceASecondAndKeepsTheLastAnswer)
{
    Controlled c;
    EXPECT_EQ(c.control->latest().readings, 0u);
    c.control->watch(true);
    // Polls up to 500 times, 10 ms apart, so about 5 s at most, and returns the result of one last
    // check.
    const auto until = [&](auto done) {
        for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(10ms);
        return done();
    };
    ASSERT_TRUE(until([&] { return c.control->latest().readings >= 1; }));
    EXPECT_TRUE(c.control->latest().valid);
    EXPECT_EQ(c.control->latest().reading.dial_hz, 14085000);

    c.rig.change([](MemoryRig::State& s) { s.failure = "IO error"; });
    // The flag turns false only when a later watched reading meets the failure, hence the polling
    // instead of a direct check.
    ASSERT_TRUE(until([&] { return !c.control->latest().valid; }));
    EXPECT_EQ(c.control->latest().error, "rig 1 on test: IO error");
    c.control->watch(false);
}

}  // namespace
}  // namespace kavolin
