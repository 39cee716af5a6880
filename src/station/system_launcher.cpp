/*
 * Finds a volume control on a PATH-style list of folders and starts it as a separate process.
 * open_volume_control first collects children that have ended, then gets an argument list from
 * volume_control_command, whose programs find_program has turned into full paths, and gives it to
 * posix_spawn. The pids in children_ link one call to the next: a started program stays listed
 * until reap_finished sees that it has ended.
 */
#include "station/system_launcher.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "station/language.h"

extern char** environ;

namespace kavolin {

namespace {

// pavucontrol's tabs: the devices' own levels are what the operator sets for a receiver.
constexpr const char* kPavucontrolInputTab = "--tab=4";
constexpr const char* kPavucontrolOutputTab = "--tab=3";

struct Terminal {
    const char* program;
    const char* run_option;  // the option after which the command and its arguments follow
};
// The Debian alternative first: it is the one the desktop chose.
constexpr Terminal kTerminals[] = {
    {"x-terminal-emulator", "-e"}, {"xterm", "-e"}, {"gnome-terminal", "--"}, {"konsole", "-e"},
    {"xfce4-terminal", "-x"},      {"lxterminal", "-e"}, {"mate-terminal", "-x"},
};

}  // namespace

SystemLauncher::SystemLauncher(std::string search_path) : search_path_(std::move(search_path)) {}

// A mixer that is still open is neither waited for nor killed here, so it can outlive this object.
SystemLauncher::~SystemLauncher() { reap_finished(); }

std::string SystemLauncher::default_search_path()
{
    const char* path = std::getenv("PATH");
    return path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
}

// Folders are tried in order and the first match wins; empty entries are skipped rather than read
// as the current folder. With "/usr/bin::/bin", start goes 0, 9, 10: "/usr/bin", an empty entry,
// then "/bin"; it then becomes 15, past the size of 14, and the loop ends.
std::string SystemLauncher::find_program(const std::string& name) const
{
    std::size_t start = 0;
    while (start <= search_path_.size()) {
        std::size_t end = search_path_.find(':', start);
        if (end == std::string::npos) end = search_path_.size();
        const std::string folder = search_path_.substr(start, end - start);
        if (!folder.empty()) {
            const std::string candidate = folder + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}

std::vector<std::string> SystemLauncher::volume_control_command(MixerPanel panel) const
{
    const bool recording = panel == MixerPanel::Recording;
    if (std::string p = find_program("pavucontrol"); !p.empty())
        return {p, recording ? kPavucontrolInputTab : kPavucontrolOutputTab};
    // alsamixer draws in a terminal, so both must be found. With xterm and alsamixer in /usr/bin,
    // Recording gives: /usr/bin/xterm -e /usr/bin/alsamixer -V capture.
    const std::string alsamixer = find_program("alsamixer");
    if (alsamixer.empty()) return {};
    for (const Terminal& t : kTerminals) {
        if (std::string p = find_program(t.program); !p.empty())
            return {p, t.run_option, alsamixer, "-V", recording ? "capture" : "playback"};
    }
    return {};
}

bool SystemLauncher::open_volume_control(MixerPanel panel, uint8_t langue, std::string& why_not)
{
    reap_finished();
    const std::vector<std::string> command = volume_control_command(panel);
    if (command.empty()) {
        why_not = choose(langue, "No volume control found: install pavucontrol (or alsa-utils and a terminal).",
                         "Pas de contrôle du volume trouvé : installez pavucontrol (ou alsa-utils et un terminal).");
        return false;
    }
    // These pointers borrow the strings of `command`, which must stay alive and unchanged until
    // posix_spawn returns. The closing null marks the end of the list for the new program.
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        why_not = choose(langue, "The volume control could not be started: ",
                         "Le contrôle du volume n'a pu être lancé : ") +
                  command[0];
        return false;
    }
    children_.push_back(pid);
    return true;
}

void SystemLauncher::reap_finished()
{
    // With WNOHANG, waitpid gives 0 while the child still runs, and only then is the pid kept. A
    // collected child gives its pid and an error gives -1; both drop the entry.
    std::erase_if(children_, [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace kavolin
