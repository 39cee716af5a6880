#include "transmit/keying.h"

#include "shell/station.h"

namespace kavolin {

namespace {
bool keying_enabled(const Station& s) { return s.config.port_in_use && s.port != nullptr; }
}  // namespace

void PTT_marche(Station& s)
{
    if (!keying_enabled(s)) return;
    s.port->set_dtr(true);
    s.port->set_rts(true);
}

void PTT_arret(Station& s)
{
    if (!keying_enabled(s)) return;
    s.port->set_dtr(false);
    s.port->set_rts(false);
}

}  // namespace kavolin
