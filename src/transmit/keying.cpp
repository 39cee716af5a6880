#include "transmit/keying.h"

#include <string>

#include "station/language.h"
#include "station/station.h"
#include "transmit/fsk_keyer.h"

namespace kavolin {

namespace {

bool lines_in_use(const Station& s)
{
    return s.station.ptt == PttMethod::Lines && s.config.port_in_use && s.port != nullptr;
}

bool rig_in_use(const Station& s) { return s.station.ptt == PttMethod::Cat && s.rig != nullptr; }

// Both lines are set whatever the first gives, DTR first; `why` tells of the first that failed.
// A line that keys FSK is the FSK keyer's alone.
bool set_lines(Station& s, bool raised, std::string& why)
{
    const bool dtr = s.station.keying == KeyingMethod::FskDtr || s.port->set_dtr(raised);
    if (!dtr) why = s.port->failure();
    const bool rts = s.station.keying == KeyingMethod::FskRts || s.port->set_rts(raised);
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

namespace {

// The FSK keyer of the method in force, on the port in use; false (the message shown) when
// there is none to key or its UART refuses RTTY's framing: nothing is keyed then.
bool start_fsk(Station& s)
{
    s.fsk.reset();
    const KeyingMethod m = s.station.keying;
    if (m == KeyingMethod::Afsk) return true;
    SerialPort& port = s.serial_port;
    if (!s.config.port_in_use || !port.is_open()) {
        tell_keying_failed(s, choose(s.Langue, "FSK keying needs a serial port in use (the Serial port menu, or --port)",
                                     "la manipulation FSK demande un port série en service (le menu Port série, ou "
                                     "--port)"));
        return false;
    }
    if (m == KeyingMethod::FskTxd) {
        std::unique_ptr<TxdFskKeyer> keyer;
        if (const Outcome framed = TxdFskKeyer::open(port.descriptor(), port.device(), keyer); !framed) {
            tell_keying_failed(s, framed.reason());
            return false;
        }
        s.fsk = std::move(keyer);
        return true;
    }
    const bool dtr = m == KeyingMethod::FskDtr;
    s.fsk = std::make_unique<LineFskKeyer>([&port, dtr](bool raised) {
        return dtr ? port.set_dtr(raised) : port.set_rts(raised);
    });
    return true;
}

}  // namespace

bool PTT_marche(Station& s)
{
    s.keying.failed = false;
    if (!start_fsk(s)) {
        s.keying.failed = true;
        return false;
    }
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
    if (s.fsk) {
        // Its last frames go out before the transmitter falls; bounded, for a line that hangs.
        s.fsk->drain(kFskDrainMs);
        s.fsk.reset();
    }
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
