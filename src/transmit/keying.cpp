#include "transmit/keying.h"

#include "shell/language.h"
#include "shell/station.h"

namespace kavolin {

namespace {

bool keying_enabled(const Station& s) { return s.config.port_in_use && s.port != nullptr; }

// Both lines are set whatever the first gives, DTR first; `why` tells of the first that failed.
bool set_lines(Station& s, bool raised, std::string& why)
{
    const bool dtr = s.port->set_dtr(raised);
    if (!dtr) why = s.port->failure();
    const bool rts = s.port->set_rts(raised);
    if (!rts && dtr) why = s.port->failure();
    return dtr && rts;
}

}  // namespace

bool PTT_marche(Station& s)
{
    s.keying.failed = false;
    if (!keying_enabled(s)) return true;
    s.keying.keyed = true;
    std::string why;
    if (set_lines(s, true, why)) return true;
    s.keying.failed = true;
    s.messages.error(std::string(choose(s.Langue, "The transmitter could not be keyed: ",
                                        "L'émetteur n'a pas pu passer en émission : ")) +
                     why + ".");
    return false;
}

bool PTT_arret(Station& s)
{
    if (!keying_enabled(s)) return true;
    std::string why;
    if (set_lines(s, false, why)) {
        s.keying.keyed = false;
        return true;
    }
    // Told once a transmission: reception restarts often, and the operator knows by then.
    const bool tell = s.keying.keyed && !s.keying.failed;
    s.keying.failed = true;
    if (tell)
        s.messages.error(std::string(choose(s.Langue, "The transmitter could not be released: ",
                                            "L'émetteur n'a pas pu repasser en réception : ")) +
                         why +
                         choose(s.Langue, ". It may still be transmitting.", ". Il est peut-être encore en émission."));
    return false;
}

}  // namespace kavolin
