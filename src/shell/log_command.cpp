// `kavolin log`: the log book's check and exports from a shell, through the window's own code.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "logbook/adif3_export.h"
#include "logbook/file_helpers.h"
#include "logbook/log_export.h"
#include "logbook/log_file.h"
#include "logbook/log_view.h"
#include "logbook/qso_entry.h"
#include "shell/command_line.h"
#include "shell/command_options.h"
#include "shell/command_station.h"
#include "shell/configuration.h"
#include "shell/cp1252.h"
#include "shell/data_files.h"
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

// The folder the command worked in, as the operator would type it.
std::string shown_folder(const std::filesystem::path& folder)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::weakly_canonical(folder, ec);
    return (ec ? folder : absolute).string();
}

// A missing log is an I/O error to the log book; to a newcomer it is the wrong folder or none yet.
void hint_no_log(const Station& s, const std::string& subcommand)
{
    const std::string here = shown_folder(s.directory), windows = shown_folder(user_data_directory());
    std::fprintf(stderr,
                 "kavolin: there is no log book %s in %s yet: 'kavolin log add --call CALL' records a first "
                 "contact, 'kavolin log check' makes an empty one\n",
                 cp1252_to_utf8(s.log.Log_name).c_str(), here.c_str());
    if (here != windows)
        std::fprintf(stderr, "kavolin: the windows keep theirs in %s: kavolin --dir %s log %s\n", windows.c_str(),
                     windows.c_str(), subcommand.c_str());
}

// Exports read the log as it stands; repairing it is the check's job.
bool load_for_export(Station& s, const std::string& subcommand)
{
    try {
        if (Load_log(s)) return true;
        const std::string n = cp1252_to_utf8(s.log.Log_name);
        s.messages.error(s.Langue == kEnglish ? "The file " + n + " is altered; \"kavolin log check\" sets it aside."
                                              : "Le fichier " + n + " est altéré; \"kavolin log check\" le met de côté.");
    } catch (const IoFailure& f) {
        Report_io_failure(s, f);
        if (!File_exists(s, s.log.Log_name)) hint_no_log(s, subcommand);
    }
    return false;
}

// The log area's fields from the options of `log add`; false after a wrong command line.
bool parse_log_area(const CommandArgs& args, LogAreaFields& fields)
{
    const struct {
        const char* option;
        std::string LogAreaFields::*field;
    } kFieldOptions[] = {
        {"--call", &LogAreaFields::Call_edit},     {"--name", &LogAreaFields::name_edit},
        {"--freq", &LogAreaFields::Freq_Edit},     {"--mode", &LogAreaFields::Mode_edit},
        {"--ur-rst", &LogAreaFields::Ur_rst_edit}, {"--my-rst", &LogAreaFields::My_rst_edit},
        {"--qsl", &LogAreaFields::QSL_edit},       {"--note", &LogAreaFields::QTH_note_edit},
    };
    bool call_given = false;
    const auto take_field = [&](const CommandArgs& a, std::size_t& i, std::string& problem) {
        for (const auto& f : kFieldOptions) {
            if (a[i] != f.option) continue;
            std::string value;
            if (option_value(a, i, "a value", value, problem)) fields.*f.field = utf8_to_cp1252(value);
            call_given |= f.field == &LogAreaFields::Call_edit;
            return true;
        }
        return false;
    };
    CommandOptions unused;
    if (!parse_command_options(args, 0, command_usage("log"), unused, take_field)) return false;
    if (call_given) return true;
    print_usage_error("log add needs --call", command_usage("log"));
    return false;
}

// The window's save of the log area, the log book first checked as a start checks it.
int add_record(const CommandContext& context, const CommandArgs& args)
{
    CommandStation command(context);
    Station& s = command.station;
    if (!parse_log_area(args, s.log_fields)) return 2;
    choose_from_configuration(s);
    try {
        if (!Check_log_file(s)) return 1;
    } catch (const IoFailure& f) {
        Report_io_failure(s, f);
        return 1;
    }
    if (!Record_QSO(s)) return 1;
    s.messages.information(choose(s.Langue, "Recorded!", "Enregistré!"));
    return 0;
}

// A DD/MM/YY date as the filter's three edits take it.
struct FilterDate {
    std::string day, month, year;
};

