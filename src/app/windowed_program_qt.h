#pragma once
// `kavolin` without a command: the windows on the sound devices of the environment.
#include <filesystem>

namespace kavolin {

struct CommandContext;

// The context's folder is --dir's, or the per-user data folder (created when missing) when none
// was given; its station options stand over kavolin.conf. Returns the process exit status.
int run_windowed_program(int argc, char** argv, const CommandContext& context);

// Closes every modal window still open, then the main window, which runs the shutdown.
class TForm1;
void close_program(TForm1& main_window);

}  // namespace kavolin
