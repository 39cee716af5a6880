/*
 * Checks that the sound card can be used, either briefly or completely, and returns true when it
 * can. Both checks sort the card through one helper that looks at device counts and format bits;
 * the complete one then also opens and closes the input and the output in turn. A failed check
 * sounds the speaker, shows one message in the station's language and returns false. The wave
 * layer's report_open_errors is 0 while a check runs and 1 once it returns, whatever the outcome.
 */
#include "shell/sound_check.h"

#include "console/delay.h"
#include "shell/language.h"
#include "shell/station.h"
#include "sound/wave.h"

namespace kavolin {

namespace {

enum class Outcome { Usable, NoCard, NoFormat };

void alarm(Station& s, const char* english, const char* french)
{
    Son_haut_parleur(s, 1000, 300);
    s.messages.error(choose(s.Langue, english, french));
}

// The device counts are tested before the formats, so a station with an input but no output is
// NoCard, whatever its format bits say.
Outcome devices_and_formats(Station& s)
{
    WaveCapabilities input{}, output{};
    Capacites(s, input, output);
    if (input.device_count == 0 || output.device_count == 0) return Outcome::NoCard;
    // Either format suffices.
    if ((input.formats & kFormat22050Mono8) == 0 && (output.formats & kFormat11025Mono8) == 0)
        return Outcome::NoFormat;
    return Outcome::Usable;
}

constexpr const char* kNoCardEnglish = "Impossible working because there is no sound card.";
constexpr const char* kNoCardFrench = "Fonctionnement impossible car il n'y a pas de carte son.";
constexpr const char* kNoFormatEnglish =
    "Impossible working because the minimum format required for the sound card is not available.";

}  // namespace

bool Verification_courte_carte_son(Station& s)
{
    s.wave.report_open_errors = 0;
    bool result = true;
    switch (devices_and_formats(s)) {
    case Outcome::NoCard:
        alarm(s, kNoCardEnglish, kNoCardFrench);
        result = false;
        break;
    case Outcome::NoFormat:
        alarm(s, kNoFormatEnglish,
              "Fonctionnement impossible car le format minimum requis pour la carte son n'est pas disponible.");
        result = false;
        break;
    case Outcome::Usable:
        break;
    }
    s.wave.report_open_errors = 1;
    return result;
}

bool Verification_complete_carte_son(Station& s)
{
    // The flag stays 0 across both trial opens below; their failures are told by alarm instead.
    s.wave.report_open_errors = 0;
    bool result = false;
    switch (devices_and_formats(s)) {
    case Outcome::NoCard:
        alarm(s, kNoCardEnglish, kNoCardFrench);
        break;
    case Outcome::NoFormat:
        alarm(s, kNoFormatEnglish, "Fonctionnement impossible car format minimum non disponible.");
        break;
    case Outcome::Usable:
        if (Ouvre_entree(s, true, kRateConstant, false) != 0) {
            alarm(s, "Impossible working because the Line in of the sound card is yet used by another application.",
                  "Fonctionnement impossible car entrée carte son utilisée par une autre application.");
            // Leaves the switch, not the function, so the flag is still set back to 1 below.
            break;
        }
        // Closed before the output is tried, so this check does not hold both directions at once.
        Ferme_entree(s);
        if (Ouvre_sortie_son(s, true, kTransmitRate) != 0) {
            alarm(s,
                  "Impossible working because the speaker out of the sound card is yet used by another application.",
                  "Fonctionnement impossible car sortie carte son utilisée par une autre application.");
            break;
        }
        Ferme_sortie_son(s);
        result = true;
        break;
    }
    s.wave.report_open_errors = 1;
    return result;
}

}  // namespace kavolin
