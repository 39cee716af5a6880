#pragma once
// The desktop's volume control, started directly (never through a shell): pavucontrol on the
// asked tab, else alsamixer in a terminal emulator.
#include <string>
#include <vector>

#include "station/launcher.h"

namespace kavolin {

class SystemLauncher final : public Launcher {
public:
    // `search_path` is a PATH-style list of folders; by default the environment's PATH.
    explicit SystemLauncher(std::string search_path = default_search_path());
    ~SystemLauncher() override;
    SystemLauncher(const SystemLauncher&) = delete;
    SystemLauncher& operator=(const SystemLauncher&) = delete;

    bool open_volume_control(MixerPanel panel, uint8_t langue, std::string& why_not) override;

    // The command line that would be started, program path first; empty when none is installed.
    std::vector<std::string> volume_control_command(MixerPanel panel) const;
    // The full path of an executable program of that name on the search path, or "".
    std::string find_program(const std::string& name) const;

    static std::string default_search_path();

private:
    void reap_finished();

    std::string search_path_;
    std::vector<int> children_;  // started programs not yet reaped, so that none stays a zombie
};

}  // namespace kavolin
