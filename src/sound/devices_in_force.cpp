/*
 * Picks the capture or playback device name from an ordered list of sources and records which one
 * supplied it; both directions share one lookup and differ only in the variable and the setup
 * field.
 */
#include "sound/devices_in_force.h"

#include <cstdlib>

namespace kavolin {

namespace {

DeviceInForce device_in_force(const std::string& option, const char* variable, const std::string& setup)
{
    if (!option.empty()) return {option, DeviceSource::Option};
    // A variable that is set but empty counts as unset.
    if (const char* v = std::getenv(variable); v && *v) return {v, DeviceSource::Environment};
    if (!setup.empty()) return {setup, DeviceSource::Setup};
    return {"default", DeviceSource::Standard};
}

}  // namespace

DeviceInForce capture_in_force(const std::string& option, const StationSettings& setup)
{
    return device_in_force(option, "KAVOLIN_CAPTURE", setup.capture);
}

DeviceInForce playback_in_force(const std::string& option, const StationSettings& setup)
{
    return device_in_force(option, "KAVOLIN_PLAYBACK", setup.playback);
}

}  // namespace kavolin
