/*
 * Does the work of the station setup apart from its widgets: it lists and filters devices, tries a
 * choice, words what is in force, and saves. The tests take the values on show and leave the
 * stored settings alone; save_station_setup is the step that stores, writes and applies them. A
 * rig trial takes the place of the station's own control, which comes back only when
 * apply_station_settings runs, as it does at the end of a save.
 */
#include "rig/station_setup.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "rig/rig_frequency.h"
#include "settings/configuration.h"
#include "settings/own_settings.h"
#include "sound/devices_in_force.h"
#include "sound/sound_check.h"
#include "sound/wave_device.h"
#include "station/language.h"
#include "station/station.h"
#include "transmit/serial_port.h"

namespace kavolin {

namespace {

class SystemCatalog final : public DeviceCatalog {
public:
    std::vector<SoundDeviceChoice> sound_devices() override { return alsa_sound_devices(); }
    // The namespace is needed: the bare name would find this method and call it without end.
    std::vector<SerialPortChoice> serial_ports() override { return kavolin::serial_ports(); }
    std::vector<RigModel> rig_models() override { return kavolin::rig_models(); }
};

std::string lower(std::string s)
{
    // Taken as unsigned char because tolower is undefined for the negative values a plain char can
    // have.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Collects the check's boxes instead of showing them.
class KeptMessages final : public Messages {
public:
    void error(const std::string& t) override { keep(t); }
    void warning(const std::string& t) override { keep(t); }
    void information(const std::string& t) override { keep(t); }
    bool confirm(const std::string& t, bool) override
    {
        keep(t);
        // Every question is answered no, since nobody is there to reply; its text is kept like the
        // others.
        return false;
    }
    std::string text;

private:
    void keep(const std::string& t) { text += (text.empty() ? "" : " ") + t; }
};

const char* source_text(DeviceSource source, bool capture, uint8_t langue)
{
    switch (source) {
    case DeviceSource::Environment: return capture ? " (KAVOLIN_CAPTURE)" : " (KAVOLIN_PLAYBACK)";
    case DeviceSource::Option: return capture ? " (--capture)" : " (--playback)";
    case DeviceSource::Standard: return choose(langue, " (standard)", " (standard)");
    // The setup's own choice gets no suffix: only a device decided elsewhere has its origin named.
    case DeviceSource::Setup: break;
    }
    return "";
}

}  // namespace

DeviceCatalog& system_catalog()
{
    // Built at the first call and kept until the program ends, so the reference stays good.
    static SystemCatalog catalog;
    return catalog;
}

std::vector<RigModel> matching_models(const std::vector<RigModel>& models, const std::string& search)
{
    std::vector<std::string> words;
    std::istringstream in(lower(search));
    for (std::string w; in >> w;) words.push_back(w);
    std::vector<RigModel> out;
    for (const RigModel& m : models) {
        // Each word may match anywhere in this text, in any order: "icom 73" finds "3073 icom
        // ic-7300". An empty search has no words to fail, so every model is returned.
        const std::string text = lower(std::to_string(m.number) + " " + m.maker + " " + m.name);
        if (std::all_of(words.begin(), words.end(), [&](const std::string& w) { return text.find(w) != std::string::npos; }))
            out.push_back(m);
    }
    return out;
}

std::string test_sound_devices(Station& s, const std::string& capture, const std::string& playback)
{
    // What OK would put in force: the environment still stands over the choice.
    StationSettings chosen = s.station;
    chosen.capture = sound_device_setting(capture);
    chosen.playback = sound_device_setting(playback);
    const std::string in_name = capture_in_force({}, chosen).name, out_name = playback_in_force({}, chosen).name;
    KeptMessages kept;
    // The check gets a station of its own, so that the trial devices and the collected messages do
    // not take the place of those in use.
    Station trial(kept, s.clock);
    trial.Langue = s.Langue;
    const auto in = make_capture_device(in_name);
    const auto out = make_playback_device(out_name);
    trial.capture = in.get();
    trial.playback = out.get();
    const std::string tested = std::string(choose(s.Langue, "Capture ", "Entrée ")) + in_name +
                               choose(s.Langue, ", playback ", ", sortie ") + out_name + ": ";
    if (full_sound_check(trial))
        return tested + choose(s.Langue, "both devices open: the sound card can receive and transmit.",
                               "les deux périphériques s'ouvrent : la carte son peut recevoir et émettre.");
    // On failure the reasons are those the check gave to kept, joined by spaces on one line.
    return tested + kept.text;
}

std::string rig_test_text(bool answered, const RigReading& r, const std::string& error)
{
    return answered ? khz_text(r.dial_hz) + " kHz " + r.mode : error;
}

std::string sound_in_force_text(const Station& s)
{
    // The window's own program takes no --capture: the environment and the setup decide.
    const DeviceInForce in = capture_in_force({}, s.station), out = playback_in_force({}, s.station);
    return std::string(choose(s.Langue, "In force: capture ", "En vigueur : entrée ")) + in.name +
           source_text(in.source, true, s.Langue) + choose(s.Langue, ", playback ", ", sortie ") + out.name +
           source_text(out.source, false, s.Langue);
}

std::string overrides_text(const Station& s)
{
    const StationOverrides& o = s.station_overrides;
    // Each option brings its own leading space, which also parts the first one from the colon. No
    // words at all means an empty text instead of a sentence with nothing after it.
    std::string words;
    if (o.ptt) words += std::string(" --ptt ") + ptt_name(*o.ptt);
    if (o.rig_model) words += " --rig " + std::to_string(*o.rig_model);
    if (o.rig_port) words += " --rig-port " + *o.rig_port;
    if (o.rig_speed) words += " --rig-speed " + std::to_string(*o.rig_speed);
    if (words.empty()) return {};
    return std::string(choose(s.Langue, "The command line stands over these choices until the program ends:",
                              "La ligne de commande l'emporte sur ces choix jusqu'à la fin du programme :")) +
           words;
}

std::string shown_sound_device(const std::string& setting) { return setting.empty() ? "default" : setting; }

// The reverse of shown_sound_device: "default" on show is stored as an empty setting, so opening
// and saving the setup does not count as a change.
std::string sound_device_setting(const std::string& shown) { return shown == "default" ? std::string() : shown; }

std::unique_ptr<RigControl> start_rig_trial(Station& s, int model, const std::string& port, int speed)
{
    // Dropped before the trial is made: the old control closes its rig as it ends, and two
    // controls would otherwise compete for one port. Its destructor may wait, within the bounds
    // given in its class.
    s.rig.reset();
    auto trial = make_rig_control(model, port, speed);
    // Model 0 gives no control.
    if (trial) trial->set_language(s.Langue);
    return trial;
}

int shown_com_number(const Station& s)
{
    // With no port in use, or a number outside 1 to 8, COM1 is shown. save_station_setup counts on
    // the same answer to tell a number the user changed from one merely displayed.
    return s.config.port_in_use && s.config.port_number >= 1 && s.config.port_number <= kComPorts
               ? s.config.port_number
               : 1;
}

bool save_station_setup(Station& s, const StationSettings& chosen, int com_number)
{
    // The settings in force until now, kept because apply_station_settings overwrites them and the
    // sound devices are compared afterwards.
    const StationSettings before = s.station;
    const bool on_the_port = chosen.ptt == PttMethod::Lines || chosen.keying != KeyingMethod::Afsk;
    // Compared with the file's settings, so this must be worked out before station_file is
    // replaced below.
    const bool turned_to_port = (chosen.ptt == PttMethod::Lines && s.station_file.ptt != PttMethod::Lines) ||
                                (chosen.keying != KeyingMethod::Afsk && s.station_file.keying == KeyingMethod::Afsk);
    // A COM number counts as asked for when it differs from the one shown, or when PTT or keying
    // has just moved to the port. With no port in use and COM1 displayed, saving an unchanged PTT
    // by lines selects nothing, while going from "cat" to "lines" selects COM1.
    const bool port_asked = on_the_port && com_number >= 1 && com_number <= kComPorts &&
                            (com_number != shown_com_number(s) || turned_to_port);
    StationSettings file = chosen;
    // The standard device of a COM number is no setting of ours.
    for (int n = 1; n <= kComPorts; ++n) {
        std::string& named = file.com[static_cast<std::size_t>(n - 1)];
        if (named == standard_com_device(n)) named.clear();
    }
    // Only the keys this choice changed are written: another program may have written the others.
    const auto value_of = [&s](std::string_view key) {
        for (const OwnSettingKey& k : own_setting_keys())
            if (k.name == key) return k.value(s);
        // A key missing from the table gives the same empty text before and after, so it is never
        // seen as changed.
        return std::string();
    };
    // The values are taken as text through the keys' own functions, once before station_file is
    // replaced and once after; reversing that order would hide every change.
    std::vector<std::string> before_values;
    for (std::string_view key : kStationSettingKeys) before_values.push_back(value_of(key));
    s.station_file = file;
    std::vector<std::string_view> changed;
    for (std::size_t k = 0; k < std::size(kStationSettingKeys); ++k)
        if (value_of(kStationSettingKeys[k]) != before_values[k]) changed.push_back(kStationSettingKeys[k]);
    // With nothing changed the file is not touched and the save succeeds. A failed write does not
    // stop the rest: the choice is still put in force, and the caller learns of the failure from
    // the result.
    const bool written = changed.empty() || write_own_settings(s, changed);
    // Left alone when that port is already the one in use.
    if (port_asked && (!s.config.port_in_use || s.config.port_number != com_number))
        choose_menu_entry(s, ("COM" + std::to_string(com_number)).c_str());
    apply_station_settings(s);
    // Compared as in force, after applying. The rig needs no such step here, since
    // apply_station_settings replaces its control itself.
    const bool sound_changed = before.capture != s.station.capture || before.playback != s.station.playback;
    if (sound_changed && s.reopen_sound_devices) s.reopen_sound_devices();
    return written;
}

}  // namespace kavolin
