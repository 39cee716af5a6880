/*
 * Centres the window together with its frame, then steps in by the left and top margins to reach
 * the client area.
 */
#include "widgets/window_placement.h"

#include <algorithm>

namespace kavolin {

ScreenRect placed_in_middle(ScreenRect room, int width, int height, FrameMargins frame)
{
    const int frame_width = frame.left + frame.right;
    const int frame_height = frame.top + frame.bottom;
    const int w = std::max(1, std::min(width, room.width - frame_width));
    const int h = std::max(1, std::min(height, room.height - frame_height));
    // Room 1000 wide at 0, width 600, side margins of 4: (1000 - 608) / 2 + 4 = 200.
    const int x = room.x + (room.width - (w + frame_width)) / 2 + frame.left;
    const int y = room.y + (room.height - (h + frame_height)) / 2 + frame.top;
    return {x, y, w, h};
}

}  // namespace kavolin
