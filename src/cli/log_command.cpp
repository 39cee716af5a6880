// `kavolin log`: the log book's check and exports from a shell, through the window's own code.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli/command_line.h"
#include "cli/command_options.h"
#include "cli/command_station.h"
#include "console/personal_data.h"
#include "logbook/adif3_export.h"
#include "logbook/adif_import.h"
#include "logbook/adif_values.h"
#include "logbook/adx_export.h"
#include "logbook/cabrillo_export.h"
#include "logbook/contest_entry.h"
#include "logbook/contest_journal.h"
#include "logbook/contests.h"
#include "logbook/file_helpers.h"
#include "logbook/log_export.h"
#include "logbook/log_file.h"
#include "logbook/log_lock.h"
#include "logbook/log_maintenance.h"
#include "logbook/log_view.h"
#include "logbook/qso_entry.h"
#include "logbook/worked_before.h"
#include "rig/rig_frequency.h"
#include "settings/configuration.h"
#include "settings/data_files.h"
#include "console/personal_data.h"
#include "station/callsign.h"
#include "station/cp1252.h"
#include "station/language.h"
#include "station/station.h"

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
    const std::string n = cp1252_to_utf8(s.log.Log_name);
    switch (Load_log_file(s)) {
    case LogLoad::Loaded: return true;
    case LogLoad::NotALog:
        s.messages.error(s.Langue == kEnglish ? "The file " + n + " is altered; \"kavolin log check\" sets it aside."
                                              : "Le fichier " + n + " est altéré; \"kavolin log check\" le met de côté.");
        break;
    case LogLoad::Full: Report_log_over_capacity(s); break;
    case LogLoad::Unreadable:
        if (!File_exists(s, s.log.Log_name)) hint_no_log(s, subcommand);
        break;
    }
    return false;
}

// The check sets a log too large to load aside as a start must; a command that only meant to add
// to it, compress or archive it says so and leaves it. True when it is such a log.
bool over_capacity(Station& s)
{
    if (!File_exists(s, s.log.Log_name)) return false;
    const LogLock lock(s, LockKind::Shared);
    if (!lock.held() || Load_log_file(s) != LogLoad::Full) return false;
    Report_log_over_capacity(s);
    return true;
}

// A field's text from its option's UTF-8 value. Nothing is dropped or cut on the way: what the log
// cannot hold as it was typed is refused, and the option named.
void field_from_option(const std::string& option, const std::string& value, int32_t width, std::string& field,
                       std::string& problem)
{
    std::size_t left_out = 0;
    field = utf8_to_cp1252(value, &left_out);
    if (left_out > 0) problem = option + " is not UTF-8 text, or holds characters that Windows-1252 cannot write";
    else if (Field_fault(field) == FieldFault::Control) problem = option + " holds a control character";
    else if (Field_fault(field) == FieldFault::Separator)
        problem = option + " holds a '|', which separates the fields of the log";
    else if (static_cast<int32_t>(field.size()) > width)
        problem = option + " is longer than the " + std::to_string(width) + " characters the log keeps of it";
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
        {"--rcvd-exch", &LogAreaFields::Rcvd_exch_edit},
    };
    bool call_given = false;
    const auto take_field = [&](const CommandArgs& a, std::size_t& i, std::string& problem) {
        for (std::size_t n = 0; n < std::size(kFieldOptions); ++n) {
            const auto& f = kFieldOptions[n];
            if (a[i] != f.option) continue;
            std::string value;
            if (option_value(a, i, "a value", value, problem))
                field_from_option(f.option, value, n < kLogAreaWidth.size() ? kLogAreaWidth[n] : kExchangeWidth,
                                  fields.*f.field, problem);
            call_given |= f.field == &LogAreaFields::Call_edit;
            return true;
        }
        return false;
    };
    CommandOptions unused;
    if (!parse_command_options(args, 0, command_usage("log"), unused, take_field)) return false;
    const char* problem = !call_given                                ? "log add needs --call"
                          : Trim_right(fields.Call_edit).empty() ? "--call is empty: a contact needs the call of the other station"
                                                                     : nullptr;
    if (!problem) return true;
    print_usage_error(problem, command_usage("log"));
    return false;
}

