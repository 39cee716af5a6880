#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/command_line.h"
#include "cli/command_options.h"
#include "cli/command_station.h"
#include "settings/configuration.h"
#include "settings/startup.h"
#include "station/language.h"
#include "station/station.h"

namespace kavolin {

namespace {

std::string without_access_key(const char* caption)
{
    std::string out;
    for (const char* p = caption; *p; ++p)
        if (*p != '&') out += *p;
    return out;
}

// One line per menu, with the chosen entry's base caption, and the log book in use.
std::string settings_summary(const Station& s)
{
    const uint8_t l = s.Langue;
    std::string out = choose(l, "Settings in force:\n", "Réglages en vigueur :\n");
    for (const MenuDefinition& d : menu_definitions()) {
        std::string chosen;
        for (const MenuEntry& e : d.entries)
            if (e.value == s.config.byte(d.byte)) chosen = entry_caption(d.menu, e, false, l);
        // Only an old file can hold speed 8, which no entry offers.
        if (chosen.empty()) chosen = std::to_string(s.config.byte(d.byte));
        // The menu bar names these two in a way that reads oddly on its own.
        std::string title = without_access_key(choose(l, d.english_title, d.french_title));
        if (d.menu == Menu::Language) title = choose(l, "Language", "Langue");
        if (d.menu == Menu::FontSize) title = choose(l, "Font size", "Taille de police");
        out += "  " + title + ": " + chosen + "\n";
    }
    out += std::string("  ") + choose(l, "Log book", "Carnet de trafic") + ": " + s.log.Log_name + "\n";
    return out;
}

// Where the files are, as the operator would look for them.
std::string shown_directory(const std::filesystem::path& directory)
{
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::canonical(directory, ec);
    return (ec ? directory : full).string();
}

}  // namespace

int run_check_command(const CommandContext& context, const CommandArgs& args)
{
    if (!args.empty()) {
        print_usage_error("check takes no argument", command_usage("check"));
        return 2;
    }
    // The language is the configuration's, known only once its file has been read.
    CommandStation command(context, 0);
    Station& s = command.station;
    const bool first_start = is_first_start(s);
    const int status = start_up_files(s);
    if (!s.config.status_line.empty()) std::fprintf(stderr, "kavolin: %s\n", s.config.status_line.c_str());
    // The messages above read like faults; on a first start they are what is expected.
    if (first_start && status == 0)
        std::fprintf(stderr, "kavolin: %s %s%s\n", choose(s.Langue, "first start in", "premier démarrage dans"),
                     shown_directory(context.directory).c_str(),
                     choose(s.Langue, ": the data files above have been created",
                            " : les fichiers de données ci-dessus ont été créés"));
    std::fputs(settings_summary(s).c_str(), stdout);
    return status == 0 ? 0 : 1;
}

}  // namespace kavolin
