#pragma once
// Where a window of its own size goes on the screen: in the middle of the room the desktop
// leaves, and smaller if it would not fit there, the window manager's frame included.
namespace kavolin {

struct ScreenRect {
    int x, y, width, height;  // pixels
};
struct FrameMargins {
    int left, top, right, bottom;  // pixels the window manager adds around the client area
};

// The client area for a window that wants `width` x `height` in `room`.
ScreenRect placed_in_middle(ScreenRect room, int width, int height, FrameMargins frame);

}  // namespace kavolin
