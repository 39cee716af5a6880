/*
 * Runs rig calls on one detached thread that takes them from a queue; callers and thread meet in a
 * shared block under one mutex. A blocking call queues a job, takes a number and sleeps until the
 * count of finished jobs reaches it or its time runs out. A posted call only queues, and leaves a
 * failure to be collected later. With the queue empty and watching on, the thread takes periodic
 * readings into a snapshot. The mutex is released while the rig is in use, so a slow rig does not
 * hold up a caller who only wants the snapshot.
 */
#include "rig/rig_control.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "rig/hamlib_rig.h"

namespace kavolin {

using Clock = std::chrono::steady_clock;

struct RigControl::Shared {
    std::function<std::unique_ptr<Rig>()> make;
    std::string where;

    std::mutex mutex;
    std::condition_variable wake, done;
    std::deque<std::function<void(Rig*, const std::string&)>> jobs;
    // Jobs are made in queue order, so a caller whose job was the fifth asked knows it is done
    // once made reaches 5.
    uint64_t asked = 0, made = 0;  // calls queued and made
    bool stopping = false, finished = false;
    bool watching = false;
    Clock::time_point next_reading{};
    Snapshot snapshot;
    std::atomic<bool> has_failure{false};  // read at every timer tick, without the lock
    PttFailure failure;

    std::string with_where(const std::string& error) const { return where + ": " + error; }
    void run();
};

namespace {

// The rig, built and opened on first use; an open that failed is tried again at the next call.
struct Handle {
    std::unique_ptr<Rig> rig;
    bool opened = false;
};

// Runs on the control's thread without the mutex, since building and opening may block. Null comes
// with the reason in error, and the job is still run with it so that its caller hears why.
Rig* opened_rig(RigControl::Shared& shared, Handle& h, std::string& error)
{
    if (!h.rig) h.rig = shared.make();
    if (!h.rig) {
        error = "no such rig";
        return nullptr;
    }
    if (!h.opened) h.opened = h.rig->open(error);
    return h.opened ? h.rig.get() : nullptr;
}

}  // namespace

void RigControl::Shared::run()
{
    Handle handle;
    std::unique_lock lock(mutex);
    for (;;) {
        // Jobs come before stopping, so a PTT release queued just before the end is still made,
        // and before a reading that is due.
        const auto ready = [&] { return !jobs.empty() || stopping || (watching && Clock::now() >= next_reading); };
        if (watching) wake.wait_until(lock, next_reading, ready);
        else wake.wait(lock, ready);
        if (!jobs.empty()) {
            auto job = std::move(jobs.front());
            jobs.pop_front();
            lock.unlock();
            std::string error;
            Rig* rig = opened_rig(*this, handle, error);
            job(rig, error);
            lock.lock();
            // Counted even when the rig did not open or the job was given up; otherwise those
            // waiting on a later number would never see it reached.
            ++made;
            done.notify_all();
            continue;
        }
        if (stopping) break;
        // The timed wait also ends here when watching was turned off meanwhile; the next round
        // then waits without a deadline.
        if (!watching || Clock::now() < next_reading) continue;
        lock.unlock();
        std::string error;
        RigReading reading;
        Rig* rig = opened_rig(*this, handle, error);
        const bool ok = rig && rig->read(reading, error);
        lock.lock();
        ++snapshot.readings;
        snapshot.valid = ok;
        // A failed reading leaves the last good one in place, so valid must be checked before it
        // is used.
        if (ok) snapshot.reading = reading;
        snapshot.error = ok ? std::string() : with_where(error);
        // Counted from the end of the reading, so a rig that takes 800 ms is read about every 1800
        // ms and not back to back.
        next_reading = Clock::now() + std::chrono::milliseconds(kRigWatchMs);
    }
    lock.unlock();
    // The rig is closed here, on its own thread, before the control counts as gone: the next
    // program or control may want its port.
    handle.rig.reset();
    lock.lock();
    finished = true;
    done.notify_all();
}

RigControl::RigControl(std::function<std::unique_ptr<Rig>()> make, std::string where)
    : where_(std::move(where)), shared_(std::make_shared<Shared>())
{
    shared_->make = std::move(make);
    shared_->where = where_;
    // The thread holds its own reference to the shared block, which therefore outlives the control
    // when a hanging rig makes the destructor stop waiting.
    std::thread([shared = shared_] { shared->run(); }).detach();
}

RigControl::~RigControl()
{
    std::unique_lock lock(shared_->mutex);
    shared_->stopping = true;
    shared_->wake.notify_all();
    // A release still to make is worth the whole bound; a close, a moment. A rig that hangs is
    // left to its thread, which the end of the process takes with it.
    const int bound = shared_->made < shared_->asked ? kRigAnswerMs : kRigCloseMs;
    shared_->done.wait_for(lock, std::chrono::milliseconds(bound), [&] { return shared_->finished; });
}

namespace {

struct Answer {
    bool ok = false;
    std::string error;
    RigReading reading;
};

// Queues `job` and waits for its answer at most `timeout_ms`; false when the wait ran out. The
// answer lives apart from the caller, who may have stopped waiting by the time it comes, and a
// call nobody waits for any more is not made.
bool call(RigControl::Shared& shared, int timeout_ms, std::function<bool(Rig&, Answer&)> job, Answer& out)
{
    auto answer = std::make_shared<Answer>();
    // Guarded by the shared mutex: the job reads it just before using the rig, and the caller sets
    // it with the lock held again after the wait.
    auto gave_up = std::make_shared<bool>(false);
    std::unique_lock lock(shared.mutex);
    shared.jobs.push_back([&shared, answer, gave_up, job = std::move(job)](Rig* rig, const std::string& open_error) {
        {
            std::lock_guard lock(shared.mutex);
            if (*gave_up) return;
        }
        if (rig) answer->ok = job(*rig, *answer);
        else answer->error = open_error;
    });
    // Taken under the same lock as the push, so that the number matches the job's place in the
    // queue.
    const uint64_t mine = ++shared.asked;
    shared.wake.notify_all();
    const bool in_time = shared.done.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                              [&] { return shared.made >= mine; });
    *gave_up = true;
    // Copied only in time: after a timeout the job may still be writing the answer on the other
    // thread.
    if (in_time) out = *answer;
    return in_time;
}

// Rounds up to whole seconds: 3000 gives 3 s, 2500 also 3 s, and 500 gives 1 s, never 0.
std::string seconds(int ms) { return std::to_string((ms + 999) / 1000) + " s"; }

bool answered(RigControl::Shared& shared, bool in_time, const Answer& a, int timeout_ms, std::string& error)
{
    if (!in_time) error = shared.where + ": no answer within " + seconds(timeout_ms);
    else if (!a.ok) error = shared.with_where(a.error);
    return in_time && a.ok;
}

}  // namespace

