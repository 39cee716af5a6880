/*
 * Finds out why a rig's port cannot be used and chooses one hint for an error. rig_hint knows the
 * cause only from the error's text, in which it looks for the system's words for an error number.
 * The first match wins: causes named in the text come before the general advice for the model.
 */
#include "rig/rig_hint.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "rig/hamlib_rig.h"
#include "station/language.h"

namespace kavolin {

namespace {

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string reason_words(int error_number) { return Outcome::failure(error_number).reason(); }

}  // namespace

Outcome probe_rig_port(const std::string& port)
{
    // Only an absolute path is opened; "localhost:4532" or an empty port passes untouched.
    if (port.empty() || port.front() != '/') return {};
    // O_NONBLOCK keeps the open from waiting for a modem's carrier, O_NOCTTY keeps the port from
    // becoming the program's controlling terminal, and O_CLOEXEC keeps it out of programs started
    // meanwhile.
    const int fd = ::open(port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Outcome::failure(errno, port);
    // A port another program holds by an advisory lock, as this program holds its own.
    const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    // busy was settled before the close, which may change errno and which gives back the lock if
    // the probe got it.
    if (busy) return Outcome::failure(EBUSY, port);
    return {};
}

std::string rig_hint(int model, const std::string& port, const std::string& error, uint8_t langue)
{
    // Matched as literal text: an error worded otherwise, or translated, would miss this hint.
    if (holds(error, "knows no model"))
        return choose(langue, "'rigctl -l' lists the models the rig library knows, by number.",
                      "'rigctl -l' donne les modèles que la bibliothèque connaît, par numéro.");
    if (holds(error, reason_words(ENOENT)))
        return choose(langue,
                      "Is the rig on and its USB cable in? 'ls /dev/serial/by-id' lists the serial ports there are.",
                      "Le poste est-il allumé et son câble USB branché ? 'ls /dev/serial/by-id' donne les ports "
                      "série présents.");
    if (holds(error, reason_words(EACCES)) || holds(error, reason_words(EPERM)))
        return choose(langue,
                      "This user may not use the port: join the dialout group (sudo adduser $USER dialout), then "
                      "log in again.",
                      "Cet utilisateur n'a pas le droit d'utiliser le port : rejoignez le groupe dialout (sudo "
                      "adduser $USER dialout), puis reconnectez-vous.");
    if (holds(error, reason_words(EBUSY)))
        return choose(langue,
                      "Another program holds the port ('fuser -v PORT' names it): close it, or share the rig "
                      "through rigctld (model 2).",
                      "Un autre programme tient le port ('fuser -v PORT' le nomme) : fermez-le, ou partagez le "
                      "poste par rigctld (modèle 2).");
    if (model == kRigctldModel) {
        // "localhost:4532" gives "4532". Without a colon rfind returns npos, and npos + 1 is 0, so
        // the whole text is taken.
        const std::string tcp = port.empty() ? "4532" : port.substr(port.rfind(':') + 1);
        return std::string(choose(langue, "Is rigctld running there? e.g. rigctld -m MODEL -r DEVICE -t ",
                                  "rigctld tourne-t-il là ? par exemple rigctld -m MODELE -r PERIPHERIQUE -t ")) +
               tcp;
    }
    // The dummy model has no cable or speed to check.
    if (model == kDummyRigModel) return {};
    return choose(langue,
                  "Is the rig on and its CAT cable in? Its CAT speed must be the one given (--rig-speed, or the "
                  "station setup).",
                  "Le poste est-il allumé et son câble CAT branché ? Sa vitesse CAT doit être celle donnée "
                  "(--rig-speed, ou la configuration de la station).");
}

}  // namespace kavolin
