#pragma once
// The station's devices as kavolin.conf holds them (the station setup window edits them) and
// as they are in force once the command line and the environment have had their say: the
// sound devices, how the transmitter is keyed, the rig, and which device each COM number names.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavolin {

struct Station;

enum class PttMethod : uint8_t { Lines, Cat, None };  // DTR+RTS of a serial port, the rig's command, VOX

std::optional<PttMethod> ptt_from_name(std::string_view name);  // "lines", "cat", "none"
const char* ptt_name(PttMethod m);

// Audio tones to the transmitter's audio input, or its FSK input keyed by a serial port's TXD,
// DTR or RTS line.
enum class KeyingMethod : uint8_t { Afsk, FskTxd, FskDtr, FskRts };

std::optional<KeyingMethod> keying_from_name(std::string_view name);  // "afsk", "fsk-txd", "fsk-dtr", "fsk-rts"
const char* keying_name(KeyingMethod m);

constexpr int kComPorts = 8;

struct StationSettings {
    std::string capture, playback;  // ALSA names; empty for "default"
    PttMethod ptt = PttMethod::Lines;
    KeyingMethod keying = KeyingMethod::Afsk;  // FSK keys the COM port in use
    int rig_model = 0;              // the rig library's model number; 0 for no rig control
    std::string rig_port;           // a serial device, or host:port for rigctld (model 2)
    int rig_speed = 0;              // baud; 0 for the model's own
    std::array<std::string, kComPorts> com;  // the device COMn names; empty for /dev/ttyS(n-1)
};

// What the command line says over kavolin.conf; each unset option leaves the file's value,
// except that another rig model than the file's does not take the file's port and speed.
struct StationOverrides {
    std::optional<PttMethod> ptt;
    std::optional<KeyingMethod> keying;
    std::optional<int> rig_model;
    std::optional<std::string> rig_port;
    std::optional<int> rig_speed;
};

// The settings in force: the file's, with the overrides over them.
StationSettings settings_in_force(const StationSettings& file, const StationOverrides& o);
// Puts them in force in the station: the devices the COM numbers name, and the rig control for
// the rig they name (made afresh only when the rig changed).
void apply_station_settings(Station& s);

// A rig model given on the command line: a number, or "none" (0).
std::optional<int> rig_model_from_text(std::string_view text);
// A line speed in baud from 50 to 1000000.
std::optional<int> rig_speed_from_text(std::string_view text);

// The kavolin.conf keys, one function per job as the table of own settings takes them.
StationSettings& settings_of(Station& s);
const StationSettings& settings_of(const Station& s);

template <std::string StationSettings::*Field>
struct StationTextKey {
    static void set_default(Station& s) { (settings_of(s).*Field).clear(); }
    static bool take(Station& s, std::string_view v)
    {
        settings_of(s).*Field = std::string(v);
        return true;
    }
    static std::string value(const Station& s) { return settings_of(s).*Field; }
};

template <int N>
struct ComKey {
    static void set_default(Station& s) { settings_of(s).com[N - 1].clear(); }
    static bool take(Station& s, std::string_view v)
    {
        settings_of(s).com[N - 1] = std::string(v);
        return true;
    }
    static std::string value(const Station& s) { return settings_of(s).com[N - 1]; }
};

// A setting that is one of a few names (the PTT method, the keying method).
template <typename Method, Method StationSettings::*Field, Method Standard,
          std::optional<Method> (*from_name)(std::string_view), const char* (*name)(Method)>
struct StationNameKey {
    static void set_default(Station& s) { settings_of(s).*Field = Standard; }
    static bool take(Station& s, std::string_view v)
    {
        const std::optional<Method> m = from_name(v);
        if (m) settings_of(s).*Field = *m;
        return m.has_value();
    }
    static std::string value(const Station& s) { return name(settings_of(s).*Field); }
};
using PttKey = StationNameKey<PttMethod, &StationSettings::ptt, PttMethod::Lines, ptt_from_name, ptt_name>;
using KeyingKey =
    StationNameKey<KeyingMethod, &StationSettings::keying, KeyingMethod::Afsk, keying_from_name, keying_name>;
void default_rig_model(Station& s);
bool take_rig_model(Station& s, std::string_view v);
std::string rig_model_value(const Station& s);
void default_rig_speed(Station& s);
bool take_rig_speed(Station& s, std::string_view v);
std::string rig_speed_value(const Station& s);

// The names of every key above, for writing them all at once.
extern const std::string_view kStationSettingKeys[15];

}  // namespace kavolin
