#include "cli/command_transmission.h"

#include <cstdio>

#include "cli/live_station.h"
#include "console/macro_tags.h"
#include "console/personal_data.h"
#include "receive/receive_driver.h"
#include "sound/wave.h"
#include "station/cp1252.h"
#include "station/station.h"
#include "transmit/keying.h"
#include "transmit/mode_switch.h"
#include "transmit/tone_synthesis.h"
#include "transmit/transmit_queue.h"

namespace kavolin {

std::string editor_text_from_terminal(const std::string& utf8)
{
    std::string in = utf8_to_cp1252(utf8);
    std::string out;
    out.reserve(in.size() + in.size() / 16);
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '\n' && (i == 0 || in[i - 1] != '\r')) out += '\r';
        out += in[i];
    }
    return out;
}

std::optional<std::string> text_for_transmission(Station& s, const std::string& terminal_text, bool expand_tags)
{
    std::string text = editor_text_from_terminal(terminal_text);
    if (expand_tags) {
        Charge_donnees_perso(s);
        text = Developpe_balises(tag_sources(s), text);
    }
    // The queue refuses what does not fit without a word; the operator must know before air time.
    Station scratch(s.messages, s.clock);
    if (Ajoute_texte(scratch, text) != 0) {
        std::fprintf(stderr, "kavolin: the text needs more than %zu transmit queue entries; send it in parts\n",
                     kQueueRoom);
        return std::nullopt;
    }
    return text;
}

namespace {

TransmissionEnd run_to_end(Station& s, bool real_time, const std::function<bool()>& output_failed)
{
    for (;;) {
        if (stop_requested()) {
            end_transmission_at_once(s, false);
            stop_now();
            std::fprintf(stderr, "kavolin: %s\n", stopped_transmission_text(s.Langue));
            return TransmissionEnd::Interrupted;
        }
        if (interrupted()) {
            // As closing the window: audio cut off and keying released at once.
            Arret_total(s);
            return TransmissionEnd::Interrupted;
        }
        // The end marker of the text may already have gone back to reception.
        if (s.En_emission == 0) return TransmissionEnd::Sent;
        // A rig lost or a keying refused since (its message shown): nobody hears the rest.
        if (!check_keying(s)) {
            Arret_total(s);
            return TransmissionEnd::KeyingFailed;
        }
        // A playback that failed or stopped (its message shown) completes no block any more.
        if (!output_playing(s) || (output_failed && output_failed())) {
            Arret_total(s);
            return TransmissionEnd::OutputFailed;
        }
        if (transmission_drained(s)) {
            Fin_emission(s);
            s.En_emission = 0;
            PTT_arret(s);
            return TransmissionEnd::Sent;
        }
        Timer(s);
        if (real_time) wait_for_tick();
    }
}

}  // namespace

TransmissionEnd drive_transmission(Station& s, bool real_time, const std::function<bool()>& output_failed)
{
    s.running = 1;
    Debut_emission(s);
    TransmissionEnd end = TransmissionEnd::KeyingFailed;
    // A transmitter that did not key would let the text go out to no one. The rig's answer is
    // awaited here, while the output plays its leading mark.
    if (!settle_keying(s) || s.keying.failed) Arret_total(s);
    else end = run_to_end(s, real_time, output_failed);
    // A release that failed leaves the transmitter perhaps on the air: not a transmission sent.
    if (!settle_keying(s) && end == TransmissionEnd::Sent) end = TransmissionEnd::KeyingFailed;
    if (end == TransmissionEnd::Sent && s.keying.failed) end = TransmissionEnd::KeyingFailed;
    s.running = 0;
    s.En_reception = 0;
    if (s.wave.capture_open == 1) Ferme_capture(s);
    return end;
}

}  // namespace kavolin
