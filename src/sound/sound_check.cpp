#include "sound/sound_check.h"

#include "console/delay.h"
#include "sound/wave.h"
#include "station/language.h"
#include "station/station.h"

namespace kavolin {

namespace {

void alarm(Station& s, const char* english, const char* french)
{
    Son_haut_parleur(s, 1000, 300);
    s.messages.error(choose(s.Langue, english, french));
}

// The steps both checks share: a device each way, and a format either way. The French text of
// a missing format differs between the two checks.
bool devices_and_formats(Station& s, const char* no_format_french)
{
    WaveCapabilities input{}, output{};
    Capacites(s, input, output);
    if (input.device_count == 0 || output.device_count == 0) {
        alarm(s, "Impossible working because there is no sound card.",
              "Fonctionnement impossible car il n'y a pas de carte son.");
        return false;
    }
    // Either format suffices.
    if ((input.formats & kFormat22050Mono8) == 0 && (output.formats & kFormat11025Mono8) == 0) {
        alarm(s, "Impossible working because the minimum format required for the sound card is not available.",
              no_format_french);
        return false;
    }
    return true;
}

// One trial open and close each way, which finds a device held by another program.
bool devices_free(Station& s)
{
    if (open_input(s, true, kRateConstant, false) != 0) {
        alarm(s, "Impossible working because the Line in of the sound card is yet used by another application.",
              "Fonctionnement impossible car entrée carte son utilisée par une autre application.");
        return false;
    }
    close_input(s);
    if (open_output(s, true, kTransmitRate) != 0) {
        // A file in place of the card says why it failed, which is not another program.
        const std::string why = s.playback ? s.playback->failure_reason() : std::string();
        Son_haut_parleur(s, 1000, 300);
        s.messages.error(std::string(choose(s.Langue,
                                            "Impossible working because the speaker out of the sound card is yet used by "
                                            "another application.",
                                            "Fonctionnement impossible car sortie carte son utilisée par une autre "
                                            "application.")) +
                         (why.empty() ? "" : "\n" + why));
        return false;
    }
    close_output(s);
    return true;
}

}  // namespace

bool short_sound_check(Station& s)
{
    s.wave.report_open_errors = 0;
    const bool result = devices_and_formats(
        s, "Fonctionnement impossible car le format minimum requis pour la carte son n'est pas disponible.");
    s.wave.report_open_errors = 1;
    return result;
}

bool full_sound_check(Station& s)
{
    s.wave.report_open_errors = 0;
    const bool result =
        devices_and_formats(s, "Fonctionnement impossible car format minimum non disponible.") && devices_free(s);
    s.wave.report_open_errors = 1;
    return result;
}

}  // namespace kavolin
