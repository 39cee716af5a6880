#pragma once
// SIGTERM, SIGINT, SIGHUP (a kill, Ctrl-C, a logout) and the other catchable endings end the
// windowed program the way its Exit entry does. The handler only writes a byte to a pipe; the window's event loop reads it.
#include <QObject>
#include <functional>

class QSocketNotifier;

namespace kavolin {

// SIGTSTP, SIGTTIN and SIGTTOU (Ctrl-Z, a background terminal) stop the program as they would,
// `before_stop` first on the same thread, so that it releases the keying; `after_continue`
// runs once SIGCONT has come.
class ShutdownSignals final : public QObject {
public:
    // `shut_down` runs on the user-interface thread at the first of those signals.
    explicit ShutdownSignals(std::function<void()> shut_down, QObject* parent = nullptr,
                             std::function<void()> before_stop = {}, std::function<void()> after_continue = {});
    ~ShutdownSignals() override;
    bool installed() const { return notifier_ != nullptr; }

private:
    void on_signal();

    void stop();

    std::function<void()> shut_down_;
    std::function<void()> before_stop_, after_continue_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace kavolin