bool parse_filter_date(const std::string& option, const std::string& text, FilterDate& date, std::string& problem)
{
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == '/') parts.emplace_back();
        else parts.back() += c;
    }
    const auto digits = [](const std::string& p, long min, long max) {
        long v = 0;
        return std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; }) && p.size() <= 2 &&
               parse_number(p, min, max, v);
    };
    if (parts.size() != 3 || parts[2].size() != 2 || !digits(parts[0], 1, 31) || !digits(parts[1], 1, 12) ||
        !digits(parts[2], 0, 99)) {
        problem = option + " wants a date as DD/MM/YY, not '" + text + "'";
        return false;
    }
    date = {parts[0], parts[1], parts[2]};
    return true;
}

// The present records the filters leave, one a line, as the log book holds them.
int list_records(const CommandContext& context, const CommandArgs& args)
{
    std::optional<std::string> call;
    std::optional<FilterDate> from, to;
    const auto take_filter = [&](const CommandArgs& a, std::size_t& i, std::string& problem) {
        const std::string& option = a[i];
        if (option != "--call" && option != "--from" && option != "--to") return false;
        std::string value;
        FilterDate date;
        if (!option_value(a, i, option == "--call" ? "a call" : "a date", value, problem)) return true;
        if (option == "--call") call = utf8_to_cp1252(value);
        else if (parse_filter_date(option, value, date, problem)) (option == "--from" ? from : to) = date;
        return true;
    };
    CommandOptions unused;
    if (!parse_command_options(args, 0, command_usage("log"), unused, take_filter)) return 2;

    CommandStation command(context);
    Station& s = command.station;
    choose_from_configuration(s);
    if (!load_for_export(s, "list")) return 1;
    LogBook& log = s.log;
    if (call) Call_filter(log, *call);
    if (from) Date_filter(log, DateTest::Superieur, from->day, from->month, from->year);
    if (to) Date_filter(log, DateTest::Inferieur, to->day, to->month, to->year);
    for (const int32_t r : log.Present_list) std::printf("%s\n", cp1252_to_utf8(Trim_right(log.record(r))).c_str());
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "kavolin: standard output: %s\n", std::strerror(errno));
    return 1;
}

// What is wrong with the words after `log`, for the subcommands other than add and list.
std::string log_arguments_problem(const CommandArgs& args)
{
    const struct {
        const char* name;
        const char* written;  // the file NAME becomes; none for check
    } kSubcommands[] = {{"check", nullptr}, {"export-text", "NAME.TXT"}, {"export-adif", "NAME.ADI"},
                        {"export-adif3", "NAME.adi"}};
    const char* kNames = "check, export-text, export-adif, export-adif3, add or list";
    if (args.empty()) return std::string("log needs a subcommand: ") + kNames;
    for (const auto& c : kSubcommands) {
        if (args[0] != c.name) continue;
        const std::size_t wanted = c.written ? 2 : 1;
        if (args.size() == wanted) return "";
        if (!c.written) return "log check takes no argument";
        if (args.size() < wanted)
            return std::string("log ") + c.name + " needs NAME, the name of the export: it writes " + c.written;
        return std::string("log ") + c.name + " takes one NAME, not " + std::to_string(args.size() - 1) +
               " (quote a name with spaces)";
    }
    return "unknown log subcommand '" + args[0] + "' (" + kNames + ")";
}

}  // namespace

int run_log_command(const CommandContext& context, const CommandArgs& args)
{
    if (!args.empty() && (args[0] == "add" || args[0] == "list")) {
        const CommandArgs rest(args.begin() + 1, args.end());
        return args[0] == "add" ? add_record(context, rest) : list_records(context, rest);
    }
    const std::string problem = log_arguments_problem(args);
    if (!problem.empty()) {
        print_usage_error(problem, command_usage("log"));
        return 2;
    }
    const bool check = args[0] == "check", text = args[0] == "export-text", adif3 = args[0] == "export-adif3";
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
    if (!load_for_export(s, args[0] + " NAME")) return 1;
    const bool exported = text ? Export_text(s, name) : adif3 ? Export_ADIF3(s, name) : Export_ADIF(s, name);
    if (!exported) return 1;
    s.messages.information(Progress_text(s.Langue, LogProgress::Exported));
    return 0;
}

}  // namespace kavolin
