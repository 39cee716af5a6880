/*
 * Keeps the operator's menu choices as one record with a fixed byte for each, and derives the
 * working state from it: language, sound levels, speed, serial port and window arrangement.
 * Loading takes the record from its file or falls back on a standard one, then apply_all() spreads
 * it. A menu choice sets one byte, runs the apply function of that menu and writes the whole
 * record back. The sound functions end in apply_mixer_settings(), which reaches the mixer only
 * while software mixing is on.
 */
#include "settings/configuration.h"

#include <algorithm>

#include "logbook/file_helpers.h"
#include "station/station.h"
#include "transmit/serial_port.h"

namespace kavolin {

namespace {

// A row ties the stored byte to two percentages. Up to byte 5 the master falls from 50 to 8 with
// the wave at 100; from 6 on the master stays at 8 and the wave falls, down to 9 at byte 10.
struct SpeakerLevels {
    uint8_t byte, master, wave;
};
constexpr SpeakerLevels kSpeakerLevels[] = {{1, 50, 100}, {2, 25, 100}, {3, 16, 100}, {4, 10, 100}, {5, 8, 100},
                                            {6, 8, 50},   {8, 8, 27},   {9, 8, 18},   {10, 8, 9}};

// Depends on both the chosen input and its level, so the apply function of either calls it. At
// level 60 the right line gives left 0 and right 60; the other inputs give the reverse.
void recompute_recording_levels(ConfigurationState& c)
{
    // The right line is recorded on the right channel only; left line and microphone on the left.
    c.recording_left = c.line_right ? 0 : c.input_level_percent;
    c.recording_right = c.line_right ? c.input_level_percent : 0;
}

// Stores without a check; the caller has to make sure that the menu has this value.
void set_byte(ConfigurationState& c, std::size_t i, uint8_t v) { c.record[i] = static_cast<char>(v); }

}  // namespace

std::string Standard_record()
{
    // Bytes not set below stay blanks. The first eight come from the table, and the font size byte
    // is set on its own.
    std::string r(kRecordSize, ' ');
    const uint8_t head[] = {45, kAgcLevel, 3, 1, kNoPort, 1, 1, 1};
    for (std::size_t i = 0; i < sizeof head; ++i) r[i] = static_cast<char>(head[i]);
    r[kFontSizeByte] = 1;
    return r;
}

// The two special bytes are settled first, then the menu that owns the byte decides by its
// entries. A byte that no menu owns is never legal.
bool legal_value(std::size_t byte, uint8_t value)
{
    if (byte == kSpeedByte && value == 8) return true;  // older versions stored it; no entry writes it
    if (byte == kSharedLogByte) return value == 1 || value == 2;
    for (const MenuDefinition& d : menu_definitions()) {
        if (d.byte != byte) continue;
        for (const MenuEntry& e : d.entries)
            if (e.value == value) return true;
        return false;
    }
    return false;
}

bool record_is_valid(std::string_view record)
{
    // A record may be longer than the standard one, up to the maximum. One illegal value among the
    // listed bytes rejects it whole; the other bytes are not looked at.
    if (record.size() < kRecordSize || record.size() > kRecordMaxSize) return false;
    for (std::size_t i : {kSpeedByte, kInputLevelByte, kSpeakerOutByte, kLanguageByte, kSerialPortByte,
                          kSoundInputByte, kMixerByte, kSharedLogByte, kFontSizeByte})
        if (!legal_value(i, static_cast<uint8_t>(record[i]))) return false;
    return true;
}

// Returns 0 when a valid file was read and 1 when it could not be read. A missing or altered file
// is replaced by the standard record, and the result is that of the write.
int load_configuration(Station& s)
{
    ConfigurationState& c = s.config;
    bool standard = false;
    bool unreadable = false;
    // No language is known yet: these messages exist in English only.
    if (!File_exists(s, kConfigurationFile)) {
        s.messages.error("No presence of the file CONFTYER.SER, so standard parameters.");
        c.record = Standard_record();
        standard = true;
    } else {
        std::string text;
        int32_t count = 0;
        unreadable = Read_whole_file(s, kConfigurationFile, text, count) != 0;
        if (unreadable) {
            // Unreadable is not altered: the settings it holds are kept for a later run.
            s.messages.error(
                "The file CONFTYER.SER cannot be read, so standard parameters; the file is left as it is.");
            c.record = Standard_record();
        } else if (record_is_valid(text)) {
            // Kept at its full length, so bytes beyond the standard size survive the next write.
            c.record = text;
        } else {
            c.record = Standard_record();
            s.messages.error("The file CONFTYER.SER is altered, so standard parameters.");
            standard = true;
        }
    }
    // Comes before the write, so the settings are in force even if the file cannot be written.
    apply_all(s);
    if (unreadable) return 1;
    return standard ? write_configuration(s) : 0;
}

int write_configuration(Station& s) { return Write_whole_file(s, kConfigurationFile, s.config.record); }

MixerSettings current_mixer_settings(const ConfigurationState& c)
{
    MixerSettings m;
    m.microphone = c.microphone;
    m.speaker_master_left = m.speaker_master_right = c.speaker_master_percent;
    m.recording_gain = c.recording_gain;
    m.speaker_gain = c.speaker_gain;
    m.recording_left = c.recording_left;
    m.recording_right = c.recording_right;
    m.wave_output = c.wave_output_percent;
    return m;
}

void apply_mixer_settings(Station& s)
{
    // Does nothing without software mixing or a mixer object, so the apply functions can call it
    // freely. The full set of levels is sent each time, not just the one that changed.
    if (s.config.software_mixer && s.config.mixer) s.config.mixer->apply(s, current_mixer_settings(s.config));
}

void apply_language(Station& s)
{
    // Set before anything else, as the functions called below rely on the new language.
    s.Langue = s.config.byte(kLanguageByte);
    mark_menu(s, Menu::Language);
    // Every other menu follows the new language.
    apply_mixer_mode(s);
    apply_sound_input(s);
    apply_input_level(s);
    apply_speaker_out(s);
    apply_speed(s);
    apply_serial_port(s);
    apply_font_size(s);
}

void apply_mixer_mode(Station& s)
{
    ConfigurationState& c = s.config;
    mark_menu(s, Menu::Mixer);
    // Must be set before the sound functions run, because apply_mixer_settings() tests it.
    c.software_mixer = c.byte(kMixerByte) == 1;
    MainWindowArrangement& a = c.arrangement;
    if (c.software_mixer) {
        if (c.mixer) c.mixer->probe(s);
        a = {.Niveaux = true, .Controle_mixer = false, .mixer_menus = true, .Niveau_sur_les_entrees_son = true};
        // The probe left the card at its own starting levels: put ours back.
        apply_sound_input(s);
        apply_input_level(s);
        apply_speaker_out(s);
    } else {
        a = {.Niveaux = false, .Controle_mixer = true, .mixer_menus = false, .Niveau_sur_les_entrees_son = false};
    }
}

void apply_sound_input(Station& s)
{
    ConfigurationState& c = s.config;
    mark_menu(s, Menu::SoundInput);
    const uint8_t v = c.byte(kSoundInputByte);
    // At most one of the three is true, as they test the same byte.
    c.line_left = v == 1;
    c.line_right = v == 2;
    c.microphone = v == 3;
    recompute_recording_levels(c);
    apply_mixer_settings(s);
}

void apply_input_level(Station& s)
{
    ConfigurationState& c = s.config;
    mark_menu(s, Menu::InputLevel);
    const uint8_t v = c.byte(kInputLevelByte);
    c.recording_gain = 0;
    // kAgcLevel is a marker and not a percentage: it turns the AGC on and the level is taken as
    // 100. Any other value is the percentage itself.
    c.agc = v == kAgcLevel;
    c.input_level_percent = c.agc ? 100 : v;
    recompute_recording_levels(c);
    apply_mixer_settings(s);
}

void apply_speaker_out(Station& s)
{
    ConfigurationState& c = s.config;
    mark_menu(s, Menu::SpeakerOut);
    const uint8_t v = c.byte(kSpeakerOutByte);
    // Byte 3 gives master 16 and wave 100. A value without a row leaves the earlier levels as they
    // were.
    for (const SpeakerLevels& l : kSpeakerLevels) {
        if (l.byte != v) continue;
        c.speaker_master_percent = l.master;
        c.wave_output_percent = l.wave;
    }
    apply_mixer_settings(s);
}

void apply_speed(Station& s)
{
    mark_menu(s, Menu::Speed);
    // 8, which only an old file can hold, goes on unchanged: what to make of it is the receive
    // chain's business.
    s.params.speed = s.config.byte(kSpeedByte);
}

void apply_serial_port(Station& s)
{
    ConfigurationState& c = s.config;
    mark_menu(s, Menu::SerialPort);
    const uint8_t v = c.byte(kSerialPortByte);
    // Without a port the number is 0, so the two fields agree.
    c.port_in_use = v != kNoPort;
    // COM7 and COM8 are stored as 8 and 9.
    c.port_number = !c.port_in_use ? 0 : v <= 6 ? v : static_cast<uint8_t>(v - 1);
}

void apply_font_size(Station& s) { mark_menu(s, Menu::FontSize); }

void apply_all(Station& s)
{
    apply_language(s);
    apply_mixer_mode(s);
    apply_sound_input(s);
    apply_input_level(s);
    apply_speaker_out(s);
    apply_speed(s);
    apply_serial_port(s);
    apply_font_size(s);
}

bool choose_menu_entry(Station& s, Menu m, uint8_t value)
{
    const MenuDefinition& d = menu_definition(m);
    // Checked before the record is touched: a value the menu does not have changes nothing and
    // writes nothing.
    if (std::none_of(d.entries.begin(), d.entries.end(), [&](const MenuEntry& e) { return e.value == value; }))
        return false;
    // The apply functions read their value from the record, so the byte has to be stored first.
    set_byte(s.config, d.byte, value);
    switch (m) {
    case Menu::Speed: apply_speed(s); break;
    case Menu::InputLevel: apply_input_level(s); break;
    case Menu::SpeakerOut: apply_speaker_out(s); break;
    case Menu::Language: apply_language(s); break;
    case Menu::SerialPort:
        apply_serial_port(s);
        // The port is tried only when one is in use, and the outcome goes to the status line.
        if (s.config.port_in_use)
            s.config.status_line = Verification_port_serie(s, s.config.port_in_use, s.config.port_number);
        break;
    case Menu::SoundInput: apply_sound_input(s); break;
    case Menu::Mixer: apply_mixer_mode(s); break;
    case Menu::FontSize: apply_font_size(s); break;
    }
    // The result is not passed on: true means that the entry was accepted, not that it was saved.
    write_configuration(s);
    return true;
}

bool choose_menu_entry(Station& s, const char* entry_name)
{
    Menu m{};
    const MenuEntry* e = find_menu_entry(entry_name, &m);
    // An unknown name gives null, and the && then keeps m and e from being used.
    return e && choose_menu_entry(s, m, e->value);
}

int font_points(const ConfigurationState& c)
{
    // Size 1, the standard record's, falls under the default with any unknown value: 8 points.
    switch (c.byte(kFontSizeByte)) {
    case 2: return 12;
    case 3: return 24;
    default: return 8;
    }
}

}  // namespace kavolin