// The log checked as a start checks it, so that a missing log is made and an altered one set
// aside before anything is added to it. False after its message.
bool check_log(Station& s)
{
    if (over_capacity(s)) return false;
    try {
        return Check_log_file(s);
    } catch (const IoFailure& f) {
        report_io_failure(s, f);
        return false;
    }
}

// The window's save of the log area.
int add_record(const CommandContext& context, const CommandArgs& args)
{
    CommandStation command(context);
    Station& s = command.station;
    if (!parse_log_area(args, s.log_fields)) return 2;
    choose_from_configuration(s);
    command.use_station_settings();
    if (!s.log_fields.Rcvd_exch_edit.empty() && !contest_in_force(s.contest)) {
        print_usage_error("--rcvd-exch is for a contest: --contest ID before 'log', or the Contest window's choice",
                          command_usage("log"));
        return 2;
    }
    // Without --freq the rig says where the contact is; a rig that does not answer costs the
    // field, never the contact.
    if (std::string why; s.rig && !fill_frequency_from_rig(s, true, &why) && s.log_fields.Freq_Edit.empty())
        std::fprintf(stderr, "kavolin: %s; Freq left empty\n", why.c_str());
    if (!check_log(s)) return 1;
    if (!Record_QSO(s)) {
        if (is_dupe(s.contest, s.log_fields.Call_edit, band_of_frequency(s.log_fields.Freq_Edit)))
            std::fprintf(stderr, "kavolin: a dupe is not recorded from the command line; nothing was written\n");
        return 1;
    }
    s.messages.information(choose(s.Langue, "Recorded!", "Enregistré!"));
    return 0;
}

// The Cabrillo log of the contest in force, from its journal; the header lines left to the
// operator from options named after them (--category-power LOW).
int export_cabrillo(const CommandContext& context, const CommandArgs& args)
{
    CabrilloHeader header;
    const auto take_header = [&](const CommandArgs& a, std::size_t& i, std::string& problem) {
        for (const char* tag : kCabrilloOperatorLines) {
            const std::string option = "--" + Lower_ascii(tag);
            if (a[i] != option) continue;
            std::string value;
            if (!option_value(a, i, "a value", value, problem)) return true;
            const bool printable =
                std::all_of(value.begin(), value.end(), [](char c) { return c >= ' ' && c <= '~'; });
            if (!printable) problem = option + " wants ASCII text on one line, as Cabrillo is";
            else header[tag] = value;
            return true;
        }
        return false;
    };
    CommandOptions options;
    if (!parse_command_options(args, kOperands, command_usage("log"), options, take_header)) return 2;
    if (options.operands.size() != 1) {
        print_usage_error(options.operands.empty() ? "log export-cabrillo needs NAME, the name of the export without its extension"
                                                   : "log export-cabrillo takes one NAME, not " +
                                                         std::to_string(options.operands.size()) +
                                                         " (quote a name with spaces)",
                          command_usage("log"));
        return 2;
    }
    const std::string& name_utf8 = options.operands[0];
    CommandStation command(context);
    Station& s = command.station;
    choose_from_configuration(s);
    command.use_own_settings();
    if (!contest_in_force(s.contest)) {
        print_usage_error("log export-cabrillo needs a contest: --contest ID before 'log', or the Contest window's choice",
                          command_usage("log"));
        return 2;
    }
    std::size_t left_out = 0;
    const std::string name = utf8_to_cp1252(name_utf8, &left_out);
    if (left_out > 0) {
        std::fprintf(stderr, "kavolin: the export name '%s' holds characters that Windows-1252 cannot write\n",
                     name_utf8.c_str());
        return 2;
    }
    // Without personal data CALLSIGN stays empty for the operator to fill; nothing is made for it.
    if (File_exists(s, kPersonalDataFile)) (void)Charge_donnees_perso(s);
    CabrilloSummary summary;
    if (const Outcome written = Export_cabrillo(s, name, summary, header); !written) {
        report_problem_to_write(s);
        s.messages.error(written.reason());
        return 1;
    }
    s.messages.information(Progress_text(s.Langue, LogProgress::Exported));
    s.messages.information(Cabrillo_summary_text(s.Langue, summary));
    return 0;
}

