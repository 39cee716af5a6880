/*
 * Answers from a state that copies of the rig share under one mutex, so a change made through one
 * copy shows in the next call on another.
 */
#include "rig/memory_rig.h"

namespace kavolin {

namespace {

Outcome as_outcome(const std::string& failure)
{
    return failure.empty() ? Outcome() : Outcome::failure_because(failure);
}

}  // namespace

Outcome MemoryRig::open()
{
    std::lock_guard lock(shared_->mutex);
    return as_outcome(shared_->state.failure);
}

Outcome MemoryRig::read(RigReading& out)
{
    std::lock_guard lock(shared_->mutex);
    const State& s = shared_->state;
    if (!s.failure.empty()) return as_outcome(s.failure);
    out = {s.dial_hz, s.mode};
    return {};
}

Outcome MemoryRig::set_ptt(bool on)
{
    std::lock_guard lock(shared_->mutex);
    State& s = shared_->state;
    // Checked before the change, so that a failed call alters neither ptt nor history.
    if (!s.failure.empty()) return as_outcome(s.failure);
    s.ptt = on;
    s.history.push_back(on ? "PTT+" : "PTT-");
    return {};
}

Outcome MemoryRig::get_ptt(bool& on)
{
    std::lock_guard lock(shared_->mutex);
    on = shared_->state.ptt;
    return as_outcome(shared_->state.failure);
}

MemoryRig::State MemoryRig::state() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->state;
}

std::unique_ptr<RigControl> MemoryRig::control(const std::string& where, bool guarded) const
{
    // The lambda holds a copy of this rig and builds further copies from it, which all point to
    // the same Shared as the test's own.
    return std::make_unique<RigControl>([copy = *this] { return std::make_unique<MemoryRig>(copy); }, where, guarded);
}

}  // namespace kavolin
