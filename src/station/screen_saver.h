#pragma once
// Keeps the screen saver from starting while a window that the operator watches is shown.
namespace kavolin {

class ScreenSaver {
public:
    virtual ~ScreenSaver() = default;
    // Calls nest: the screen saver is allowed again when every inhibit(true) has had its
    // inhibit(false). Nothing fails where the desktop offers no such service.
    virtual void inhibit(bool) {}
};

}  // namespace kavolin