// UTF-8 text with every C0 and C1 control character and DEL shown as "?".
std::string without_controls(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const bool c1 = c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0;
        if (c < 0x20 || c == 0x7F || c1) {
            out += '?';
            i += c1 ? 1 : 0;
        } else {
            out += utf8[i];
        }
    }
    return out;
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

// One line of the log or an archive on standard output. A record written by another program may
// hold anything: a terminal must not take it as orders, and a NUL byte ends nothing.
void print_line(std::string_view cp1252, bool terminal)
{
    std::string line = cp1252_to_utf8(cp1252);
    if (terminal) line = without_controls(line);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
}

// Archive `number`'s lines as the archive holds them, under the log's lock.
int list_archive(Station& s, int32_t number, bool terminal)
{
    const std::vector<int32_t> numbers = Archive_numbers(s);
    if (std::find(numbers.begin(), numbers.end(), number) == numbers.end()) {
        std::string present;
        for (const int32_t n : numbers) present += (present.empty() ? "" : ", ") + std::to_string(n);
        const std::string name = cp1252_to_utf8(Archive_file_name(s.log, number));
        std::fprintf(stderr, "kavolin: there is no archive %s in %s (%s)\n", name.c_str(),
                     shown_folder(s.directory).c_str(),
                     present.empty() ? "there is none" : ("archives there: " + present).c_str());
        return 1;
    }
    return Read_archive_lines(s, number, [&](std::string_view line) { print_line(line, terminal); }) ? 0 : 1;
}

// The present records the filters leave, one a line, as the log book holds them; or the lines of
// an archive.
int list_records(const CommandContext& context, const CommandArgs& args)
{
    std::optional<std::string> call;
    std::optional<FilterDate> from, to;
    std::optional<int32_t> archive;
    const auto take_filter = [&](const CommandArgs& a, std::size_t& i, std::string& problem) {
        const std::string& option = a[i];
        if (option != "--call" && option != "--from" && option != "--to" && option != "--archive") return false;
        std::string value;
        FilterDate date;
        long number = 0;
        if (!option_value(a, i, option == "--call" ? "a call" : option == "--archive" ? "a number" : "a date", value,
                          problem))
            return true;
        if (option == "--call") call = utf8_to_cp1252(value);
        else if (option == "--archive") {
            if (parse_number(value, 0, 1000000, number)) archive = static_cast<int32_t>(number);
            else problem = "--archive wants the archive's number: 0 for " + cp1252_to_utf8(kOwnArchiveName) +
                           ", 1 for " + cp1252_to_utf8(kOwnArchiveName) + ".1 ...";
        } else if (parse_filter_date(option, value, date, problem)) (option == "--from" ? from : to) = date;
        return true;
    };
    CommandOptions unused;
    if (!parse_command_options(args, 0, command_usage("log"), unused, take_filter)) return 2;
    if (archive && (call || from || to)) {
        print_usage_error("--archive lists the whole archive: it takes no --call, --from or --to", command_usage("log"));
        return 2;
    }

    CommandStation command(context);
    Station& s = command.station;
    choose_from_configuration(s);
    const LogLock lock(s, LockKind::Shared);
    if (!lock.held()) {
        lock.report();
        return 1;
    }
    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    if (archive) {
        if (const int status = list_archive(s, *archive, terminal); status != 0) return status;
    } else {
        if (!load_for_export(s, "list")) return 1;
        LogBook& log = s.log;
        if (call) Call_filter(log, *call);
        if (from) Date_filter(log, DateTest::Superieur, from->day, from->month, from->year);
        if (to) Date_filter(log, DateTest::Inferieur, to->day, to->month, to->year);
        for (const int32_t r : log.Present_list) print_line(Trim_right(log.record(r)), terminal);
    }
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "kavolin: standard output: %s\n", std::strerror(errno));
    return 1;
}

