#pragma once
// The settings record CONFTYER.SER and the running state derived from it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/menu_marking.h"

namespace kavolin {

struct Station;

constexpr const char* kConfigurationFile = "CONFTYER.SER";
constexpr std::size_t kRecordSize = 20;     // as the program writes it
constexpr std::size_t kRecordMaxSize = 23;  // longer records from older versions are kept as read

// Offsets of the bytes that are examined; 8 to 18 and 20 to 22 are carried along untouched.
enum RecordByte : std::size_t {
    kSpeedByte = 0,
    kInputLevelByte = 1,
    kSpeakerOutByte = 2,
    kLanguageByte = 3,
    kSerialPortByte = 4,
    kSoundInputByte = 5,
    kMixerByte = 6,
    kSharedLogByte = 7,
    kFontSizeByte = 19,
};

constexpr uint8_t kAgcLevel = 120;  // input level byte of automatic gain control
constexpr uint8_t kNoPort = 10;     // serial port byte of "None"

// 45 baud, AGC, "/ 4", English, no port, left line, software mixer, own log, normal font.
std::string Standard_record();
bool legal_value(std::size_t byte, uint8_t value);
bool record_is_valid(std::string_view record);

// What the settings hand to the mixer layer (the microphone flag, both speaker master channels,
// the two gains, both recording levels, the wave output level), all in percent.
struct MixerSettings {
    bool microphone = false;
    uint8_t speaker_master_left = 0, speaker_master_right = 0;
    uint8_t recording_gain = 0, speaker_gain = 0;
    uint8_t recording_left = 0, recording_right = 0;
    uint8_t wave_output = 0;
};

// The mixer layer plugs in here; with none, the settings are kept but reach no card. It is
// called only under software adjustment: with user adjustment the card is the operator's.
class MixerControl {
public:
    virtual ~MixerControl() = default;
    // Resets the card to its own starting levels; reports the first missing feature itself.
    virtual void probe(Station&) {}
    virtual void apply(Station&, const MixerSettings&) {}
    // Puts back what the card had before the program changed it.
    virtual void restore(Station&) {}
    // The gain control's step: the selected record source's level, in percent; nothing saved.
    virtual void set_record_level(Station&, uint8_t /*left*/, uint8_t /*right*/) {}
    // Once a recording volume was found on the selected source, the gain control can act.
    virtual bool record_level_adjustable() const { return false; }
};

// What the mixer mode shows of the main window.
struct MainWindowArrangement {
    bool Niveaux = true;                    // button of the input level window
    bool Controle_mixer = false;            // button and Actions entry of the system volume control
    bool mixer_menus = true;                // EntreGD1, Niveau_d_entree, Niveau_de_sortie
    bool Niveau_sur_les_entrees_son = true; // Actions entry
};

struct ConfigurationState {
    std::string record = Standard_record();  // 20 to 23 bytes, exactly as read or last written

    uint8_t input_level_percent = 0;  // 100 under AGC
    bool agc = false;
    uint8_t recording_gain = 0;
    bool line_left = false, line_right = false, microphone = false;  // exactly one is set
    uint8_t recording_left = 0, recording_right = 0;                 // percent
    uint8_t speaker_master_percent = 0;                              // both channels
    uint8_t wave_output_percent = 0;
    uint8_t speaker_gain = 0;
    bool port_in_use = false;
    uint8_t port_number = 0;  // 1..8 = COM1..COM8
    bool software_mixer = false;

    MenuCaptions menus;
    std::string status_line;  // the main window's Label1, UTF-8: the last serial port check
    MainWindowArrangement arrangement;
    MixerControl* mixer = nullptr;  // not owned

    uint8_t byte(std::size_t i) const { return static_cast<uint8_t>(record[i]); }
};

// Start-up: read, validate, fall back on the standard record, apply all, and write the file
// only when the standard record replaced a missing or altered one. A file that cannot be read
// is left as it is, the standard record in force for the run. 1 when the file could not be read
// or the write failed, else 0.
int load_configuration(Station& s);
// Writes the whole record; the file helpers report a failure. Returns their status (0 = written).
int write_configuration(Station& s);

// Each re-marks its own menu in the language in force and passes the setting on.
void apply_language(Station& s);
void apply_mixer_mode(Station& s);
void apply_sound_input(Station& s);
void apply_input_level(Station& s);
void apply_speaker_out(Station& s);
void apply_speed(Station& s);
void apply_serial_port(Station& s);
void apply_font_size(Station& s);
void apply_all(Station& s);
// The mixer dispatcher's call with the settings in force; nothing under user adjustment.
void apply_mixer_settings(Station& s);
MixerSettings current_mixer_settings(const ConfigurationState& c);

// A menu entry clicked: store its value, apply, and write the record at once. The serial port
// entries COM1..COM8 run the port check between the two. A value no entry of that menu stores
// is refused (false): on disk it would cost every setting at the next start.
bool choose_menu_entry(Station& s, Menu m, uint8_t value);
// The same by the entry's control name ("COM3", "DIV16"); false for an unknown name.
bool choose_menu_entry(Station& s, const char* entry_name);

// Point sizes of the reception/transmission window's text panes, always bold.
int font_points(const ConfigurationState& c);

}  // namespace kavolin
