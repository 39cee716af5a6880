#pragma once
// A rig in memory for the tests: it answers at once, or fails as the test says, and records
// each PTT change ("PTT+", "PTT-") in order. Copies share one state, so that a test keeps a copy
// to look at while RigControl's thread uses another.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "rig/rig.h"
#include "rig/rig_control.h"

namespace kavolin {

class MemoryRig final : public Rig {
public:
    struct State {
        double dial_hz = 14085000;
        std::string mode = "USB";
        bool ptt = false;
        std::string failure;  // when not empty, every call fails with it
        std::vector<std::string> history;
    };

    Outcome open() override;
    Outcome read(RigReading& out) override;
    Outcome set_ptt(bool on) override;
    Outcome get_ptt(bool& on) override;

    // A copy taken under the lock, or a change made under it.
    State state() const;
    template <typename F>
    void change(F&& f)
    {
        std::lock_guard lock(shared_->mutex);
        f(shared_->state);
    }

    // A control whose rig is a copy of this one.
    std::unique_ptr<RigControl> control(const std::string& where = "rig 1", bool guarded = false) const;

private:
    struct Shared {
        std::mutex mutex;
        State state;
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace kavolin
