#include "app/shutdown_signals_qt.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>

#include "station/ending_signals.h"

namespace kavolin {

namespace {

int pipe_fds[2] = {-1, -1};

void on_shutdown_signal(int signal)
{
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    // Nothing else is safe here; a full pipe already holds a pending shutdown.
    [[maybe_unused]] ssize_t n = write(pipe_fds[1], &byte, 1);
    errno = saved;
}

}  // namespace

ShutdownSignals::ShutdownSignals(std::function<void()> shut_down, QObject* parent)
    : QObject(parent), shut_down_(std::move(shut_down))
{
    if (pipe_fds[0] < 0 && pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(pipe_fds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { on_signal(); });
    struct sigaction action {};
    action.sa_handler = on_shutdown_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kEndingSignals) sigaction(s, &action, nullptr);
    // A pipe or socket whose reader has gone (a rig daemon that ended) is an error to handle,
    // not an ending with the transmitter keyed.
    std::signal(SIGPIPE, SIG_IGN);
}

ShutdownSignals::~ShutdownSignals()
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int s : kEndingSignals) sigaction(s, &action, nullptr);
}

void ShutdownSignals::on_signal()
{
    char bytes[16];
    while (read(pipe_fds[0], bytes, sizeof bytes) > 0) {
    }
    if (!shut_down_) return;
    // Once: a second signal during the shutdown changes nothing.
    auto run = std::move(shut_down_);
    shut_down_ = nullptr;
    run();
}

}  // namespace kavolin
