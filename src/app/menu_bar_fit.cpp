#include "app/menu_bar_fit.h"

#include <algorithm>

namespace kavolin {

MenuBarFit fit_menu_bar(int natural_width, int text_width, int items, int item_padding, int available)
{
    const int excess = natural_width - available;
    if (excess <= 0 || items <= 0) return {0, 1.0, excess <= 0};
    const int spare = std::max(0, item_padding - kMenuItemMinimumPadding);
    const int squeeze = std::min(spare, (excess + items - 1) / items);
    const int squeezed = natural_width - squeeze * items;
    if (squeezed <= available || text_width <= 0) return {squeeze, 1.0, squeezed <= available};
    // Text widths do not shrink exactly with the font: a pixel per title is kept in hand.
    const int room_for_text = text_width - (squeezed - available) - items;
    const double scale = std::max(kMenuFontMinimumScale, static_cast<double>(room_for_text) / text_width);
    return {squeeze, scale, scale > kMenuFontMinimumScale};
}

}  // namespace kavolin
