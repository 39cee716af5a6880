// Where a window of its own size goes: the middle of the room, and no larger than the room.
#include "widgets/window_placement.h"

#include <gtest/gtest.h>

namespace kavolin::test {
namespace {

struct PlacementCase {
    ScreenRect room;
    int width, height;
    ScreenRect placed;
};

TEST(WindowPlacement, InTheMiddleAndWithinTheRoomFrameIncluded)
{
    const FrameMargins frame{1, 19, 1, 1};
    const PlacementCase cases[] = {
        {{0, 0, 1024, 768}, 760, 620, {132, 83, 760, 620}},     // room to spare
        {{0, 0, 1024, 600}, 760, 620, {132, 19, 760, 580}},     // too tall: as tall as the room less the frame
        {{0, 24, 800, 576}, 900, 560, {1, 43, 798, 556}},       // a panel at the top, and too big
        {{1024, 0, 1366, 768}, 760, 620, {1327, 83, 760, 620}}, // the second screen
    };
    for (const PlacementCase& c : cases) {
        const ScreenRect r = placed_in_middle(c.room, c.width, c.height, frame);
        EXPECT_EQ(r.x, c.placed.x) << c.room.width << "x" << c.room.height;
        EXPECT_EQ(r.y, c.placed.y);
        EXPECT_EQ(r.width, c.placed.width);
        EXPECT_EQ(r.height, c.placed.height);
    }
}

}  // namespace
}  // namespace kavolin::test
