// What keeps a menu bar usable on a small screen: the titles moved closer together, and menus
// that share an access key reached one after the other.
#include <gtest/gtest.h>

#include <vector>

#include "app/menu_access_keys.h"
#include "app/menu_bar_fit.h"

namespace kavolin::test {
namespace {

struct FitCase {
    int natural, text, items, padding, available;
    int squeeze;
    double font_scale;
    bool fits;
};

TEST(MenuBarFit, TitlesGiveUpTheirPaddingFirstThenTakeASmallerFont)
{
    const FitCase cases[] = {
        {900, 700, 13, 20, 1008, 0, 1.0, true},     // fits as it is
        {1008, 800, 13, 20, 1008, 0, 1.0, true},    // to the pixel
        {1009, 800, 13, 20, 1008, 1, 1.0, true},    // one pixel too wide: each title gives up one
        {1100, 800, 13, 20, 1008, 8, 1.0, true},    // 92 pixels over: ceil(92 / 13)
        {1023, 900, 13, 8, 1016, 1, 1.0, true},     // 4 pixels to spare each: enough
        {1300, 1000, 10, 20, 1008, 16, 0.858, true},  // 132 over after the padding: the font, 13% less
        {2000, 1000, 10, 20, 1008, 16, 0.75, false},  // more than a quarter: as small as it goes
        {1200, 0, 13, 6, 1008, 2, 1.0, false},        // no text to shrink
        {0, 0, 0, 20, 1008, 0, 1.0, true},
    };
    for (const FitCase& c : cases) {
        const MenuBarFit f = fit_menu_bar(c.natural, c.text, c.items, c.padding, c.available);
        EXPECT_EQ(f.squeeze, c.squeeze) << c.natural;
        EXPECT_NEAR(f.font_scale, c.font_scale, 0.001) << c.natural;
        EXPECT_EQ(f.fits, c.fits) << c.natural;
    }
}

struct KeyCase {
    int open;
    int key;
    int opens;
};

TEST(MenuAccessKeys, ASecondPressMovesOnToTheNextMenuWithTheSameKey)
{
    // The French bar: Aide and Actions share A, Port série and Police share P; the mixer menu
    // (M) is hidden.
    const std::vector<int> keys = {'L', 'A', 'P', 'V', 0, 'E', 'A', 'P', 'B'};
    const KeyCase cases[] = {
        {-1, 'A', 1},  // from the window: the first of them
        {1, 'A', 6},   // again, while it is open: the next
        {6, 'A', 1},   // and round again
        {2, 'P', 7},
        {1, 'V', 3},   // a key of its own, from another open menu
        {3, 'V', -1},  // its own menu is open already
        {-1, 'M', -1}, // hidden
        {-1, 'Z', -1},
        {-1, 0, -1},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(menu_for_access_key(keys, c.open, c.key), c.opens) << c.open << " " << char(c.key);
}

}  // namespace
}  // namespace kavolin::test
