#pragma once
// The sound devices in force: named by option, else by the environment (KAVOLIN_CAPTURE,
// KAVOLIN_PLAYBACK), else by the station setup, else "default".
#include <string>

#include "rig/station_settings.h"

namespace kavolin {

// Which device is in force for one direction, and what put it there.
enum class DeviceSource { Option, Environment, Setup, Standard };
struct DeviceInForce {
    std::string name;
    DeviceSource source;
};
DeviceInForce capture_in_force(const std::string& option, const StationSettings& setup);
DeviceInForce playback_in_force(const std::string& option, const StationSettings& setup);

}  // namespace kavolin
