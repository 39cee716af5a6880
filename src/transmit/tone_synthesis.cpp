#include "transmit/tone_synthesis.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "console/utc_time.h"
#include "station/language.h"
#include "station/station.h"
#include "transmit/baudot_encoder.h"
#include "transmit/mode_switch.h"
#include "transmit/transmit_queue.h"

namespace kavolin {

namespace {

constexpr int32_t kFullTurn = 360000;  // thousandths of a degree
// A device that has finished no block for this long has stopped playing.
constexpr uint32_t kOutputStallMs = 3000;

uint8_t& empty_flag(ToneSynthesis& t, int k) { return k == 1 ? t.Bloc_vide_1 : t.Bloc_vide_2; }

// Nothing can be played any more: drop what waits so that the operator can leave transmission
// at once, and so that nothing is left over for the next one.
void abandon_output(Station& s)
{
    ToneSynthesis& t = s.tone;
    t.Echantillons_emission.clear();
    t.Bloc_vide_1 = 1;
    t.Bloc_vide_2 = 1;
    if (s.Envoi_en_cours == 1) end_sending(s);
    empty_transmit_queue(s);
    s.view->paint_lamp(Lamp::TransmitActive, Colour::ButtonFace);
}

void refill(Station& s, int k)
{
    ToneSynthesis& t = s.tone;
    t.block_written[k - 1] = 0;
    t.last_progress_ms = s.clock.milliseconds();
    unprepare_output_header(s, k);
    Remplit_bloc(s, k);
    int failed = prepare_output_header(s, k);
    failed |= write_output_block(s, k);
    if (failed == 0) t.block_written[k - 1] = 1;
    s.Bloc_traite = 1;
}

}  // namespace

void build_sine_table(Station& s)
{
    for (int i = 0; i <= 360; ++i) {
        // The angle is a single-precision value: entries 30, 150, 210 and 330 depend on it.
        const float a = static_cast<float>(i) * 0.017453292f;
        s.tone.Table_sinus[static_cast<std::size_t>(i)] =
            static_cast<int32_t>(std::nearbyint(std::sin(static_cast<double>(a)) * 127.0)) + 127;
    }
}

uint8_t Echantillon_suivant(Station& s)
{
    ToneSynthesis& t = s.tone;
    // Wide product and whole turns dropped: a tone at or above the playback rate would
    // otherwise overflow or step the phase past the end of the table.
    t.Phase_emission += static_cast<int32_t>(int64_t{t.Frequence_emission} * kFullTurn / kTransmitRate % kFullTurn);
    if (t.Phase_emission > kFullTurn) t.Phase_emission -= kFullTurn;
    return static_cast<uint8_t>(t.Table_sinus[static_cast<std::size_t>(t.Phase_emission / 1000)] & 0xFF);
}

void Emet_symbole(Station& s, int32_t frequency, uint16_t duration)
{
    s.tone.Frequence_emission = frequency;
    const auto n = static_cast<uint16_t>(static_cast<int32_t>(duration) * kTransmitRate / 10000);
    std::string& out = s.tone.Echantillons_emission;
    for (uint16_t i = 0; i < n; ++i) out += static_cast<char>(Echantillon_suivant(s));
}

void Remplit_bloc(Station& s, int k)
{
    ToneSynthesis& t = s.tone;
    uint8_t& empty = empty_flag(t, k);
    empty = 1;
    if (auto& pair = s.wave.output[static_cast<std::size_t>(k - 1)]) {
        std::vector<uint8_t>& block = pair->data;
        std::string& waiting = t.Echantillons_emission;
        const std::size_t taken = std::min(waiting.size(), block.size());
        if (taken > 0) {
            std::memcpy(block.data(), waiting.data(), taken);
            waiting.erase(0, taken);
            empty = 0;
        }
        for (std::size_t i = taken; i < block.size(); ++i) block[i] = Echantillon_suivant(s);
    }
    const bool idle = t.Bloc_vide_1 == 1 && t.Bloc_vide_2 == 1;
    s.view->paint_lamp(Lamp::TransmitActive, idle ? Colour::ButtonFace : Colour::Red);
}

bool Ouvre_sortie(Station& s)
{
    ToneSynthesis& t = s.tone;
    t.block_written = {0, 0};
    t.last_progress_ms = s.clock.milliseconds();
    // Sized once per transmission: the low-water rule keeps the string under a block and a frame.
    t.Echantillons_emission.reserve(static_cast<std::size_t>(s.params.Taille_bloc) + 2048);
    allocate_output_pair(s, 1, s.params.Taille_bloc);
    allocate_output_pair(s, 2, s.params.Taille_bloc);
    if (open_output(s, true, s.params.rate) != 0) return false;
    t.output_open = 1;
    for (auto& pair : s.wave.output) {
        if (!pair) continue;
        for (uint8_t& sample : pair->data) sample = Echantillon_suivant(s);
    }
    if (prepare_output_header(s, 1) != 0 || prepare_output_header(s, 2) != 0) {
        close_output(s);
        t.output_open = 0;
        return false;
    }
    for (int k = 1; k <= 2; ++k) {
        if (write_output_block(s, k) != 0) return false;
        t.block_written[static_cast<std::size_t>(k - 1)] = 1;
    }
    return true;
}

bool output_playing(const Station& s) { return s.tone.block_written[0] == 1 || s.tone.block_written[1] == 1; }

void Pas_emission(Station& s)
{
    ToneSynthesis& t = s.tone;
    while (s.Bloc_traite == 0) {
        if (!output_playing(s)) {
            // Blocks never written never finish: waiting for them would hold the window forever.
            abandon_output(s);
            s.Bloc_traite = 1;
            return;
        }
        if (t.block_written[0] == 1 && output_block_done(s, 1)) {
            refill(s, 1);
            Affiche_heure(s);
        } else if (t.block_written[1] == 1 && output_block_done(s, 2)) {
            refill(s, 2);
        }
        if (t.Echantillons_emission.size() <= static_cast<std::size_t>(t.Seuil_emission) + 1) {
            const uint8_t e = Prochaine_entree(s);
            if (e != kNoEntry) Emet_caractere(s, e);
        }
        s.tx_queue.Position_file = static_cast<uint16_t>(queue_length(s));
        // The end marker may have closed the output and gone back to reception.
        if (s.En_emission == 0) return;
        if (s.Bloc_traite == 1) break;
        if (s.clock.milliseconds() - t.last_progress_ms > kOutputStallMs) {
            s.messages.error(choose(s.Langue, "The sound output has stopped playing.",
                                    "La sortie son a cessé de jouer."));
            t.block_written = {0, 0};
        } else {
            // Neither block has finished playing: the next tick, a millisecond away, looks again.
            s.Bloc_traite = 1;
        }
    }
}

void Fin_emission(Station& s)
{
    ToneSynthesis& t = s.tone;
    // A device that never opened, or was closed by a failed preparation, has nothing to stop.
    if (t.output_open == 1) {
        stop_output(s);
        unprepare_output_header(s, 1);
        unprepare_output_header(s, 2);
        close_output(s);
    }
    t.output_open = 0;
    t.block_written = {0, 0};
    free_output_pair(s, 1);
    free_output_pair(s, 2);
    s.wave.output_format.reset();
}

}  // namespace kavolin
