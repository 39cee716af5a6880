/*
 * Makes the calls to a radio on one detached thread, so that a slow rig holds up a caller for no
 * longer than its timeout. Callers queue jobs under the mutex; the run loop takes them in order,
 * frees the mutex while the rig answers, then counts the job as made and wakes the waiters.
 * Between jobs the same thread takes the periodic readings and, while this control holds PTT,
 * checks that the rig still answers. Blocking calls return their error directly, while failures of
 * a posted PTT wait to be fetched by take_failure.
 */
#include "rig/rig_control.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "rig/hamlib_rig.h"
#include "rig/keying_guardian.h"
#include "station/language.h"

namespace kavolin {

using Clock = std::chrono::steady_clock;

namespace {

// The control words its errors as text, with the rig's name before them.
bool took(const Outcome& o, std::string& why)
{
    // Written only on failure; after a success the caller's text stays as it was.
    if (!o) why = o.reason();
    return o.ok();
}

}  // namespace

struct RigControl::Shared {
    std::function<std::unique_ptr<Rig>()> make;
    std::string where;

    std::mutex mutex;
    std::condition_variable wake, done;
    // Run in order with the mutex free; a job gets a null rig and the reason when the rig could
    // not be built or opened.
    std::deque<std::function<void(Rig*, const std::string&)>> jobs;
    // Jobs leave the queue in the order they came, so made reaching n means that the n-th job
    // queued has finished.
    uint64_t asked = 0, made = 0;  // calls queued and made
    bool stopping = false, finished = false;
    bool watching = false;
    Clock::time_point next_reading{};
    Snapshot snapshot;
    std::atomic<bool> has_failure{false};  // read at every timer tick, without the lock
    PttFailure failure;
    std::atomic<uint8_t> langue{1};
    std::unique_ptr<KeyingGuardian> guardian;
    // This control raised the rig's PTT and has not lowered it; the rig is then looked at.
    bool ours = false;
    Clock::time_point next_check{};

