#pragma once
// `kavolin` without a command: the windows on the sound devices of the environment.
#include <filesystem>

namespace kavolin {

// `directory` is the --dir folder, or empty for the per-user data folder (created when
// missing). Returns the process exit status.
int run_windowed_program(int argc, char** argv, const std::filesystem::path& directory);

// Closes every modal window still open, then the main window, which runs the shutdown.
class TForm1;
void close_program(TForm1& main_window);

}  // namespace kavolin
