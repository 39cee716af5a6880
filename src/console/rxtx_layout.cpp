/*
 * Sizes the panes from the client area, then limits their height to what the taller column leaves.
 */
#include "console/rxtx_layout.h"

#include <algorithm>

namespace kavolin {

PaneSize rxtx_pane_size(int client_width, int client_height)
{
    // 5 pixels of each half go to the column's margins.
    const int height = client_height < 600 ? 140 : client_height >= 768 ? 430 : 260;
    return {client_width / 2 - 5, height};
}

RxTxFit rxtx_fit(int client_width, int client_height, ColumnNeeds needs)
{
    const int others = std::max(needs.left, needs.right);
    PaneSize pane = rxtx_pane_size(client_width, client_height);
    // With 700 pixels and others at 500, min(260, 200) gives 200; the outer max keeps the floor.
    pane.height = std::max(kPaneMinimumHeight, std::min(pane.height, client_height - others));
    return {pane, others + kPaneMinimumHeight};
}

}  // namespace kavolin
