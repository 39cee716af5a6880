#include "console/transmitted_pane.h"

#include "receive/receive_driver.h"
#include "station/station.h"

namespace kavolin {

void Affiche_emis(Station& s, uint8_t c)
{
    std::string& t = s.transmitted_pane.text;
    if (c == 13) t += "\r\n";
    else t += static_cast<char>(c);
    s.view->transmitted_character(c);
}

void Limite_emis(Station& s)
{
    std::string& t = s.transmitted_pane.text;
    if (t.size() < kPaneLimit) return;
    t.erase(0, t.size() - kPaneKept);
    s.view->transmitted_pane_replaced(t);
}

}  // namespace kavolin
