/*
 * Brings the station up from its files and, at the end, puts back the mixer and saves what must
 * outlast the run. The sound check comes first, and a failure there ends the start before a data
 * file is loaded. The configuration is then loaded ahead of the steps that apply it.
 */
#include "shell/startup.h"

#include <filesystem>

#include "console/delay.h"
#include "console/personal_data.h"
#include "console/sequences.h"
#include "logbook/file_helpers.h"
#include "logbook/log_file.h"
#include "logbook/transcript.h"
#include "shell/configuration.h"
#include "shell/own_settings.h"
#include "shell/sound_check.h"
#include "shell/station.h"

namespace kavolin {

bool start_up(Station& s)
{
    Calibre_attente(s);
    if (!short_sound_check(s)) return false;
    // The status is dropped here: a problem with the files does not stop the start.
    start_up_files(s);
    return true;
}

namespace {
// A log the check could not write is missing or shorter than its header.
bool log_file_written(const Station& s)
{
    // With the error code, a missing file gives false here instead of an exception.
    std::error_code ec;
    const auto size = std::filesystem::file_size(Data_path(s, s.log.Log_name), ec);
    return !ec && size >= kLogHeader.size();
}
}  // namespace

int start_up_files(Station& s)
{
    int status = load_configuration(s);
    Use_log_pair(s, s.config.byte(kSharedLogByte));
    try {
        Check_log_file(s);
    } catch (const IoFailure& failure) {
        // The log stays as it is on disk; the program goes on with an empty memory image.
        Report_io_failure(s, failure);
    }
    if (!log_file_written(s)) status = 1;
    if (s.config.software_mixer && s.config.mixer) s.config.mixer->probe(s);
    apply_sound_input(s);
    apply_input_level(s);
    apply_speaker_out(s);
    apply_serial_port(s);
    status |= Charge_donnees_perso(s);
    s.transcript.Transcript.clear();
    s.transcript.Transcript_length = 0;
    status |= Verifie_sequences(s);
    read_own_settings(s);
    s.params.reversed = 0;
    s.running = 0;
    return status;
}

void shut_down(Station& s)
{
    Save_transcript(s);
    if (s.config.software_mixer && s.config.mixer) s.config.mixer->restore(s);
    Arret_haut_parleur(s);
    // Zero means there is nothing to save, and the configuration file is then not rewritten.
    if (const uint8_t byte = Shared_log_byte_to_save(s)) {
        s.config.record[kSharedLogByte] = static_cast<char>(byte);
        write_configuration(s);
    }
}

}  // namespace kavolin
