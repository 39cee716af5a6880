/*
 * Runs the start-up file steps once on a throwaway station, then composes a single welcome from
 * what is found on disk. The two functions share only the folder, so the welcome has to be asked
 * for after the files are made.
 */
#include "settings/first_start.h"

#include <filesystem>

#include "console/personal_data.h"
#include "console/sequences.h"
#include "logbook/file_helpers.h"
#include "logbook/log_file.h"
#include "settings/configuration.h"
#include "settings/startup.h"
#include "station/language.h"
#include "station/station.h"

namespace kavolin {

namespace {

// Swallows each message and answers every confirmation with no, so the file steps run through
// without waiting for the operator.
class KeptBack final : public Messages {
public:
    void error(const std::string&) override { ++count; }
    void warning(const std::string&) override { ++count; }
    void information(const std::string&) override { ++count; }
    bool confirm(const std::string&, bool) override { return false; }
    int count = 0;
};

struct Made {
    std::string file;
    const char* english;
    const char* french;
};

}  // namespace

bool make_first_start_files(const Station& s)
{
    KeptBack kept_back;
    // Only the clock and the folder are handed over; what start-up loads lands in this temporary
    // station and goes with it, leaving `s` unchanged.
    Station first(kept_back, s.clock);
    first.directory = s.directory;
    return start_up_files(first) == 0;
}

std::string first_start_welcome(const Station& s)
{
    const uint8_t l = s.Langue;
    const Made made[] = {
        {kConfigurationFile, "the settings", "les réglages"},
        {s.log.Log_name, "an empty log book", "un carnet de trafic vide"},
        {kPersonalDataFile, "empty personal data", "des données personnelles vides"},
        {sequence_text_file(1), "eight empty sequences", "huit séquences vides"},
    };
    std::string files;
    for (const Made& m : made) {
        // A file that could not be made is left out of the list, so the welcome does not claim it.
        if (!File_exists(s, m.file)) continue;
        if (!files.empty()) files += ", ";
        files += std::string(choose(l, m.english, m.french)) + " (" + m.file;
        // This row stands for two runs of files, texts and names; the first text file is the one
        // tested, and both ranges are spelled out up to kSequenceCount.
        if (m.file == sequence_text_file(1))
            files += std::string(choose(l, " to ", " à ")) + sequence_text_file(kSequenceCount) + ", " +
                     sequence_name_file(1) + choose(l, " to ", " à ") + sequence_name_file(kSequenceCount);
        files += ")";
    }
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(s.directory, ec);
    return std::string(choose(l, "Welcome to KAVOLIN.\n\nThis first start has made its data folder:\n",
                              "Bienvenue dans KAVOLIN.\n\nCe premier démarrage a créé son dossier de données :\n")) +
           (ec ? s.directory : folder).string() + "\n\n" + choose(l, "It holds ", "Il contient ") + files + ".\n\n" +
           choose(l, "Your call sign and name go in the personal data (Actions, Personal data).",
                  "Votre indicatif et votre nom vont dans les données personnelles (Actions, Données personnelles).");
}

}  // namespace kavolin