// Whether a station is in the log book: the summary line, then its earlier contacts one a line.
int worked_call(const CommandContext& context, const CommandArgs& args)
{
    std::string band;
    const auto take_band = [&](const CommandArgs& a, std::size_t& i, std::string& problem) {
        if (a[i] != "--band") return false;
        std::string value;
        if (!option_value(a, i, "a band", value, problem)) return true;
        band = band_of_frequency(value);
        if (band.empty()) problem = "--band wants a band as 20m or a frequency in it, not '" + value + "'";
        return true;
    };
    CommandOptions options;
    if (!parse_command_options(args, kOperands, command_usage("log"), options, take_band)) return 2;
    const std::vector<std::string>& words = options.operands;
    const std::string problem = words.empty()       ? "log worked needs CALL, the call of the station"
                                : words.size() > 1  ? "log worked takes one CALL, not " + std::to_string(words.size())
                                : !is_callsign(words[0]) ? "'" + words[0] + "' is not a callsign"
                                                         : "";
    if (!problem.empty()) {
        print_usage_error(problem, command_usage("log"));
        return 2;
    }
    const std::string call = upper_callsign(words[0]);

    CommandStation command(context);
    Station& s = command.station;
    choose_from_configuration(s);
    command.use_own_settings();  // the contest in force
    const LogLock lock(s, LockKind::Shared);
    if (!lock.held()) {
        lock.report();
        return 1;
    }
    if (!load_for_export(s, "worked " + call)) return 1;
    const int32_t this_year = This_year(s);
    const std::vector<EarlierContact> contacts = worked_before(s.log, call, band);
    std::printf("%s: %s\n", call.c_str(),
                Worked_before_summary(s.Langue, contacts, band, this_year).c_str());
    if (contest_in_force(s.contest)) {
        if (const Outcome read = Read_contest_journal(s); !read) {
            std::fprintf(stderr, "kavolin: %s\n", read.reason().c_str());
            return 1;
        }
        std::printf("%s\n", Contest_worked_line(s, call, band).c_str());
    }
    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    for (const EarlierContact& c : contacts) {
        const std::string line = Earlier_contact_line(c, this_year);
        std::printf("%s\n", (terminal ? without_controls(line) : line).c_str());
    }
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "kavolin: standard output: %s\n", std::strerror(errno));
    return 1;
}

// Another logger's contacts into the log book.
int import_file(const CommandContext& context, const std::string& path)
{
    CommandStation command(context);
    Station& s = command.station;
    choose_from_configuration(s);
    if (!check_log(s)) return 1;
    ImportSummary summary;
    if (!Import_ADIF(s, path, summary)) return 1;
    Report_import_summary(s, summary);
    return 0;
}

// The log book window's Compression and Archivage buttons, after the check a start makes.
int maintain(Station& s, bool compress)
{
    if (!check_log(s)) return 1;
    s.messages.information(Progress_text(s.Langue, compress ? LogProgress::Compressing : LogProgress::Archiving));
    if (!(compress ? Compress_log(s) : Archive_log(s))) return 1;
    s.messages.information(Progress_text(s.Langue, compress ? LogProgress::Compressed : LogProgress::Archived));
    return 0;
}

// The standard exports name the station from the personal data, as the windows have them.
void load_own_station(Station& s)
{
    if (File_exists(s, kPersonalDataFile)) Charge_donnees_perso(s);
}

// The exports by their subcommands, each running the code of the window's button.
using ExportCommand = bool (*)(Station& s, const std::string& name, AdifExportSummary& summary);
const struct {
    const char* subcommand;
    ExportCommand run;
} kExports[] = {
    {"export-text", [](Station& s, const std::string& name, AdifExportSummary&) { return Export_text(s, name); }},
    {"export-adif", [](Station& s, const std::string& name, AdifExportSummary&) { return Export_ADIF(s, name); }},
    {"export-adif3", [](Station& s, const std::string& name, AdifExportSummary& summary) {
         load_own_station(s);
         return Export_ADIF3(s, name, &summary);
     }},
    {"export-adx", [](Station& s, const std::string& name, AdifExportSummary& summary) {
         load_own_station(s);
         return Export_ADX(s, name, &summary);
     }},
};

