#pragma once
// How the reception/transmission window fits the room it has. The panes take the height of the
// screen's class, as far as the controls around them leave room, so that every control stays
// in sight; the window can be made smaller, and the panes give way.
namespace kavolin {

// The two text panes for a client area of that size (pixels): half its width each, taller on
// larger screens.
struct PaneSize {
    int width;
    int height;
};
PaneSize rxtx_pane_size(int client_width, int client_height);

// What a column needs besides its pane (pixels): its other controls at their smallest.
struct ColumnNeeds {
    int left;
    int right;
};

constexpr int kPaneMinimumHeight = 48;  // pixels: three lines of the smallest text

struct RxTxFit {
    PaneSize pane;
    int minimum_height;  // the client height below which something would be cut
};
RxTxFit rxtx_fit(int client_width, int client_height, ColumnNeeds needs);

}  // namespace kavolin
