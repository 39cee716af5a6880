/*
 * Walks the bar circularly, starting after the open menu, until a title has the pressed key.
 */
#include "app/menu_access_keys.h"

namespace kavolin {

int menu_for_access_key(std::span<const int> menu_keys, int open, int key)
{
    const int n = static_cast<int>(menu_keys.size());
    if (key == 0) return -1;
    for (int step = 1; step <= n; ++step) {
        // With three menus and 1 open, the walk tries 2, 0, then 1 itself.
        const int i = ((open < 0 ? -1 : open) + step) % n;
        if (menu_keys[static_cast<std::size_t>(i)] == key) return i == open ? -1 : i;
    }
    return -1;
}

}  // namespace kavolin
