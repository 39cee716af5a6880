/*
 * Keeps the settings in two layers: station_file, which the key functions read and change, and
 * station, which holds what is in force. A change to the first has no effect until
 * apply_station_settings lays the command line's options over it and passes the result to the
 * serial port and the rig control. The name and number readers return nothing for a text they do
 * not know, so that their callers can refuse it and keep the old value.
 */
#include "rig/station_settings.h"

#include <charconv>

#include "station/station.h"

namespace kavolin {

namespace {

std::optional<int> number_in(std::string_view text, int low, int high)
{
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be the number: "19200x" stops before the end, an empty text or one too
    // large for an int sets ec, and from_chars takes neither leading blanks nor a plus sign.
    if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high) return std::nullopt;
    return v;
}

}  // namespace

std::optional<PttMethod> ptt_from_name(std::string_view name)
{
    if (name == "lines") return PttMethod::Lines;
    if (name == "cat") return PttMethod::Cat;
    if (name == "none") return PttMethod::None;
    return std::nullopt;
}

const char* ptt_name(PttMethod m)
{
    switch (m) {
    case PttMethod::Cat: return "cat";
    case PttMethod::None: return "none";
    case PttMethod::Lines: break;
    }
    return "lines";
}

StationSettings settings_in_force(const StationSettings& file, const StationOverrides& o)
{
    StationSettings s = file;
    if (o.ptt) s.ptt = *o.ptt;
    if (o.keying) s.keying = *o.keying;
    // The file's port and speed belong to the file's rig: another model starts from its own.
    if (o.rig_model && *o.rig_model != file.rig_model) {
        // With model 2 on localhost:4532 in the file and model 3073 on the command line, the port
        // becomes empty and the speed 0. This comes before the overrides are copied, so a port or
        // speed given with the new model still counts.
        s.rig_port.clear();
        s.rig_speed = 0;
    }
    if (o.rig_model) s.rig_model = *o.rig_model;
    if (o.rig_port) s.rig_port = *o.rig_port;
    if (o.rig_speed) s.rig_speed = *o.rig_speed;
    return s;
}

void apply_station_settings(Station& s)
{
    // Copied before the next line replaces it, to tell whether the rig changed.
    const StationSettings before = s.station;
    s.station = settings_in_force(s.station_file, s.station_overrides);
    s.serial_port.name_devices(s.station.com);
    const bool same_rig = before.rig_model == s.station.rig_model && before.rig_port == s.station.rig_port &&
                          before.rig_speed == s.station.rig_speed;
    // An unchanged rig keeps its control and the control's last reading. A control dropped for a
    // trial is made again even when the settings are the same.
    if (!s.rig || !same_rig) s.rig = make_rig_control(s.station.rig_model, s.station.rig_port, s.station.rig_speed);
}

std::optional<int> rig_model_from_text(std::string_view text)
{
    if (text == "none") return 0;
    return number_in(text, 0, 999999);
}

std::optional<int> rig_speed_from_text(std::string_view text) { return number_in(text, 50, 1000000); }

StationSettings& settings_of(Station& s) { return s.station_file; }
const StationSettings& settings_of(const Station& s) { return s.station_file; }

namespace {

// Read in both directions; a method without a row here would be named "afsk" by keying_name.
constexpr struct {
    KeyingMethod method;
    const char* name;
} kKeyingNames[] = {
    {KeyingMethod::Afsk, "afsk"},
    {KeyingMethod::FskTxd, "fsk-txd"},
    {KeyingMethod::FskDtr, "fsk-dtr"},
    {KeyingMethod::FskRts, "fsk-rts"},
};

}  // namespace

std::optional<KeyingMethod> keying_from_name(std::string_view name)
{
    for (const auto& k : kKeyingNames)
        if (name == k.name) return k.method;
    return std::nullopt;
}

const char* keying_name(KeyingMethod m)
{
    for (const auto& k : kKeyingNames)
        if (m == k.method) return k.name;
    return "afsk";
}

void default_rig_model(Station& s) { s.station_file.rig_model = 0; }
bool take_rig_model(Station& s, std::string_view v)
{
    const auto m = rig_model_from_text(v);
    if (m) s.station_file.rig_model = *m;
    return m.has_value();
}
std::string rig_model_value(const Station& s) { return std::to_string(s.station_file.rig_model); }

void default_rig_speed(Station& s) { s.station_file.rig_speed = 0; }
bool take_rig_speed(Station& s, std::string_view v)
{
    // 0 lies below the range of rig_speed_from_text but is what rig_speed_value gives for the
    // model's own speed, so it must be readable here.
    const auto b = v == "0" ? std::optional<int>(0) : rig_speed_from_text(v);
    if (b) s.station_file.rig_speed = *b;
    return b.has_value();
}
std::string rig_speed_value(const Station& s) { return std::to_string(s.station_file.rig_speed); }

// save_station_setup looks for changes under these keys alone: a setting left out would be put in
// force but not written.
const std::string_view kStationSettingKeys[15] = {"capture", "playback", "ptt", "keying", "rig_model", "rig_port",
                                                  "rig_speed", "com1", "com2", "com3", "com4",
                                                  "com5", "com6", "com7", "com8"};

}  // namespace kavolin
