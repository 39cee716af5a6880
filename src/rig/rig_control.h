#pragma once
// The one thread that talks to the rig. Every call is made there, in the order asked, and the
// caller waits for its answer at most a bounded time or not at all; while watched, frequency
// and mode are read about once a second and the last answer is kept for the windows to show.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "rig/rig.h"

namespace kavolin {

constexpr int kRigAnswerMs = 3000;   // the longest a caller waits for one answer
constexpr int kRigWatchMs = 1000;    // between two readings while watched
constexpr int kRigCloseMs = 500;     // the longest the end of a control waits for the rig's close
constexpr int kRigKeyedCheckMs = 300;  // between two looks at the rig while this program keys it:
                                       // a rig lost is then told within a second

// "rig 2 … on localhost:4532: no answer within 3 s", in the language given (1 English).
std::string no_answer_text(const std::string& where, int timeout_ms, uint8_t langue);

class RigControl {
public:
    // `make` builds the rig on the control's own thread, at the first call; `where` names it in
    // every error ("rig 2 (Hamlib NET rigctl) on localhost:4532"). `guarded`: a keying guardian
    // (rig/keying_guardian.h) releases what post_ptt keyed if the program dies.
    RigControl(std::function<std::unique_ptr<Rig>()> make, std::string where, bool guarded = false);
    // Calls still waiting (a PTT release) are made first, for at most kRigAnswerMs; then the rig
    // is closed, waited for at most kRigCloseMs.
    ~RigControl();
    RigControl(const RigControl&) = delete;
    RigControl& operator=(const RigControl&) = delete;

    const std::string& where() const { return where_; }
    // The language of the texts the control words itself (1 English, else French).
    void set_language(uint8_t langue);

    // Each false with the reason in `error`, also when no answer came within `timeout_ms`.
    bool read(RigReading& out, std::string& error, int timeout_ms = kRigAnswerMs);
    bool set_ptt(bool on, std::string& error, int timeout_ms = kRigAnswerMs);

    // PTT without waiting, in order with every other call. A failure is kept for take_failure.
    // Keying reads the rig's PTT first and refuses when another program holds it; a release
    // lowers only what this control raised. While keyed, the rig is looked at every
    // kRigKeyedCheckMs: a rig that stops answering is a failure of the keying.
    void post_ptt(bool on);
    struct PttFailure {
        bool on = false;  // what was asked; true also for a rig lost while keyed
        std::string error;
    };
    // The first posted PTT call that failed since the last look, if any.
    bool take_failure(PttFailure& out);
    // True once every call asked so far has been made; false after `timeout_ms`.
    bool wait_idle(int timeout_ms = kRigAnswerMs);

    void watch(bool on);
    bool watched() const;
    struct Snapshot {
        uint32_t readings = 0;  // answers and failures so far: a change means news
        bool valid = false;     // the last reading succeeded
        RigReading reading;
        std::string error;
    };
    Snapshot latest() const;

    struct Shared;

private:
    std::string where_;
    std::shared_ptr<Shared> shared_;
};

// The rig the settings name, or nothing when they name none (model 0).
std::unique_ptr<RigControl> make_rig_control(int model, const std::string& port, int speed);
// "rig 3073 (Icom IC-7300) on /dev/ttyUSB1 at 19200 baud"
std::string rig_description(int model, const std::string& port, int speed);

}  // namespace kavolin
