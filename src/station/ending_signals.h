#pragma once
// The signals whose default action ends the process and that a program can catch: each is an
// ending like Ctrl-C, so that the keying is released and the devices are closed on the way out.
// SIGPIPE is not among them: where no pipe can be an ending it is ignored instead.
#include <csignal>

namespace kavolin {

inline constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGALRM,
                                         SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM};

}  // namespace kavolin