bool RigControl::read(RigReading& out, std::string& error, int timeout_ms)
{
    Answer a;
    const bool in_time = call(*shared_, timeout_ms, [](Rig& rig, Answer& a) { return rig.read(a.reading, a.error); }, a);
    if (!answered(*shared_, in_time, a, timeout_ms, error)) return false;
    out = a.reading;
    return true;
}

bool RigControl::set_ptt(bool on, std::string& error, int timeout_ms)
{
    Answer a;
    const bool in_time = call(*shared_, timeout_ms, [on](Rig& rig, Answer& a) { return rig.set_ptt(on, a.error); }, a);
    return answered(*shared_, in_time, a, timeout_ms, error);
}

void RigControl::post_ptt(bool on)
{
    std::lock_guard lock(shared_->mutex);
    // A plain pointer is enough, as the thread that runs the job keeps the block alive; an owning
    // one stored in the block's own queue would be a cycle.
    shared_->jobs.push_back([shared = shared_.get(), on](Rig* rig, const std::string& open_error) {
        std::string why = open_error;
        if (rig && rig->set_ptt(on, why)) return;
        std::lock_guard lock(shared->mutex);
        // The first failure stands until it is taken; later ones are dropped, since the first is
        // nearest the cause.
        if (shared->has_failure) return;
        shared->has_failure = true;
        shared->failure = {on, shared->with_where(why)};
    });
    ++shared_->asked;
    shared_->wake.notify_all();
}

bool RigControl::take_failure(PttFailure& out)
{
    if (!shared_->has_failure) return false;
    std::lock_guard lock(shared_->mutex);
    out = shared_->failure;
    shared_->has_failure = false;
    return true;
}

bool RigControl::wait_idle(int timeout_ms)
{
    std::unique_lock lock(shared_->mutex);
    // Fixed at entry, so calls queued by others during the wait do not prolong it.
    const uint64_t all = shared_->asked;
    return shared_->done.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return shared_->made >= all; });
}

void RigControl::watch(bool on)
{
    std::lock_guard lock(shared_->mutex);
    // Only a change from off to on makes a reading due at once; repeating the call while watched
    // keeps the current pace.
    if (on && !shared_->watching) shared_->next_reading = Clock::now();
    shared_->watching = on;
    shared_->wake.notify_all();
}

bool RigControl::watched() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->watching;
}

RigControl::Snapshot RigControl::latest() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->snapshot;
}

std::string rig_description(int model, const std::string& port, int speed)
{
    std::string text = "rig " + std::to_string(model);
    if (const std::string name = rig_model_name(model); !name.empty()) text += " (" + name + ")";
    if (!port.empty()) text += " on " + port;
    if (speed > 0) text += " at " + std::to_string(speed) + " baud";
    return text;
}

std::unique_ptr<RigControl> make_rig_control(int model, const std::string& port, int speed)
{
    if (model == kNoRig) return nullptr;
    // The arguments are captured by value because the rig is built later, on the control's thread,
    // at its first call or reading.
    return std::make_unique<RigControl>(
        [model, port, speed] { return std::make_unique<HamlibRig>(model, port, speed); },
        rig_description(model, port, speed));
}

}  // namespace kavolin
