#pragma once
// How a menu bar keeps every title in sight on a narrow screen: first each item gives up the
// same few pixels of the room around its text, then, if that is not enough, the titles take a
// smaller font, down to three quarters of its size.
namespace kavolin {

constexpr int kMenuItemMinimumPadding = 4;  // pixels left around a title's text, both sides together
constexpr double kMenuFontMinimumScale = 0.75;

struct MenuBarFit {
    int squeeze;        // pixels each item gives up
    double font_scale;  // of the bar's font, 1 when it keeps its size
    bool fits;          // the bar then fits
};

// `natural_width`: the bar's width with its style's own padding; `text_width`: the part of it
// that is the titles' text; `item_padding`: the pixels the style puts around one item's text;
// `available`: the width the bar may take.
MenuBarFit fit_menu_bar(int natural_width, int text_width, int items, int item_padding, int available);

}  // namespace kavolin
