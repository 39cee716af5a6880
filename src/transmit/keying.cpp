#include "transmit/keying.h"

#include <string>

#include "station/language.h"
#include "station/station.h"

namespace kavolin {

namespace {

bool lines_in_use(const Station& s)
{
    return s.station.ptt == PttMethod::Lines && s.config.port_in_use && s.port != nullptr;
}

bool rig_in_use(const Station& s) { return s.station.ptt == PttMethod::Cat && s.rig != nullptr; }

// Both lines are set whatever the first gives, DTR first; `why` tells of the first that failed.
bool set_lines(Station& s, bool raised, std::string& why)
{
    const bool dtr = s.port->set_dtr(raised);
    if (!dtr) why = s.port->failure();
    const bool rts = s.port->set_rts(raised);
    if (!rts && dtr) why = s.port->failure();
    return dtr && rts;
}

void tell(Station& s, const std::string& text)
{
    if (!s.keying.defer_messages) s.messages.error(text);
    else if (s.keying.deferred.empty()) s.keying.deferred = text;
}

void tell_keying_failed(Station& s, const std::string& why)
{
    tell(s, std::string(choose(s.Langue, "The transmitter could not be keyed: ",
                               "L'émetteur n'a pas pu passer en émission : ")) +
                why + ".");
}

void tell_release_failed(Station& s, const std::string& why)
{
    tell(s, std::string(choose(s.Langue, "The transmitter could not be released: ",
                               "L'émetteur n'a pas pu repasser en réception : ")) +
                why + choose(s.Langue, ". It may still be transmitting.", ". Il est peut-être encore en émission."));
}

}  // namespace

const char* keying_hint(const Station& s)
{
    if (s.station.ptt == PttMethod::Cat)
        return choose(s.Langue,
                      "Check that the rig is on and its CAT link answers (for rigctld, that it runs), and that no "
                      "other program is transmitting through it.",
                      "Vérifiez que le poste est allumé et que sa liaison CAT répond (pour rigctld, qu'il tourne), "
                      "et qu'aucun autre programme n'émet par lui.");
    return choose(s.Langue,
                  "Check the serial port chosen in the station setup, its cable, and that you may use it (the "
                  "dialout group).",
                  "Vérifiez le port série choisi dans la configuration de la station, son câble, et que vous avez "
                  "le droit de l'utiliser (le groupe dialout).");
}

bool PTT_marche(Station& s)
{
    s.keying.failed = false;
    if (rig_in_use(s)) {
        s.keying.keyed = true;
        s.rig->set_language(s.Langue);
        s.rig->post_ptt(true);
        return true;
    }
    if (!lines_in_use(s)) return true;
    s.keying.keyed = true;
    std::string why;
    if (set_lines(s, true, why)) return true;
    s.keying.failed = true;
    tell_keying_failed(s, why);
    return false;
}

bool PTT_arret(Station& s)
{
    if (rig_in_use(s)) {
        // Only what this program keyed: a rigctld may serve another program that is on the air.
        if (s.keying.keyed) s.rig->post_ptt(false);
        s.keying.keyed = false;
        return true;
    }
    if (!lines_in_use(s)) return true;
    std::string why;
    if (set_lines(s, false, why)) {
        s.keying.keyed = false;
        return true;
    }
    // Told once a transmission: reception restarts often, and the operator knows by then.
    const bool tell = s.keying.keyed && !s.keying.failed;
    s.keying.failed = true;
    if (tell) tell_release_failed(s, why);
    return false;
}

bool check_keying(Station& s)
{
    RigControl::PttFailure f;
    if (!s.rig || !s.rig->take_failure(f)) return true;
    const bool tell = !s.keying.failed;
    s.keying.failed = true;
    if (tell) f.on ? tell_keying_failed(s, f.error) : tell_release_failed(s, f.error);
    if (!f.on) s.keying.keyed = true;
    return false;
}

bool settle_keying(Station& s)
{
    if (rig_in_use(s) && !s.rig->wait_idle()) {
        const std::string why = no_answer_text(s.rig->where(), kRigAnswerMs, s.Langue);
        const bool tell = !s.keying.failed;
        s.keying.failed = true;
        // The last thing asked is what did not come: keying while keyed, else the release.
        if (tell) s.keying.keyed ? tell_keying_failed(s, why) : tell_release_failed(s, why);
        s.keying.keyed = true;
        return false;
    }
    return check_keying(s);
}

}  // namespace kavolin
