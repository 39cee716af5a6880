#include "app/shutdown_signals_qt.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>

#include "station/ending_signals.h"

namespace kavolin {

namespace {

int pipe_fds[2] = {-1, -1};

constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

bool is_stop(int signal)
{
    for (int s : kStopSignals)
        if (s == signal) return true;
    return false;
}

void set_stop_action(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kStopSignals) sigaction(s, &action, nullptr);
}

void on_shutdown_signal(int signal)
{
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    // Nothing else is safe here; a full pipe already holds a pending shutdown.
    [[maybe_unused]] ssize_t n = write(pipe_fds[1], &byte, 1);
    errno = saved;
}

}  // namespace

ShutdownSignals::ShutdownSignals(std::function<void()> shut_down, QObject* parent, std::function<void()> before_stop,
                                 std::function<void()> after_continue)
    : QObject(parent), shut_down_(std::move(shut_down)), before_stop_(std::move(before_stop)),
      after_continue_(std::move(after_continue))
{
    if (pipe_fds[0] < 0 && pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(pipe_fds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { on_signal(); });
    struct sigaction action {};
    action.sa_handler = on_shutdown_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kEndingSignals) sigaction(s, &action, nullptr);
    if (before_stop_) set_stop_action(on_shutdown_signal);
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
    if (before_stop_) set_stop_action(SIG_DFL);
}

void ShutdownSignals::stop()
{
    before_stop_();
    // SIGSTOP, which stops a process of an orphaned group too, where the kernel would drop a
    // stop signal left to its default action.
    std::raise(SIGSTOP);
    // Here again after SIGCONT.
    if (after_continue_) after_continue_();
}

void ShutdownSignals::on_signal()
{
    char bytes[16];
    bool ending = false;
    int stop_signal = 0;
    for (ssize_t n; (n = read(pipe_fds[0], bytes, sizeof bytes)) > 0;)
        for (ssize_t i = 0; i < n; ++i) {
            if (is_stop(bytes[i])) stop_signal = bytes[i];
            else ending = true;
        }
    if (stop_signal != 0 && before_stop_ && !ending) stop();
    if (!ending || !shut_down_) return;
    // Once: a second signal during the shutdown changes nothing.
    auto run = std::move(shut_down_);
    shut_down_ = nullptr;
    run();
}

}  // namespace kavolin
