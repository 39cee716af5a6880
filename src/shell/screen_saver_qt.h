#pragma once
// The desktop's screen saver held off over D-Bus (org.freedesktop.ScreenSaver). Where the
// session offers no such service, nothing happens and nothing fails.
#include <cstdint>

#include "shell/screen_saver.h"

namespace kavolin {

class DesktopScreenSaver final : public ScreenSaver {
public:
    ~DesktopScreenSaver() override;
    void inhibit(bool on) override;
    int depth() const { return depth_; }

private:
    int depth_ = 0;
    uint32_t cookie_ = 0;
    bool held_ = false;  // the service gave a cookie that is still to be handed back
};

}  // namespace kavolin
