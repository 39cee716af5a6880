#include "rig/memory_rig.h"

namespace kavolin {

bool MemoryRig::open(std::string& error)
{
    std::lock_guard lock(shared_->mutex);
    error = shared_->state.failure;
    return error.empty();
}

bool MemoryRig::read(RigReading& out, std::string& error)
{
    std::lock_guard lock(shared_->mutex);
    const State& s = shared_->state;
    error = s.failure;
    if (!error.empty()) return false;
    out = {s.dial_hz, s.mode};
    return true;
}

bool MemoryRig::set_ptt(bool on, std::string& error)
{
    std::lock_guard lock(shared_->mutex);
    State& s = shared_->state;
    error = s.failure;
    if (!error.empty()) return false;
    s.ptt = on;
    s.history.push_back(on ? "PTT+" : "PTT-");
    return true;
}

bool MemoryRig::get_ptt(bool& on, std::string& error)
{
    std::lock_guard lock(shared_->mutex);
    error = shared_->state.failure;
    on = shared_->state.ptt;
    return error.empty();
}

MemoryRig::State MemoryRig::state() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->state;
}

std::unique_ptr<RigControl> MemoryRig::control(const std::string& where, bool guarded) const
{
    return std::make_unique<RigControl>([copy = *this] { return std::make_unique<MemoryRig>(copy); }, where, guarded);
}

}  // namespace kavolin
