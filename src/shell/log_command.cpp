// `kavolin log`: the log book's check and exports from a shell, through the window's own code.
#include <cstdio>

#include "logbook/file_helpers.h"
#include "logbook/log_export.h"
#include "logbook/log_file.h"
#include "logbook/log_view.h"
#include "shell/command_line.h"
#include "shell/command_options.h"
#include "shell/command_station.h"
#include "shell/configuration.h"
#include "shell/cp1252.h"
#include "shell/language.h"
#include "shell/station.h"

namespace kavolin {

namespace {

// The log pair and language the configuration names; the own log in English without one.
void choose_from_configuration(Station& s)
{
    uint8_t shared = 1;
    s.Langue = kEnglish;
    if (File_exists(s, kConfigurationFile)) {
        std::string record;
        int32_t count = 0;
        if (Read_whole_file(s, kConfigurationFile, record, count) == 0 && record_is_valid(record)) {
            shared = static_cast<uint8_t>(record[kSharedLogByte]);
            s.Langue = static_cast<uint8_t>(record[kLanguageByte]);
        }
    }
    Use_log_pair(s, shared);
}

// Exports read the log as it stands; repairing it is the check's job.
bool load_for_export(Station& s)
{
    try {
        if (Load_log(s)) return true;
        const std::string n = cp1252_to_utf8(s.log.Log_name);
        s.messages.error(s.Langue == kEnglish ? "The file " + n + " is altered; \"kavolin log check\" sets it aside."
                                              : "Le fichier " + n + " est altéré; \"kavolin log check\" le met de côté.");
    } catch (const IoFailure& f) {
        Report_io_failure(s, f);
    }
    return false;
}

}  // namespace

int run_log_command(const CommandContext& context, const CommandArgs& args)
{
    const bool check = args.size() == 1 && args[0] == "check";
    const bool text = args.size() == 2 && args[0] == "export-text";
    const bool adif = args.size() == 2 && args[0] == "export-adif";
    if (!check && !text && !adif) {
        print_usage_error(args.empty() ? "log needs a subcommand" : "bad log arguments", command_usage("log"));
        return 2;
    }
    CommandStation command(context);
    Station& s = command.station;
    choose_from_configuration(s);
    if (check) return Check_log_file(s) ? 0 : 1;

    std::size_t left_out = 0;
    const std::string name = utf8_to_cp1252(args[1], &left_out);
    // A name cut short of what cannot be written would export to another file than the one asked.
    if (left_out > 0) {
        std::fprintf(stderr, "kavolin: the export name '%s' holds characters that Windows-1252 cannot write\n",
                     args[1].c_str());
        return 2;
    }
    if (!load_for_export(s)) return 1;
    if (!(text ? Export_text(s, name) : Export_ADIF(s, name))) return 1;
    s.messages.information(Progress_text(s.Langue, LogProgress::Exported));
    return 0;
}

}  // namespace kavolin
