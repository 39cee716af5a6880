#pragma once
// Menus of a bar that share an access key (Alt + a letter): the first press opens the first of
// them, each further press while one is open moves on to the next, and back to the first.
#include <span>

namespace kavolin {

// `menu_keys`: each title's access key, in the bar's order, 0 for none or a hidden menu;
// `open`: the menu open now, or -1. The menu the key opens, or -1 when it opens no other.
int menu_for_access_key(std::span<const int> menu_keys, int open, int key);

}  // namespace kavolin
