/*
 * Mirrors each transmitted character into the pane's text and the view, and trims both together.
 */
#include "console/transmitted_pane.h"

#include "console/rxtx_view.h"
#include "receive/receive_driver.h"

namespace kavolin {

void Affiche_emis(TransmittedPane& pane, RxTxView& view, uint8_t c)
{
    std::string& t = pane.text;
    if (c == 13) t += "\r\n";
    else t += static_cast<char>(c);
    view.transmitted_character(c);
}

void Limite_emis(TransmittedPane& pane, RxTxView& view)
{
    std::string& t = pane.text;
    if (t.size() < kPaneLimit) return;
    // Cutting well below the limit spares replacing the whole pane at each further character.
    t.erase(0, t.size() - kPaneKept);
    view.transmitted_pane_replaced(t);
}

}  // namespace kavolin
