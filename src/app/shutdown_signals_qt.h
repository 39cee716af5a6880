#pragma once
// SIGTERM, SIGINT, SIGHUP (a kill, Ctrl-C, a logout) and the other catchable endings end the
// windowed program the way its Exit entry does. The handler only writes a byte to a pipe; the window's event loop reads it.
#include <QObject>
#include <functional>

class QSocketNotifier;

namespace kavolin {

class ShutdownSignals final : public QObject {
public:
    // `shut_down` runs on the user-interface thread at the first of those signals.
    explicit ShutdownSignals(std::function<void()> shut_down, QObject* parent = nullptr);
    ~ShutdownSignals() override;
    bool installed() const { return notifier_ != nullptr; }

private:
    void on_signal();

    std::function<void()> shut_down_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace kavolin
