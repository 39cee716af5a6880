#pragma once
// The desktop's screen saver held off over D-Bus (org.freedesktop.ScreenSaver). Where the
// session offers no such service, nothing happens and nothing fails.
#include <QDBusConnection>
#include <QString>
#include <cstdint>

#include "station/screen_saver.h"

namespace kavolin {

class DesktopScreenSaver final : public ScreenSaver {
public:
    // The session bus, unless another connection (a test's bus) is named.
    explicit DesktopScreenSaver(const QString& connection_name = {});
    ~DesktopScreenSaver() override;
    void inhibit(bool on) override;
    int depth() const { return depth_; }

private:
    QDBusConnection bus() const;
    bool call_inhibit();
    void call_uninhibit();

    QString connection_name_;
    int depth_ = 0;
    uint32_t cookie_ = 0;
    bool held_ = false;  // the service gave a cookie that is still to be handed back
};

}  // namespace kavolin