    std::string with_where(const std::string& error) const { return where + ": " + error; }
    const char* words(const char* en, const char* fr) const { return choose(langue, en, fr); }
    void fail_ptt(bool on, const std::string& error);
    void key(Rig* rig, const std::string& open_error);
    void release(Rig* rig, const std::string& open_error);
    void check_keyed(Rig* rig, const std::string& open_error);
    void run();
};

void RigControl::Shared::fail_ptt(bool on, const std::string& error)
{
    std::lock_guard lock(mutex);
    // The first failure stands until take_failure fetches it; later ones are dropped, as they
    // often follow from the first.
    if (has_failure) return;
    has_failure = true;
    failure = {on, error};
}

void RigControl::Shared::key(Rig* rig, const std::string& open_error)
{
    std::string why = open_error;
    bool held = false;
    if (!rig || !took(rig->get_ptt(held), why)) {
        // post_ptt has already told the guardian that the rig is keyed. Nothing was raised here,
        // so that is taken back; otherwise the guardian would release a PTT that is not ours when
        // the program ends.
        if (guardian) guardian->released();
        return fail_ptt(true, with_where(why));
    }
    if (held) {
        // A rigctld several programs share: another one is on the air.
        if (guardian) guardian->released();
        return fail_ptt(true, with_where(words("another program is transmitting on it (its PTT is on)",
                                               "un autre programme émet par lui (son PTT est actif)")));
    }
    {
        // Raised as far as anyone can tell, even when the rig's answer is an error.
        std::lock_guard lock(mutex);
        // Set before the call, so that release still lowers PTT when set_ptt(true) fails but the
        // rig has in fact gone on the air.
        ours = true;
        next_check = Clock::now() + std::chrono::milliseconds(kRigKeyedCheckMs);
    }
    if (!took(rig->set_ptt(true), why)) fail_ptt(true, with_where(why));
}

void RigControl::Shared::release(Rig* rig, const std::string& open_error)
{
    {
        std::lock_guard lock(mutex);
        // After a keying that was refused because another program held PTT, the release that
        // follows must not cut that program off.
        if (!ours) return;
    }
    std::string why = open_error;
    // A failed release leaves ours set and the guardian told of a keyed rig: the checks go on, a
    // later release tries again, and the guardian still acts if the program ends.
    if (!rig || !took(rig->set_ptt(false), why)) return fail_ptt(false, with_where(why));
    std::lock_guard lock(mutex);
    ours = false;
    if (guardian) guardian->released();
}

void RigControl::Shared::check_keyed(Rig* rig, const std::string& open_error)
{
    std::string why = open_error;
    bool on = false;
    // Only whether the rig answers counts here; the PTT value it gives is not judged.
    if (rig && took(rig->get_ptt(on), why)) return;
    fail_ptt(true, with_where(std::string(words("the rig was lost while transmitting: ",
                                                "le contact avec le poste est perdu en émission : ")) +
                              why));
}

namespace {

// The rig, built and opened on first use; an open that failed is tried again at the next call.
struct Handle {
    std::unique_ptr<Rig> rig;
    bool opened = false;
};

// Called from run with the mutex free, since building and opening may block. The handle belongs to
// that thread alone and needs no lock.
Rig* opened_rig(RigControl::Shared& shared, Handle& h, std::string& error)
{
    if (!h.rig) h.rig = shared.make();
    if (!h.rig) {
        error = "no such rig";
        return nullptr;
    }
    if (!h.opened) h.opened = took(h.rig->open(), error);
    return h.opened ? h.rig.get() : nullptr;
}

}  // namespace

void RigControl::Shared::run()
{
    Handle handle;
    std::unique_lock lock(mutex);
    for (;;) {
        const auto ready = [&] {
            return !jobs.empty() || stopping || (watching && Clock::now() >= next_reading) ||
                   (ours && Clock::now() >= next_check);
        };
        // Sleeps until the nearer of the two due times: with a reading due in 300 ms and a check
        // in 100 ms, it wakes after 100 ms. A new job or a stop wakes it sooner through the same
        // condition.
        if (watching || ours) wake.wait_until(lock, watching && ours ? std::min(next_reading, next_check)
                                                     : watching   ? next_reading
                                                                  : next_check,
                                              ready);
        else wake.wait(lock, ready);
        // Jobs come before the test for stopping, so a release queued just before the control is
        // destroyed is still made.
        if (!jobs.empty()) {
            auto job = std::move(jobs.front());
            jobs.pop_front();
            lock.unlock();
            std::string error;
            Rig* rig = opened_rig(*this, handle, error);
            job(rig, error);
            lock.lock();
            // Counted after the job has returned, also when the job found its caller gone, so that
            // made keeps in step with asked.
            ++made;
            done.notify_all();
            continue;
        }
        if (stopping) break;
        if (ours && Clock::now() >= next_check) {
            next_check = Clock::now() + std::chrono::milliseconds(kRigKeyedCheckMs);
            lock.unlock();
            std::string error;
            Rig* rig = opened_rig(*this, handle, error);
            check_keyed(rig, error);
            lock.lock();
            continue;
        }
        if (!watching || Clock::now() < next_reading) continue;
        lock.unlock();
        std::string error;
        RigReading reading;
        Rig* rig = opened_rig(*this, handle, error);
        const bool ok = rig && took(rig->read(reading), error);
        lock.lock();
        ++snapshot.readings;
        snapshot.valid = ok;
        // A failed reading keeps the last good one in the snapshot; valid and error tell that it
        // is out of date.
        if (ok) snapshot.reading = reading;
        snapshot.error = ok ? std::string() : with_where(error);
        // Counted from the end of the reading, so that a slow rig gets a pause between readings
        // instead of being asked without a break.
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

RigControl::RigControl(std::function<std::unique_ptr<Rig>()> make, std::string where, bool guarded)
    : where_(std::move(where)), shared_(std::make_shared<Shared>())
{
    // The guardian gets its copy of make before the next line moves it away.
    if (guarded) shared_->guardian = std::make_unique<KeyingGuardian>(make);
    shared_->make = std::move(make);
    shared_->where = where_;
    // The thread holds its own share of the state, which therefore outlives the control when a rig
    // hangs past the destructor's wait.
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
    // Waiting frees the mutex, which run needs to take the remaining jobs and to set finished.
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
    auto gave_up = std::make_shared<bool>(false);
    std::unique_lock lock(shared.mutex);
    shared.jobs.push_back([&shared, answer, gave_up, job = std::move(job)](Rig* rig, const std::string& open_error) {
        {
            std::lock_guard lock(shared.mutex);
            // The caller sets this flag under the same mutex, so a job is either skipped here or
            // has begun before the caller gives up; one that has begun runs to its end.
            if (*gave_up) return;
        }
        if (rig) answer->ok = job(*rig, *answer);
        else answer->error = open_error;
    });
    // With four calls asked before, mine is 5, and made reaches 5 only once those four and this
    // one are through. The timeout thus includes the time spent behind earlier jobs.
    const uint64_t mine = ++shared.asked;
    shared.wake.notify_all();
    const bool in_time = shared.done.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                              [&] { return shared.made >= mine; });
    *gave_up = true;
    // In time means that the job has returned, so nothing writes to the answer while it is copied.
    if (in_time) out = *answer;
    return in_time;
}

bool answered(RigControl::Shared& shared, bool in_time, const Answer& a, int timeout_ms, std::string& error)
{
    if (!in_time) error = no_answer_text(shared.where, timeout_ms, shared.langue);
    else if (!a.ok) error = shared.with_where(a.error);
    return in_time && a.ok;
}

}  // namespace

bool RigControl::read(RigReading& out, std::string& error, int timeout_ms)
{
    Answer a;
    const bool in_time = call(*shared_, timeout_ms, [](Rig& rig, Answer& a) { return took(rig.read(a.reading), a.error); }, a);
    if (!answered(*shared_, in_time, a, timeout_ms, error)) return false;
    out = a.reading;
    return true;
}

// Goes straight to the rig and waits. Unlike post_ptt it neither tells the guardian nor sets ours,
// so no checks follow and a posted release does not undo it.
bool RigControl::set_ptt(bool on, std::string& error, int timeout_ms)
{
    Answer a;
    const bool in_time = call(*shared_, timeout_ms, [on](Rig& rig, Answer& a) { return took(rig.set_ptt(on), a.error); }, a);
    return answered(*shared_, in_time, a, timeout_ms, error);
}

void RigControl::set_language(uint8_t langue) { shared_->langue = langue; }

// Does not wait for the rig: the outcome shows only through take_failure. Without a guardian where
// one is wanted, no job is queued and the rig stays unkeyed.
void RigControl::post_ptt(bool on)
{
    if (on && shared_->guardian) {
        // Told before the rig is keyed: the program may die while the rig answers.
        if (const Outcome guarded = shared_->guardian->keyed(); !guarded) {
            shared_->fail_ptt(true, shared_->with_where(shared_->words("no keying guardian could be started: ",
                                                                       "aucun gardien de l'émission n'a pu être "
                                                                       "lancé : ") +
                                                        guarded.reason()));
            return;
        }
    }
    std::lock_guard lock(shared_->mutex);
    // A plain pointer is enough, as the job sits in the queue of the very state it points to; a
    // shared one there would make the state keep itself alive.
    shared_->jobs.push_back([shared = shared_.get(), on](Rig* rig, const std::string& open_error) {
        if (on) shared->key(rig, open_error);
        else shared->release(rig, open_error);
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
    // Fixed at the start, so that jobs queued during the wait do not prolong it.
    const uint64_t all = shared_->asked;
    return shared_->done.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return shared_->made >= all; });
}

void RigControl::watch(bool on)
{
    std::lock_guard lock(shared_->mutex);
    // Switching on asks for a reading at once; repeating it while already on leaves the schedule
    // alone.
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

std::string no_answer_text(const std::string& where, int timeout_ms, uint8_t langue)
{
    // Rounded up to whole seconds: 1000 ms gives 1 s, 1500 ms gives 2 s.
    const std::string seconds = std::to_string((timeout_ms + 999) / 1000) + " s";
    return where + choose(langue, ": no answer within ", " : pas de réponse en ") + seconds;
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
    // Callers get a null pointer when no rig is chosen and must test for it.
    if (model == kNoRig) return nullptr;
    return std::make_unique<RigControl>(
        [model, port, speed] { return std::make_unique<HamlibRig>(model, port, speed); },
        rig_description(model, port, speed), true);
}

}  // namespace kavolin
