#include "settings/startup.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/delay.h"
#include "console/personal_data.h"
#include "console/sequences.h"
#include "logbook/file_helpers.h"
#include "logbook/log_file.h"
#include "logbook/transcript.h"
#include "settings/configuration.h"
#include "settings/first_start.h"
#include "settings/own_settings.h"
#include "sound/sound_check.h"
#include "station/language.h"
#include "station/station.h"

namespace kavolin {

uint8_t language_before_start(const Station& s)
{
    std::ifstream in(s.directory / kConfigurationFile, std::ios::binary);
    const std::string record{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (record.size() != Standard_record().size()) return kEnglish;
    const auto byte = static_cast<uint8_t>(record[kLanguageByte]);
    return byte == kFrench ? kFrench : kEnglish;
}

bool start_up(Station& s, bool new_folder, bool* welcome)
{
    // A message in a language the operator never chose would lock out the one who cannot read it.
    if (s.Langue == 0) s.Langue = language_before_start(s);
    if (!short_sound_check(s)) return false;
    const bool made = new_folder && make_first_start_files(s);
    if (welcome) *welcome = made;
    start_up_files(s);
    return true;
}

bool start_up_or_set_up(Station& s, bool new_folder, bool* welcome, const std::function<bool()>& set_up,
                        const std::function<void()>& told)
{
    for (;;) {
        if (start_up(s, new_folder, welcome)) return true;
        if (told) told();
        // What the window shows and edits: the folder's own choices, in force as at a start.
        read_own_settings(s);
        apply_station_settings(s);
        if (!set_up || !set_up()) return false;
    }
}

int start_up_files(Station& s)
{
    int status = load_configuration(s);
    Use_log_pair(s, s.config.byte(kSharedLogByte));
    // A log that cannot be read stays as it is on disk; the program goes on with an empty image.
    if (!Check_log_file(s)) status = 1;
    remove_export_files_left_behind(s);
    if (s.config.software_mixer && s.config.mixer) s.config.mixer->probe(s);
    apply_sound_input(s);
    apply_input_level(s);
    apply_speaker_out(s);
    apply_serial_port(s);
    status |= Charge_donnees_perso(s);
    s.transcript.Transcript.clear();
    s.transcript.Transcript_length = 0;
    status |= Verifie_sequences(s);
    // Not a box: the program runs as well on the defaults; the status line tells why.
    if (const std::string notice = read_own_settings(s); !notice.empty()) {
        s.config.status_line = s.config.status_line.empty() ? notice : s.config.status_line + " " + notice;
        status = 1;
    }
    apply_station_settings(s);
    s.params.reversed = 0;
    s.running = 0;
    return status;
}

bool is_first_start(const Station& s)
{
    std::vector<std::string> names = {kConfigurationFile, kOwnLogName, kSiblingLogName, kPersonalDataFile};
    for (std::size_t n = 1; n <= kSequenceCount; ++n) {
        names.push_back(sequence_text_file(n));
        names.push_back(sequence_name_file(n));
    }
    return std::none_of(names.begin(), names.end(), [&s](const std::string& n) { return File_exists(s, n); });
}

void shut_down(Station& s)
{
    Save_transcript(s);
    if (s.config.software_mixer && s.config.mixer) s.config.mixer->restore(s);
    Arret_haut_parleur(s);
    if (const uint8_t byte = Shared_log_byte_to_save(s)) {
        s.config.record[kSharedLogByte] = static_cast<char>(byte);
        write_configuration(s);
    }
}

}  // namespace kavolin