// What is wrong with the words after `log`, told from the forms of its usage ("log check", "log
// export-text NAME"), so that a subcommand added there is known here.
std::string log_arguments_problem(const CommandArgs& args)
{
    std::vector<std::pair<std::string, std::string>> forms;  // subcommand, its operand ("" for none)
    std::string names;
    std::istringstream usage(command_usage("log"));
    for (std::string line; std::getline(usage, line);) {
        std::istringstream words(line);
        std::string log, subcommand, operand;
        words >> log >> subcommand >> operand;
        if (operand.empty() || operand[0] == '[' || operand[0] == '-') operand.clear();
        forms.emplace_back(subcommand, operand);
    }
    for (std::size_t f = 0; f < forms.size(); ++f)
        names += (f == 0 ? "" : f + 1 == forms.size() ? " or " : ", ") + forms[f].first;
    if (args.empty()) return "log needs a subcommand: " + names;
    for (const auto& [subcommand, operand] : forms) {
        if (args[0] != subcommand) continue;
        const std::size_t wanted = operand.empty() ? 1 : 2;
        if (args.size() == wanted) return "";
        if (operand.empty()) return "log " + subcommand + " takes no argument";
        if (args.size() < wanted)
            return "log " + subcommand + " needs " + operand +
                   (operand == "NAME" ? ", the name of the export without its extension" : "");
        return "log " + subcommand + " takes one " + operand + ", not " + std::to_string(args.size() - 1) +
               " (quote a name with spaces)";
    }
    return "unknown log subcommand '" + args[0] + "' (" + names + ")";
}

}  // namespace

int run_log_command(const CommandContext& context, const CommandArgs& args)
{
    if (!args.empty() && args[0] == "export-cabrillo")
        return export_cabrillo(context, CommandArgs(args.begin() + 1, args.end()));
    if (!args.empty() && (args[0] == "add" || args[0] == "list" || args[0] == "worked")) {
        const CommandArgs rest(args.begin() + 1, args.end());
        if (args[0] == "worked") return worked_call(context, rest);
        return args[0] == "add" ? add_record(context, rest) : list_records(context, rest);
    }
    if (args.size() == 2 && args[0] == "import") return import_file(context, args[1]);
    const bool check = args.size() == 1 && args[0] == "check";
    const bool compress = args.size() == 1 && args[0] == "compress";
    const bool archive = args.size() == 1 && args[0] == "archive";
    ExportCommand export_command = nullptr;
    for (const auto& e : kExports)
        if (args.size() == 2 && args[0] == e.subcommand) export_command = e.run;
    if (!check && !compress && !archive && !export_command) {
        const std::string problem = log_arguments_problem(args);
        print_usage_error(problem.empty() ? "bad log arguments" : problem, command_usage("log"));
        return 2;
    }
    CommandStation command(context);
    Station& s = command.station;
    choose_from_configuration(s);
    if (check) return Check_log_file(s) ? 0 : 1;
    if (compress || archive) return maintain(s, compress);

    std::size_t left_out = 0;
    const std::string name = utf8_to_cp1252(args[1], &left_out);
    // A name cut short of what cannot be written would export to another file than the one asked.
    if (left_out > 0) {
        std::fprintf(stderr, "kavolin: the export name '%s' holds characters that Windows-1252 cannot write\n",
                     args[1].c_str());
        return 2;
    }
    // What is exported is the log as one moment had it, whatever is being added.
    const LogLock lock(s, LockKind::Shared);
    if (!lock.held()) {
        lock.report();
        return 1;
    }
    if (!load_for_export(s, args[0] + " NAME")) return 1;
    AdifExportSummary summary;
    if (!export_command(s, name, summary)) return 1;
    s.messages.information(Progress_text(s.Langue, LogProgress::Exported));
    Report_export_summary(s, summary);
    return 0;
}

}  // namespace kavolin
